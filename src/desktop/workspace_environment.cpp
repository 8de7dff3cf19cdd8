#include "desktop/workspace_environment.h"

#include "computer/computer_settings.h"
#include "computer/host_tools.h"
#include "computer/person_browser.h"
#include "desktop/switch_row.h"
#include "policy/navigation_policy.h"
#include "theme/theme.h"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace {
const QString kSignedOut = QStringLiteral("Sign in to connect a workspace on this computer.");
const QString kNoPeople = QStringLiteral("Add a Digital Person in Team to configure their environment.");
const QString kBadWebsite = QStringLiteral("Enter an HTTP or HTTPS website address without credentials.");
const QString kChanged = QStringLiteral("The active workspace or computer access changed.");
const QString kFailed = QStringLiteral("Could not open the selection. Check that it is available and try again.");
const QString kNoFolderTerminal = QStringLiteral("Choose a folder to start a terminal there.");
const QString kFolderTerminal = QStringLiteral("Start a system terminal in the workspace folder.");
// Names longer than this end with an ellipsis in the drop-down.
constexpr int kNameWidth = 380;

const QString kStyle = QStringLiteral(
    "QLineEdit, QComboBox { background: #0B0E1F; color: #EEF0FF; border: 1px solid #2A2F55; border-radius: 8px;"
    " padding: 6px 10px; }"
    "QLineEdit:focus, QComboBox:focus { border-color: #4B57E8; }"
    "QComboBox::drop-down { border: none; width: 28px; }"
    "QComboBox::down-arrow { image: url(:/assets/icon/chevron-down.svg); width: 12px; height: 8px; }"
    "QLineEdit:disabled, QComboBox:disabled { color: #5C6185; }"
    "QProgressBar { background: #2A2F55; border: none; border-radius: 2px; }"
    "QProgressBar::chunk { background: #4B57E8; border-radius: 2px; }"
    "QFrame#divider { background: #2A2F55; border: none; }");

QLabel *label(const QString &text, const QString &style, QWidget *parent)
{
    auto *made = new QLabel(text, parent);
    made->setTextFormat(Qt::PlainText);
    made->setWordWrap(true);
    made->setStyleSheet(style);
    return made;
}

QLabel *heading(const QString &text, QWidget *parent)
{
    return label(text, QStringLiteral("font-size: 14px; font-weight: 600; color: #EEF0FF;"), parent);
}

QLabel *body(const QString &text, QWidget *parent)
{
    return label(text, QStringLiteral("font-size: 12px; color: #9AA0C3;"), parent);
}

// `kind` is the theme's button style: "text" or "outlined".
QPushButton *button(const QString &text, const char *kind, QWidget *parent)
{
    auto *made = new QPushButton(text, parent);
    made->setObjectName(QString::fromLatin1(kind));
    made->setAutoDefault(false);
    return made;
}

QHBoxLayout *buttonRow(std::initializer_list<QPushButton *> buttons)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    for (auto *button : buttons)
        row->addWidget(button);
    row->addStretch(1);
    return row;
}
} // namespace

WorkspaceEnvironment::WorkspaceEnvironment(ComputerSettings &settings, Calls calls, std::optional<QString> personId,
    std::optional<QString> personName, QWidget *parent)
    : QWidget(parent)
    , m_settings(&settings)
    , m_calls(std::move(calls))
    , m_preselectId(std::move(personId))
    , m_preselectName(std::move(personName))
{
    setObjectName(QStringLiteral("workspaceEnvironment"));
    setStyleSheet(kStyle);
    build();
    connect(&settings, &ComputerSettings::changed, this, &WorkspaceEnvironment::redraw);
    loadRoster();
}

WorkspaceEnvironment::~WorkspaceEnvironment() = default;

