#include "computer/computer_settings.h"
#include "computer/person_browser.h"
#include "platform/linux/linux_host_tools.h"
#include "stand_in_tools.h"
#include "support/wait.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {
const QString kScopeA = QString(64, u'a');
const QString kScopeB = QString(64, u'b');

bool realChromeInstalled()
{
    for (const auto *path :
        { "/opt/google/chrome/google-chrome", "/usr/bin/google-chrome-stable", "/usr/bin/google-chrome" })
        if (QFileInfo::exists(QString::fromLatin1(path)))
            return true;
    return false;
}
} // namespace

TEST(PersonBrowser, EachPersonHasOneStableProfile)
{
    const auto ada = ComputerSettings::personKey(kScopeA, "7f3c");
    const auto profile = personBrowserProfile("/data", ada);
    static const QRegularExpression form("^/data/Olva/BrowserProfiles/[0-9a-f]{64}$");
    EXPECT_TRUE(form.match(profile).hasMatch()) << profile.toStdString();
    EXPECT_EQ(personBrowserProfile("/data", ComputerSettings::personKey(kScopeA, "7f3c")), profile);
    const struct {
        const char *what;
        QString key;
    } others[] = {
        { "another person", ComputerSettings::personKey(kScopeA, "9d1e") },
        { "same person, another workspace", ComputerSettings::personKey(kScopeB, "7f3c") },
    };
    for (const auto &other : others)
        EXPECT_NE(personBrowserProfile("/data", other.key), profile) << other.what;
}

class PersonBrowserTest : public ::testing::Test {
public:
    PersonBrowserTest()
    {
        m_environment.insert("HOME", m_home.path());
        m_environment.insert("XDG_DATA_HOME", m_home.filePath("data"));
        m_environment.insert("PATH", m_tools.folder());
    }
    QString open(const QString &address)
    {
        LinuxHostTools host(m_environment);
        const auto opened = openPersonBrowser(host, m_key, address);
        return opened.ok() ? QString("opened") : opened.error();
    }

    QTemporaryDir m_home;
    StandInTools m_tools;
    QProcessEnvironment m_environment;
    QString m_key = ComputerSettings::personKey(kScopeA, "7f3c");
};

TEST_F(PersonBrowserTest, OnlyChromiumPresentStartsChromiumWithTheProfileAndAddress)
{
    if (realChromeInstalled())
        GTEST_SKIP() << "Google Chrome is installed here and comes first";
    m_tools.recorder("chromium");
    EXPECT_EQ(open(" https://example.com/docs?q=1 "), "opened");
    ASSERT_TRUE(waitUntil([&] { return !m_tools.recorded("chromium").isEmpty(); }));
    const auto profile
        = m_home.filePath("data") + "/Olva/BrowserProfiles/" + QFileInfo(personBrowserProfile("/", m_key)).fileName();
    EXPECT_EQ(m_tools.recorded("chromium"),
        (QStringList { "--user-data-dir=" + profile, "--no-first-run", "--no-default-browser-check",
            "https://example.com/docs?q=1" }));
    EXPECT_TRUE(QFileInfo(profile).isDir());
}

TEST_F(PersonBrowserTest, ChromeComesBeforeChromium)
{
    m_tools.recorder("chromium");
    m_tools.recorder("google-chrome");
    EXPECT_EQ(open("http://example.com"), "opened");
    ASSERT_TRUE(waitUntil([&] { return !m_tools.recorded("google-chrome").isEmpty(); }));
    EXPECT_EQ(m_tools.recorded("google-chrome").last(), "http://example.com");
    EXPECT_TRUE(m_tools.recorded("chromium").isEmpty());
}

TEST_F(PersonBrowserTest, RefusalsStartNothing)
{
    m_tools.recorder("chromium");
    const QString badAddress = "Enter an HTTP or HTTPS website address.";
    const struct {
        const char *what;
        QString address;
        std::function<void(QProcessEnvironment &)> arrange;
        QString error;
    } cases[] = {
        { "user name", "https://ada@example.com", {}, badAddress },
        { "user and password", "https://ada:secret@example.com", {}, badAddress },
        { "other scheme", "file:///etc/passwd", {}, badAddress },
        { "no host", "https://", {}, badAddress },
        { "no home", "https://example.com",
            [](QProcessEnvironment &e) {
                e.remove("HOME");
                e.remove("XDG_DATA_HOME");
            },
            "Your browser data folder is unavailable." },
    };
    for (const auto &c : cases) {
        const auto saved = m_environment;
        if (c.arrange)
            c.arrange(m_environment);
        EXPECT_EQ(open(c.address), c.error) << c.what;
        m_environment = saved;
    }
    QFile::remove(m_tools.path("chromium"));
    if (!realChromeInstalled() && !QFileInfo::exists("/usr/bin/chromium") && !QFileInfo::exists("/snap/bin/chromium")
        && !QFileInfo::exists("/usr/bin/chromium-browser")) {
        EXPECT_EQ(open("https://example.com"), "Install Google Chrome to open a separate browser for this person.");
    }
    EXPECT_TRUE(m_tools.recorded("chromium").isEmpty());
    EXPECT_FALSE(QFileInfo::exists(m_home.filePath("data/Olva")));
}
