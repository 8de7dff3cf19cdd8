#include "copilot/screen_context_tracker.h"

#include <gtest/gtest.h>

namespace {
QString s(const char *text)
{
    return QString::fromUtf8(text);
}

const QStringList kDenylist { s("1Password"), s(""), s("KeePassXC") };

QString words(int count, int from = 0)
{
    QStringList list;
    for (int i = from; i < from + count; ++i)
        list.append(s("word") + QString::number(i));
    return list.join(u' ');
}

class ScreenContextTrackerTest : public ::testing::Test {
protected:
    std::optional<ScreenEvent> see(const char *app, const QString &text, const char *title = "Title")
    {
        return m_tracker.observe({ s(app), s(title), text }, kDenylist, true);
    }
    QString kind(const std::optional<ScreenEvent> &event) { return event ? event->event : s("none"); }

    ScreenContextTracker m_tracker;
};

TEST_F(ScreenContextTrackerTest, FirstReadingSwitchesAndRepeatsAreQuiet)
{
    const auto first = see(" Safari ", s("hello"));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->event, s("switch"));
    EXPECT_EQ(first->app, s("Safari"));
    EXPECT_EQ(kind(see("Safari", s("hello"))), s("none"));
}

TEST_F(ScreenContextTrackerTest, PrivateAppsSendOnlyTheirName)
{
    see("Safari", s("page text"));
    const auto secret = see("1Password 8", s("vault contents"), "Vault");
    ASSERT_TRUE(secret);
    EXPECT_EQ(secret->event, s("switch"));
    EXPECT_EQ(secret->app, s("1Password 8"));
    EXPECT_TRUE(secret->title.isEmpty());
    EXPECT_TRUE(secret->text.isEmpty());
    EXPECT_EQ(kind(see("1Password 8", s("other contents"))), s("none"));
    EXPECT_EQ(kind(see("keepassxc", s("x"))), s("switch"));
    const auto back = see("Safari", s("page text"));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->event, s("switch"));
    EXPECT_EQ(back->text, s("page text"));
}

TEST_F(ScreenContextTrackerTest, SmallChangesAreSuppressedUntilTheyAddUp)
{
    see("Editor", words(50));
    EXPECT_EQ(kind(see("Editor", words(50) + s(" extra1"))), s("none"));
    EXPECT_EQ(kind(see("Editor", words(50) + s(" extra1 extra2"))), s("none"));
    // Measured against the last emitted text: five new words pass the threshold.
    EXPECT_EQ(kind(see("Editor", words(50) + s(" e1 e2 e3 e4 e5"))), s("change"));
    EXPECT_EQ(kind(see("Editor", words(50) + s(" e1 e2 e3 e4 e5"), "New title")), s("change"));
}

TEST_F(ScreenContextTrackerTest, NewErrorsStandOutAndLaterChangesStillCount)
{
    see("Terminal", words(50));
    EXPECT_EQ(kind(see("Terminal", words(50) + s(" Npm Err! code"))), s("error"));
    EXPECT_EQ(kind(see("Terminal", words(50) + s(" Npm Err! code 2"))), s("change"));
    EXPECT_EQ(kind(see("Other", s("fatal: bad"))), s("switch"));
}

TEST_F(ScreenContextTrackerTest, LongTextIsCutToItsEnd)
{
    const auto text = QString(6000, u'a') + QString(4000, u'b');
    const auto event = see("Editor", text);
    ASSERT_TRUE(event);
    EXPECT_EQ(event->text, QString(4000, u'b'));
    EXPECT_EQ(kind(see("Editor", QString(7000, u'c') + QString(4000, u'b'))), s("none"));
}

TEST_F(ScreenContextTrackerTest, RedactsTitleAndText)
{
    const auto event = see("Editor", s("api_key = abcdefgh"), "password=hunter22");
    ASSERT_TRUE(event);
    EXPECT_EQ(event->text, s("api_key = [redacted]"));
    EXPECT_EQ(event->title, s("password=[redacted]"));
    const auto json = event->toJson();
    EXPECT_EQ(json.value("type"), "ctx");
    EXPECT_EQ(json.value("event"), "switch");
}
} // namespace