void WorkspaceEnvironment::build()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->setSpacing(8);
    m_access = new SwitchRow(QStringLiteral("Computer access"), {}, this);
    connect(m_access, &SwitchRow::toggled, this, [this](bool on) {
        if (m_settings && !m_busy)
            m_settings->setEnabled(on);
        redraw();
    });
    layout->addWidget(m_access);
    m_progress = new QProgressBar(this);
    m_progress->setTextVisible(false);
    m_progress->setFixedHeight(4);
    // Held still, an empty track still says that something is on its way.
    m_progress->setRange(0, m_calls.reduceMotion ? 1 : 0);
    layout->addWidget(m_progress);
    m_signedOut = new QWidget(this);
    auto *signedOut = new QVBoxLayout(m_signedOut);
    signedOut->setContentsMargins(0, 0, 0, 0);
    signedOut->setSpacing(2);
    signedOut->addWidget(body(kSignedOut, m_signedOut));
    auto *refresh = button(QStringLiteral("Refresh connection"), "text", m_signedOut);
    connect(refresh, &QPushButton::clicked, this, [this] { loadRoster(); });
    signedOut->addLayout(buttonRow({ refresh }));
    layout->addWidget(m_signedOut);
    buildPeople();
    buildSections();
}

void WorkspaceEnvironment::buildPeople()
{
    m_people = new QComboBox(this);
    m_people->setObjectName(QStringLiteral("people"));
    m_people->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_people->setMinimumContentsLength(12);
    connect(m_people, &QComboBox::activated, this, &WorkspaceEnvironment::onPersonChosen);
    layout()->addWidget(m_people);
    m_noPeople = body(kNoPeople, this);
    layout()->addWidget(m_noPeople);
}

void WorkspaceEnvironment::buildSections()
{
    auto *layout = static_cast<QVBoxLayout *>(this->layout());
    auto *divider = new QFrame(this);
    divider->setObjectName(QStringLiteral("divider"));
    divider->setFixedHeight(1);
    layout->addSpacing(4);
    layout->addWidget(divider);
    layout->addSpacing(4);

    layout->addWidget(heading(QStringLiteral("Browser"), this));
    layout->addWidget(body(QStringLiteral("Websites open in a separate browser profile for this person."), this));
    auto *websiteLabel = body(QStringLiteral("Website address"), this);
    m_website = new QLineEdit(this);
    m_website->setPlaceholderText(QStringLiteral("https://example.com"));
    m_website->setAccessibleName(QStringLiteral("Website address"));
    m_website->installEventFilter(this);
    websiteLabel->setBuddy(m_website);
    layout->addWidget(websiteLabel);
    layout->addWidget(m_website);
    m_openWebsite = button(QStringLiteral("Open website"), "text", this);
    connect(m_openWebsite, &QPushButton::clicked, this, [this] { press(Action::website); });
    layout->addLayout(buttonRow({ m_openWebsite }));

    layout->addSpacing(8);
    layout->addWidget(heading(QStringLiteral("Files"), this));
    layout->addWidget(body(QStringLiteral("Choose the folder this person can work in."), this));
    m_directory = label({}, QStringLiteral("font-size: 13px; color: #EEF0FF;"), this);
    m_directory->setObjectName(QStringLiteral("directory"));
    m_directory->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    layout->addWidget(m_directory);
    m_chooseFolder = button(QStringLiteral("Choose folder"), "outlined", this);
    m_openFolder = button(QStringLiteral("Open folder"), "text", this);
    m_disconnectFolder = button(QStringLiteral("Disconnect folder"), "text", this);
    connect(m_chooseFolder, &QPushButton::clicked, this, [this] { press(Action::chooseFolder); });
    connect(m_openFolder, &QPushButton::clicked, this, [this] { press(Action::openFolder); });
    connect(m_disconnectFolder, &QPushButton::clicked, this, [this] { press(Action::disconnectFolder); });
    layout->addLayout(buttonRow({ m_chooseFolder, m_openFolder, m_disconnectFolder }));

    layout->addSpacing(8);
    layout->addWidget(heading(QStringLiteral("Terminal"), this));
    m_terminalText = body(kNoFolderTerminal, this);
    layout->addWidget(m_terminalText);
    m_openTerminal = button(QStringLiteral("Open terminal"), "outlined", this);
    connect(m_openTerminal, &QPushButton::clicked, this, [this] { press(Action::terminal); });
    layout->addLayout(buttonRow({ m_openTerminal }));

    layout->addSpacing(4);
    m_errorLabel = label({}, QStringLiteral("font-size: 12px; color: %1;").arg(OlvaColors::error.name()), this);
    m_errorLabel->setObjectName(QStringLiteral("environmentError"));
    layout->addWidget(m_errorLabel);
}

