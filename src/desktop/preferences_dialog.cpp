#include "desktop/preferences_dialog.h"

#include "desktop/desktop_settings.h"
#include "desktop/desktop_shell.h"
#include "desktop/switch_row.h"
#include "theme/theme.h"
#include "updater/update_texts.h"
#include "updater/updater.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {
const QString kFloatingFailed
    = QStringLiteral("Could not show the companion. Choose a person in Office and try again.");

QLabel *styledLabel(const QString &text, const QString &style, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setStyleSheet(style);
    return label;
}
} // namespace

PreferencesDialog::PreferencesDialog(
    DesktopSettings &settings, Updater *updater, QString version, bool computerOnly, Calls calls, QWidget *parent)
    : QDialog(parent)
    , m_settings(settings)
    , m_updater(updater)
    , m_version(std::move(version))
    , m_computerOnly(computerOnly)
    , m_calls(std::move(calls))
{
    setObjectName(QStringLiteral("preferencesDialog"));
    setWindowTitle(m_computerOnly ? QStringLiteral("Environment") : QStringLiteral("Settings"));
    setStyleSheet(QStringLiteral("QDialog#preferencesDialog { background: #151935; }"));
    if (parent)
        setPalette(parent->palette());
    build();
    if (!m_computerOnly && m_calls.hasShell && m_calls.launchAtLogin)
        m_launchAtLogin = m_calls.launchAtLogin();
    redraw();
}

QString PreferencesDialog::updateText(const UpdateState &state, const QString &version)
{
    return updateTexts::statusText(state, version);
}

void PreferencesDialog::build()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 20, 24, 20);
    outer->addWidget(
        styledLabel(windowTitle(), QStringLiteral("font-size: 18px; font-weight: 600; color: #EEF0FF;"), this));
    auto *content = new QWidget;
    content->setFixedWidth(kContentWidth);
    m_rows = new QVBoxLayout(content);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(4);
    addDesktopRows();
    addCopilotEntry();
    if (m_calls.environmentSection) {
        if (auto *section = m_calls.environmentSection(content))
            m_rows->addWidget(section);
    }
    if (!m_computerOnly)
        m_autoUpdateRow = addSwitch(QStringLiteral("Install updates automatically"),
            QStringLiteral("New versions download in the background and install when Olva "
                           "restarts."),
            [this](bool on) { m_settings.setAutoUpdate(on); });
    m_rows->addSpacing(12);
    addUpdateRows();
    m_rows->addStretch(1);
    outer->addWidget(buildScroll(content), 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *done = new QPushButton(QStringLiteral("Done"), this);
    done->setObjectName(QStringLiteral("filled"));
    done->setDefault(true);
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(done);
    outer->addLayout(buttons);
}

QScrollArea *PreferencesDialog::buildScroll(QWidget *content)
{
    // Taller than the screen, the list scrolls.
    m_content = content;
    m_scroll = new QScrollArea(this);
    m_scroll->setWidget(content);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setMinimumWidth(kContentWidth + 16);
    m_scroll->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: #151935; }"
                       "QScrollBar:vertical { background: transparent; width: 8px; margin: 0; }"
                       "QScrollBar::handle:vertical { background: #2A2F55; border-radius: 4px; min-height: 24px; }"
                       "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
                       "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }"));
    fitToContent();
    // The environment section grows once its people are in.
    content->installEventFilter(this);
    return m_scroll;
}

void PreferencesDialog::addDesktopRows()
{
    if (m_computerOnly || !m_calls.hasShell)
        return;
    m_launchRow = addSwitch(QStringLiteral("Open Olva when I sign in to this computer"), {}, [this](bool on) {
        if (m_calls.setLaunchAtLogin)
            m_calls.setLaunchAtLogin(on);
        m_launchAtLogin = on;
    });
    m_backgroundRow = addSwitch(QStringLiteral("Keep running in the background"),
        QStringLiteral("Closing the window keeps Olva in the menu bar, so updates, "
                       "notifications and the voice shortcut keep working."),
        [this](bool on) { m_settings.setKeepRunningInBackground(on); });
    // The shortcuts in this platform's own notation.
    const auto voiceKeys = hotKeyLabel(DesktopShell::voiceHotKey().keys);
    const auto floatingKeys = hotKeyLabel(DesktopShell::floatingHotKey().keys);
    m_voiceRow = addSwitch(QStringLiteral("Voice shortcut"),
        QStringLiteral("Hold %1 anywhere and speak.").arg(voiceKeys), [this](bool on) {
            m_settings.setVoiceShortcut(on);
            if (m_calls.applyVoiceShortcut)
                m_calls.applyVoiceShortcut();
        });
    m_floatingRow = addSwitch(QStringLiteral("Floating Olva"),
        QStringLiteral("Show or hide your selected person with %1. Choose a person in Office → Desktop peoples.")
            .arg(floatingKeys),
        [this](bool on) { switchFloatingPerson(on); });
    m_floatingMessage = styledLabel(
        kFloatingFailed, QStringLiteral("font-size: 12px; color: %1;").arg(OlvaColors::error.name()), this);
    m_floatingMessage->hide();
    m_rows->addWidget(m_floatingMessage);
}

