#include "config/preferences_store.h"
#include "desktop/desktop_settings.h"
#include "desktop/preferences_dialog.h"
#include "desktop/switch_row.h"
#include "support/test_env.h"
#include "support/wait.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {
const QString kLaunch = "Open Olva when I sign in to this computer";
const QString kBackground = "Keep running in the background";
const QString kVoice = "Voice shortcut";
const QString kFloating = "Floating Olva";
const QString kAutoUpdate = "Install updates automatically";

class PreferencesDialogTest : public ::testing::Test {
protected:
    std::unique_ptr<PreferencesDialog> open(bool computerOnly)
    {
        PreferencesDialog::Calls calls;
        calls.hasShell = true;
        calls.launchAtLogin = [this] { return launchAtLogin; };
        calls.setLaunchAtLogin = [this](bool on) { log << QStringLiteral("login %1").arg(on); };
        calls.applyVoiceShortcut = [this] { log << QStringLiteral("voice %1").arg(settings.voiceShortcut()); };
        calls.setFloatingPerson = [this](bool on) { return floating(on); };
        calls.openCopilotSettings = [this] { log << "copilot"; };
        auto dialog = std::make_unique<PreferencesDialog>(settings, nullptr, "1.4.0", computerOnly, std::move(calls));
        dialog->show();
        return dialog;
    }
    QCoro::Task<bool> floating(bool on)
    {
        log << QStringLiteral("floating %1").arg(on);
        co_return floatingWorks;
    }
    static void click(SwitchRow *row) { QTest::mouseClick(row->toggle(), Qt::LeftButton); }

    TempHome home;
    PreferencesStore store { home.preferencesPath() };
    DesktopSettings settings { store };
    bool launchAtLogin = true;
    bool floatingWorks = true;
    QStringList log;
};

TEST_F(PreferencesDialogTest, TheFullFormShowsWhatIsStored)
{
    settings.setKeepRunningInBackground(false);
    const auto dialog = open(false);
    EXPECT_EQ(dialog->windowTitle(), "Settings");
    const struct {
        QString title;
        bool shown;
    } rows[]
        = { { kLaunch, true }, { kBackground, false }, { kVoice, true }, { kFloating, false }, { kAutoUpdate, true } };
    for (const auto &row : rows) {
        ASSERT_TRUE(dialog->row(row.title)) << row.title.toStdString();
        EXPECT_EQ(dialog->row(row.title)->isOn(), row.shown) << row.title.toStdString();
    }
    EXPECT_EQ(dialog->updateStatus()->text(), "Olva 1.4.0 · up to date");
    EXPECT_TRUE(dialog->findChild<QPushButton *>("copilotEntry"));
    QStringList texts;
    for (const auto *label : dialog->findChildren<QLabel *>())
        texts << label->text();
    EXPECT_TRUE(texts.contains("Hold Ctrl+Shift+Space anywhere and speak.")) << "shortcuts in this platform's notation";
}

TEST_F(PreferencesDialogTest, TheEnvironmentFormHoldsOnlyTheEnvironment)
{
    const auto dialog = open(true);
    EXPECT_EQ(dialog->windowTitle(), "Environment");
    for (const auto &title : { kLaunch, kBackground, kVoice, kFloating, kAutoUpdate })
        EXPECT_FALSE(dialog->row(title)) << title.toStdString();
    EXPECT_FALSE(dialog->updateStatus());
    EXPECT_FALSE(dialog->findChild<QPushButton *>("copilotEntry"));
}

TEST_F(PreferencesDialogTest, EachSwitchWritesItsKey)
{
    const auto dialog = open(false);
    click(dialog->row(kBackground));
    EXPECT_FALSE(settings.keepRunningInBackground());
    click(dialog->row(kVoice));
    EXPECT_FALSE(settings.voiceShortcut());
    click(dialog->row(kAutoUpdate));
    EXPECT_FALSE(settings.autoUpdate());
    click(dialog->row(kLaunch));
    EXPECT_FALSE(dialog->row(kLaunch)->isOn());
    click(dialog->row(kFloating));
    EXPECT_TRUE(settings.floatingPet());
    EXPECT_EQ(log, QStringList({ "voice 0", "login 0", "floating 1" }))
        << "the voice key is applied after it is stored";
    store.flush();
    PreferencesStore reread(home.preferencesPath());
    EXPECT_FALSE(DesktopSettings(reread).autoUpdate());
}

TEST_F(PreferencesDialogTest, AFloatingPersonThatCannotShowLeavesTheValueAndSaysSoForFourSeconds)
{
    floatingWorks = false;
    const auto dialog = open(false);
    click(dialog->row(kFloating));
    EXPECT_TRUE(waitUntil([&] { return dialog->floatingMessage()->isVisible(); }));
    EXPECT_EQ(
        dialog->floatingMessage()->text(), "Could not show the companion. Choose a person in Office and try again.");
    EXPECT_FALSE(settings.floatingPet());
    EXPECT_FALSE(dialog->row(kFloating)->isOn());
    QTest::qWait(PreferencesDialog::kFloatingMessageMs - 500);
    EXPECT_TRUE(dialog->floatingMessage()->isVisible());
    EXPECT_TRUE(waitUntil([&] { return !dialog->floatingMessage()->isVisible(); }, 2000));
}

TEST_F(PreferencesDialogTest, TheUpdateRowFollowsTheUpdater)
{
    const auto dialog = open(false);
    const struct {
        UpdateState state;
        QString text;
        QString button;
        bool enabled;
    } cases[] = {
        { { UpdateStage::checking }, "Olva 1.4.0 · checking for updates…", "Check now", false },
        { { UpdateStage::downloading, "1.5.0", 0.426 }, "Olva 1.4.0 · downloading 1.5.0 (43%)", "Check now", false },
        { { UpdateStage::ready, "1.5.0", 1 }, "Olva 1.4.0 · 1.5.0 is ready", "Restart to update", true },
        { { UpdateStage::installing, "1.5.0", 1 }, "Olva 1.4.0 · installing 1.5.0…", "Check now", true },
        { { UpdateStage::failed }, "Olva 1.4.0 · couldn't check for updates", "Check now", true },
        { { UpdateStage::idle }, "Olva 1.4.0 · up to date", "Check now", true },
    };
    for (const auto &c : cases) {
        dialog->showUpdateState(c.state);
        EXPECT_EQ(dialog->updateStatus()->text(), c.text);
        EXPECT_EQ(dialog->updateButton()->text(), c.button) << c.text.toStdString();
        EXPECT_EQ(dialog->updateButton()->isEnabled(), c.enabled) << c.text.toStdString();
    }
}

TEST_F(PreferencesDialogTest, TheCopilotEntryClosesTheDialogFirst)
{
    const auto dialog = open(false);
    QTest::mouseClick(dialog->findChild<QPushButton *>("copilotEntry"), Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(log, QStringList({ "copilot" }));
}
} // namespace