QCoro::Task<> WorkspaceEnvironment::loadRoster()
{
    QPointer self(this);
    // A later load replaces one still on its way.
    const int round = ++m_rosterRound;
    m_loading = true;
    m_roster.reset();
    fillPeople();
    redraw();
    std::optional<EnvironmentScope> loaded;
    if (m_calls.load)
        loaded = co_await m_calls.load(true);
    if (!self || round != m_rosterRound)
        co_return;
    m_loading = false;
    m_roster = std::move(loaded);
    preselect();
    fillPeople();
    redraw();
}

void WorkspaceEnvironment::preselect()
{
    if (!m_roster) {
        m_selected.reset();
        return;
    }
    const auto &people = m_roster->people;
    if (m_selected && people.contains(*m_selected))
        return;
    m_selected.reset();
    if (m_preselectId && people.contains(*m_preselectId)) {
        m_selected = m_preselectId;
        return;
    }
    if (m_preselectName) {
        const auto named = people.keys(*m_preselectName);
        if (named.size() == 1) {
            m_selected = named.first();
            return;
        }
    }
    if (people.size() == 1)
        m_selected = people.firstKey();
}

bool WorkspaceEnvironment::ready() const
{
    return m_roster && m_selected && m_roster->people.contains(*m_selected) && m_settings && m_settings->enabled()
        && !m_busy;
}

std::optional<QString> WorkspaceEnvironment::key() const
{
    if (!m_roster || !m_selected || !m_roster->people.contains(*m_selected))
        return std::nullopt;
    return ComputerSettings::personKey(m_roster->scope, *m_selected);
}

void WorkspaceEnvironment::redraw()
{
    const bool on = m_settings && m_settings->enabled();
    m_access->showValue(on);
    m_access->setEnabled(!m_busy);
    m_progress->setVisible(m_loading);
    m_signedOut->setVisible(!m_loading && !m_roster);
    redrawPeople();
    const bool isReady = ready();
    const auto personKey = key();
    const auto directory = personKey && m_settings ? m_settings->directory(*personKey) : std::nullopt;
    m_website->setEnabled(isReady);
    m_openWebsite->setEnabled(isReady);
    m_directory->setVisible(directory.has_value());
    m_directory->setText(directory.value_or(QString()));
    m_chooseFolder->setText(directory ? QStringLiteral("Change folder") : QStringLiteral("Choose folder"));
    m_chooseFolder->setEnabled(isReady);
    for (auto *shortcut : { m_openFolder, m_disconnectFolder }) {
        shortcut->setVisible(directory.has_value());
        shortcut->setEnabled(isReady);
    }
    m_terminalText->setText(directory ? kFolderTerminal : kNoFolderTerminal);
    m_openTerminal->setEnabled(isReady && directory.has_value());
    m_errorLabel->setText(m_error);
    m_errorLabel->setVisible(!m_error.isEmpty());
}

void WorkspaceEnvironment::redrawPeople()
{
    const bool hasPeople = m_roster && !m_roster->people.isEmpty();
    m_people->setVisible(hasPeople);
    m_noPeople->setVisible(m_roster && m_roster->people.isEmpty());
    m_people->setEnabled(!m_busy);
    const QSignalBlocker blocker(m_people);
    m_people->setCurrentIndex(m_selected ? m_people->findData(*m_selected) : -1);
}