void PreferencesDialog::addCopilotEntry()
{
    if (m_computerOnly || !m_calls.hasShell || !m_calls.openCopilotSettings)
        return;
    auto *entry = new QPushButton(this);
    entry->setObjectName(QStringLiteral("copilotEntry"));
    entry->setAccessibleName(QStringLiteral("Olva Copilot"));
    entry->setStyleSheet(QStringLiteral("QPushButton#copilotEntry { background: transparent; border: none; }"
                                        "QPushButton#copilotEntry:focus { background: #1D2247; }"));
    auto *layout = new QHBoxLayout(entry);
    layout->setContentsMargins(0, 8, 0, 8);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(
        styledLabel(QStringLiteral("Olva Copilot"), QStringLiteral("font-size: 14px; color: #EEF0FF;"), entry));
    texts->addWidget(styledLabel(QStringLiteral("A floating assistant that listens to your calls and reads your screen "
                                                "while a session runs."),
        QStringLiteral("font-size: 12px; color: #9AA0C3;"), entry));
    layout->addLayout(texts, 1);
    layout->addWidget(styledLabel(QStringLiteral("›"), QStringLiteral("font-size: 20px; color: #9AA0C3;"), entry));
    for (auto *label : entry->findChildren<QLabel *>())
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    const int wrapped = layout->hasHeightForWidth() ? layout->heightForWidth(kContentWidth) : 0;
    entry->setMinimumHeight(std::max(layout->sizeHint().height(), wrapped));
    connect(entry, &QPushButton::clicked, this, [this] {
        const auto open = m_calls.openCopilotSettings;
        accept();
        open();
    });
    m_rows->addWidget(entry);
}

void PreferencesDialog::addUpdateRows()
{
    if (m_computerOnly)
        return;
    auto *row = new QHBoxLayout;
    m_updateStatus = styledLabel({}, QStringLiteral("font-size: 13px; color: #9AA0C3;"), this);
    row->addWidget(m_updateStatus, 1);
    m_updateButton = new QPushButton(this);
    m_updateButton->setAutoDefault(false);
    connect(m_updateButton, &QPushButton::clicked, this, &PreferencesDialog::onUpdateButton);
    row->addWidget(m_updateButton);
    m_rows->addLayout(row);
    if (m_updater) {
        connect(m_updater, &Updater::stateChanged, this, [this] {
            if (m_updater)
                showUpdateState(m_updater->state());
        });
    }
    showUpdateState(m_updater ? m_updater->state() : UpdateState {});
}

void PreferencesDialog::fitToContent()
{
    const int wanted = m_content->heightForWidth(kContentWidth) > 0 ? m_content->heightForWidth(kContentWidth)
                                                                    : m_content->sizeHint().height();
    const auto *screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    const int room = screen ? screen->availableGeometry().height() - 200 : wanted;
    m_scroll->setMinimumHeight(std::min(wanted, room));
}

bool PreferencesDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_content && event->type() == QEvent::LayoutRequest)
        fitToContent();
    return QDialog::eventFilter(watched, event);
}

SwitchRow *PreferencesDialog::addSwitch(
    const QString &title, const QString &subtitle, std::function<void(bool)> onChange)
{
    auto *row = new SwitchRow(title, subtitle, this);
    m_rows->addWidget(row);
    m_switches.append(row);
    connect(row, &SwitchRow::toggled, this, [this, onChange = std::move(onChange)](bool on) {
        onChange(on);
        redraw();
    });
    return row;
}

SwitchRow *PreferencesDialog::row(const QString &title) const
{
    for (auto *row : m_switches) {
        if (row->title() == title)
            return row;
    }
    return nullptr;
}

void PreferencesDialog::redraw()
{
    if (m_launchRow)
        m_launchRow->showValue(m_launchAtLogin);
    if (m_backgroundRow)
        m_backgroundRow->showValue(m_settings.keepRunningInBackground());
    if (m_voiceRow)
        m_voiceRow->showValue(m_settings.voiceShortcut());
    if (m_floatingRow)
        m_floatingRow->showValue(m_settings.floatingPet());
    if (m_autoUpdateRow)
        m_autoUpdateRow->showValue(m_settings.autoUpdate());
}

QCoro::Task<> PreferencesDialog::switchFloatingPerson(bool on)
{
    QPointer self(this);
    // The settings outlive the dialog: a switch that worked is stored even when the
    // dialog was closed meanwhile.
    DesktopSettings &settings = m_settings;
    bool switched = false;
    if (m_calls.setFloatingPerson)
        switched = co_await m_calls.setFloatingPerson(on);
    if (switched)
        settings.setFloatingPet(on);
    if (!self || !isVisible())
        co_return;
    if (!switched) {
        m_floatingMessage->show();
        QTimer::singleShot(kFloatingMessageMs, m_floatingMessage, &QWidget::hide);
    }
    redraw();
}

void PreferencesDialog::showUpdateState(const UpdateState &state)
{
    if (!m_updateStatus)
        return;
    m_stage = state.stage;
    m_updateStatus->setText(updateText(state, m_version));
    const bool ready = state.stage == UpdateStage::ready;
    m_updateButton->setText(ready ? QStringLiteral("Restart to update") : QStringLiteral("Check now"));
    m_updateButton->setObjectName(ready ? QStringLiteral("filled") : QStringLiteral("text"));
    m_updateButton->style()->unpolish(m_updateButton);
    m_updateButton->style()->polish(m_updateButton);
    m_updateButton->setEnabled(state.stage != UpdateStage::checking && state.stage != UpdateStage::downloading);
}

void PreferencesDialog::onUpdateButton()
{
    if (!m_updater)
        return;
    if (m_stage == UpdateStage::ready)
        m_updater->install(true);
    else
        m_updater->checkAndDownload();
}
