#include "instance/single_instance.h"

#include "config/launch_route.h"
#include "support/test_env.h"
#include "support/wait.h"

#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QLockFile>
#include <QProcess>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {
const QString kAppId = QStringLiteral("ai.olva.test");

int modeOf(const QString &path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

LaunchRoute launchWith(const QString &link)
{
    LaunchRoute route;
    route.link = link;
    return route;
}

// What a crashed instance leaves behind: a lock naming a dead process and a socket
// file that nobody listens on.
void leaveCrashedInstance(const QString &socketPath, const QString &scratch)
{
    QProcess gone;
    gone.start(QStringLiteral("true"), {});
    ASSERT_TRUE(gone.waitForFinished());
    const auto deadPid = QByteArray::number(gone.processId() ? gone.processId() : 999999);

    QLockFile model(scratch + QStringLiteral("/model.lock"));
    ASSERT_TRUE(model.tryLock());
    QFile modelFile(scratch + QStringLiteral("/model.lock"));
    ASSERT_TRUE(modelFile.open(QIODevice::ReadOnly));
    auto contents = modelFile.readAll();
    contents = deadPid + contents.mid(contents.indexOf('\n'));
    QFile lock(socketPath + QStringLiteral(".lock"));
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.write(contents);
    lock.close();

    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const auto path = QFile::encodeName(socketPath);
    ::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    ::close(fd);
}

class SingleInstanceTest : public ::testing::Test {
protected:
    TempHome home;
};

TEST_F(SingleInstanceTest, LaterLaunchesHandTheirRequestToTheFirst)
{
    auto first = SingleInstance::claim(kAppId, LaunchRoute{});
    ASSERT_TRUE(first.instance);
    QSignalSpy shows(first.instance.get(), &SingleInstance::showRequested);
    QSignalSpy links(first.instance.get(), &SingleInstance::linkReceived);

    const auto link = QStringLiteral("olva://auth/callback?code=abc%2Bd");
    const auto byLink = SingleInstance::claim(kAppId, launchWith(link));
    EXPECT_TRUE(byLink.forwarded);
    EXPECT_FALSE(byLink.instance);
    ASSERT_TRUE(waitUntil([&] { return links.size() == 1; }));
    EXPECT_EQ(links.at(0).at(0).toString(), link);

    EXPECT_TRUE(SingleInstance::claim(kAppId, LaunchRoute{}).forwarded);
    ASSERT_TRUE(waitUntil([&] { return shows.size() == 1; }));

    first.instance.reset();
    EXPECT_TRUE(SingleInstance::claim(kAppId, LaunchRoute{}).instance) << "the next launch after a quit is first";
}

TEST_F(SingleInstanceTest, ACrashedInstanceDoesNotBlockStartUp)
{
    const auto path = SingleInstance::socketPath(kAppId);
    leaveCrashedInstance(path, home.path());
    ASSERT_TRUE(QFileInfo::exists(path));

    auto claim = SingleInstance::claim(kAppId, LaunchRoute{});
    ASSERT_TRUE(claim.instance);
    QSignalSpy shows(claim.instance.get(), &SingleInstance::showRequested);
    EXPECT_TRUE(SingleInstance::claim(kAppId, LaunchRoute{}).forwarded);
    EXPECT_TRUE(waitUntil([&] { return shows.size() == 1; }));
}

TEST_F(SingleInstanceTest, AcceptsOnlyShowAndOlvaLinks)
{
    struct Case {
        const char *name;
        QByteArray request;
        int shows;
        int links;
    };
    const Case cases[] = {
        {"show", "show\n", 1, 0},
        {"olva link", "link olva://auth/callback?code=1\n", 0, 1},
        {"show in capitals", "SHOW\n", 0, 0},
        {"show with more", "show now\n", 0, 0},
        {"web link", "link https://example.com/\n", 0, 0},
        {"unknown request", "open /etc/passwd\n", 0, 0},
        {"endless line", QByteArray(6000, 'x'), 0, 0},
        {"overlong link", "link olva://auth/callback?code=" + QByteArray(5000, 'a') + '\n', 0, 0},
    };
    auto claim = SingleInstance::claim(kAppId, LaunchRoute{});
    ASSERT_TRUE(claim.instance);
    for (const auto &c : cases) {
        QSignalSpy shows(claim.instance.get(), &SingleInstance::showRequested);
        QSignalSpy links(claim.instance.get(), &SingleInstance::linkReceived);
        QLocalSocket client;
        client.connectToServer(SingleInstance::socketPath(kAppId));
        ASSERT_TRUE(client.waitForConnected(1000)) << c.name;
        client.write(c.request);
        // The server hangs up once it has handled or refused the request.
        EXPECT_TRUE(waitUntil([&] { return client.state() == QLocalSocket::UnconnectedState; }, 2000)) << c.name;
        EXPECT_EQ(shows.size(), c.shows) << c.name;
        EXPECT_EQ(links.size(), c.links) << c.name;
    }
}

TEST_F(SingleInstanceTest, SocketIsThisUsersAlone)
{
    auto claim = SingleInstance::claim(kAppId, LaunchRoute{});
    ASSERT_TRUE(claim.instance);
    const auto path = SingleInstance::socketPath(kAppId);
    EXPECT_TRUE(path.startsWith(qEnvironmentVariable("XDG_RUNTIME_DIR") + u'/'));
    EXPECT_EQ(modeOf(path) & 077, 0);
    EXPECT_EQ(modeOf(QFileInfo(path).path()) & 077, 0);
}

// Points TMPDIR at `path` for the life of the object.
class TempDirOverride final {
public:
    explicit TempDirOverride(const QString &path)
        : m_wasSet(qEnvironmentVariableIsSet("TMPDIR")), m_saved(qgetenv("TMPDIR"))
    {
        qputenv("TMPDIR", path.toLocal8Bit());
    }
    ~TempDirOverride() { m_wasSet ? void(qputenv("TMPDIR", m_saved)) : void(qunsetenv("TMPDIR")); }

private:
    bool m_wasSet;
    QByteArray m_saved;
};

TEST_F(SingleInstanceTest, WithoutAPrivateRuntimeFolderUsesOneOfItsOwn)
{
    const TempDirOverride tmp(home.path());
    const auto expected = home.path() + u'/' + kAppId + u'-' + QString::number(::getuid());
    const auto open = home.path() + QStringLiteral("/open-runtime");
    ASSERT_EQ(::mkdir(QFile::encodeName(open).constData(), 0755), 0);
    for (const auto &runtime : {QString(), open}) {
        qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
        const auto path = SingleInstance::socketPath(kAppId);
        EXPECT_EQ(QFileInfo(path).path(), expected) << runtime.toStdString();
        EXPECT_EQ(modeOf(expected), 0700) << runtime.toStdString();
    }
}
} // namespace