void WorkspaceEnvironment::fillPeople()
{
    const QSignalBlocker blocker(m_people);
    m_people->clear();
    if (!m_roster)
        return;
    QList<std::pair<QString, QString>> byName;
    for (auto it = m_roster->people.cbegin(); it != m_roster->people.cend(); ++it)
        byName.append({ it.value(), it.key() });
    std::sort(byName.begin(), byName.end(), [](const auto &a, const auto &b) {
        const int order = a.first.compare(b.first, Qt::CaseInsensitive);
        return order != 0 ? order < 0 : a.second < b.second;
    });
    const auto metrics = m_people->fontMetrics();
    for (const auto &[name, id] : byName) {
        m_people->addItem(metrics.elidedText(name, Qt::ElideRight, kNameWidth), id);
        m_people->setItemData(m_people->count() - 1, name, Qt::ToolTipRole);
    }
}

void WorkspaceEnvironment::onPersonChosen(int index)
{
    const auto id = m_people->itemData(index).toString();
    if (id.isEmpty())
        return;
    m_selected = id;
    m_website->clear();
    m_error.clear();
    redraw();
}

bool WorkspaceEnvironment::eventFilter(QObject *watched, QEvent *event)
{
    // Return in the address opens it rather than closing the dialog around the panel.
    if (watched == m_website && event->type() == QEvent::KeyPress) {
        const auto key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (m_openWebsite->isEnabled())
                m_openWebsite->click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void WorkspaceEnvironment::press(Action action)
{
    if (!m_roster || !m_selected)
        return;
    act(m_roster->scope, *m_selected, action, m_website->text());
}

QCoro::Task<> WorkspaceEnvironment::act(QString scope, QString personId, Action action, QString address)
{
    if (m_busy)
        co_return;
    QPointer self(this);
    m_busy = true;
    m_error.clear();
    redraw();
    const auto done = co_await run(std::move(scope), std::move(personId), action, std::move(address));
    if (!self)
        co_return;
    m_busy = false;
    if (!done)
        m_error = done.error().isEmpty() ? kFailed : done.error();
    redraw();
}

QCoro::Task<Result<Done>> WorkspaceEnvironment::run(QString scope, QString personId, Action action, QString address)
{
    QPointer self(this);
    if (!m_calls.load)
        co_return Failure { kChanged };
    const auto loaded = co_await m_calls.load(true);
    if (!self || !m_settings)
        co_return Failure { kChanged };
    // The page may have switched account or workspace, or the switch gone off, since the press.
    if (!loaded || loaded->scope != scope || !loaded->people.contains(personId) || m_selected != personId
        || !m_settings->enabled()) {
        loadRoster();
        co_return Failure { kChanged };
    }
    const auto key = ComputerSettings::personKey(scope, personId);
    auto *host = m_calls.hostTools ? m_calls.hostTools() : nullptr;
    switch (action) {
    case Action::website: {
        const auto website = NavigationPolicy::browserWebsite(address);
        if (!website)
            co_return Failure { kBadWebsite };
        if (!host)
            co_return Failure {};
        co_return openPersonBrowser(*host, key, website->toString());
    }
    case Action::chooseFolder:
        co_return co_await choosePersonFolder(m_settings, scope, personId, m_calls.load, m_calls.pickFolder);
    case Action::disconnectFolder:
        m_settings->revokeFolder(key);
        co_return Done {};
    case Action::openFolder:
    case Action::terminal: {
        const auto directory = m_settings->directory(key);
        if (!host || !directory)
            co_return Failure {};
        co_return co_await openWorkspaceDirectory(*host, *directory, action == Action::terminal);
    }
    }
    co_return Failure {};
}
