#include "copilot/overlay/copilot_overlay_app.h"

#include "copilot/overlay/overlay_views.h"
#include "platform/overlay_window_flags.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QDateTime>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

namespace {
constexpr int kTickMs = 1000;
constexpr int kHoldWatchMs = 150;

bool systemIsDark()
{
    return QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
}
} // namespace

CopilotOverlayApp::CopilotOverlayApp(
    const QString &channelName, std::unique_ptr<OverlayWindowFlags> flags, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus)
    , m_channel(channelName, WindowChannel::Side::Window)
    , m_flags(std::move(flags))
    , m_clock([] { return QDateTime::currentMSecsSinceEpoch(); })
{
    setWindowTitle(QStringLiteral("Olva Copilot"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setObjectName(QStringLiteral("copilotOverlay"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    m_askField = new QLineEdit(this);
    m_askField->setObjectName(QStringLiteral("askField"));
    m_askField->hide();
    connect(m_askField, &QLineEdit::returnPressed, this, &CopilotOverlayApp::sendQuestion);
    m_hoverTimer.setSingleShot(true);
    m_ticker.setInterval(kTickMs);
    connect(&m_ticker, &QTimer::timeout, this, &CopilotOverlayApp::refreshStatus);
    m_modifiers = [] { return QGuiApplication::queryKeyboardModifiers(); };
    m_holdWatch.setInterval(kHoldWatchMs);
    connect(&m_holdWatch, &QTimer::timeout, this, &CopilotOverlayApp::watchHold);
    resize(sizeOf(View::Logo));
    place();
    rebuild();
    m_channel.setHandler(
        [this](const QString &method, const QJsonValue &argument) { return onCall(method, argument); });
    QCoro::connect(m_channel.call(QStringLiteral("ready")), this, [](const Result<QJsonValue> &) {});
}

CopilotOverlayApp::~CopilotOverlayApp() = default;

QSize CopilotOverlayApp::sizeOf(View view)
{
    switch (view) {
    case View::Logo:
        return { 64, 64 };
    case View::Preview:
        return { 360, 232 };
    case View::Panel:
        break;
    }
    return { kPanelWidth, kPanelTall };
}

void CopilotOverlayApp::place()
{
    // Alignment (0.97, −0.9): near the top-right corner of the screen.
    const auto *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const int x = area.left() + int((area.width() - width()) * (0.97 + 1) / 2);
    const int y = area.top() + int((area.height() - height()) * (1 - 0.9) / 2);
    move(x, y);
}

QJsonValue CopilotOverlayApp::onCall(const QString &method, const QJsonValue &argument)
{
    if (method == u"state")
        receiveState(argument);
    else if (method == u"visible")
        receiveVisible(argument);
    return {};
}

void CopilotOverlayApp::receiveState(const QJsonValue &state)
{
    if (!state.isObject())
        return;
    m_reading = OverlayReading(state.toObject());
    rebuild();
    applyWindow();
    fitPanel();
    updateTicker();
}

void CopilotOverlayApp::receiveVisible(const QJsonValue &visible)
{
    if (visible == QJsonValue(true))
        show();
    else
        hide();
}

OverlayPalette CopilotOverlayApp::palette() const
{
    const auto theme = m_reading.settings().value(u"theme");
    return OverlayPalette::forTheme(theme.isString() ? theme.toString() : QString(), systemIsDark());
}

int CopilotOverlayApp::px(qreal size) const
{
    return qRound(size * (m_reading.flag(QStringLiteral("presentationMode")) ? 1.15 : 1.0));
}

bool CopilotOverlayApp::hasContent() const
{
    const auto phase = m_reading.phase();
    const auto thinking = m_reading.state().value(u"thinking");
    return !m_reading.cards().isEmpty() || !(thinking.isUndefined() || thinking.isNull()) || phase == u"error"
        || phase == u"needsPermission" || m_menu != Menu::None
        || (m_reading.flag(QStringLiteral("liveTranscript")) && phase == u"live");
}

void CopilotOverlayApp::rebuild()
{
    m_statusViews.clear();
    // The ask field outlives the views that hold it, with its text and focus.
    const bool askFocused = m_askField->hasFocus();
    m_askField->setParent(this);
    m_askField->hide();
    if (m_content) {
        // A tap may be running inside the old view: it goes once the event is done, and
        // leaves the window at once.
        m_content->hide();
        m_content->setParent(nullptr);
        m_content->deleteLater();
    }
    switch (m_view) {
    case View::Logo:
        m_content = buildLogoView(*this);
        break;
    case View::Preview:
        m_content = buildPreviewView(*this);
        break;
    case View::Panel:
        m_content = buildPanelView(*this);
        break;
    }
    layout()->addWidget(m_content);
    m_content->show();
    if (askFocused && m_askField->isVisible())
        m_askField->setFocus();
    refreshStatus();
    Q_EMIT rebuilt();
}

void CopilotOverlayApp::trackStatus(QWidget *widget, std::function<QString(qint64)> text)
{
    m_statusViews.append({ widget, std::move(text) });
}

void CopilotOverlayApp::refreshStatus()
{
    const auto time = now();
    for (const auto &[widget, text] : m_statusViews) {
        if (!widget)
            continue;
        if (auto *label = qobject_cast<QLabel *>(widget.data()))
            label->setText(text(time));
        else
            widget->setToolTip(text(time));
    }
}

void CopilotOverlayApp::updateTicker()
{
    // Nothing ticks while the window is hidden or no session is live.
    const bool wanted = isVisible() && m_reading.live();
    if (wanted && !m_ticker.isActive())
        m_ticker.start();
    else if (!wanted)
        m_ticker.stop();
    const bool watch = isVisible() && m_reading.flag(QStringLiteral("clickThrough"));
    if (watch && !m_holdWatch.isActive())
        m_holdWatch.start();
    else if (!watch)
        m_holdWatch.stop();
    if (!watch && m_holding) {
        m_holding = false;
        applyWindow();
    }
}

void CopilotOverlayApp::watchHold()
{
    const bool holding = m_modifiers().testFlag(Qt::AltModifier);
    if (holding == m_holding)
        return;
    m_holding = holding;
    applyWindow();
}

void CopilotOverlayApp::applyWindow()
{
    const bool hidden = m_reading.flag(QStringLiteral("hideFromShare"))
        && !m_reading.flag(QStringLiteral("presentationMode"))
        && m_reading.settings().value(u"hideAllowed") != QJsonValue(false);
    const QJsonObject flags { { QStringLiteral("hidden"), hidden },
        { QStringLiteral("clickThrough"), m_reading.flag(QStringLiteral("clickThrough")) && !m_holding },
        { QStringLiteral("aboveFullScreen"), m_reading.flag(QStringLiteral("alwaysOnTop")) } };
    if (flags == m_lastWindow)
        return;
    m_lastWindow = flags;
    // Without a native side the flags are simply not applied.
    if (m_flags)
        m_flags->apply(*this, flags);
}

void CopilotOverlayApp::showView(View view)
{
    m_hoverTimer.stop();
    if (view == m_view)
        return;
    const QSize size = view == View::Panel ? QSize(kPanelWidth, panelHeight()) : sizeOf(view);
    const QRect old = geometry();
    // The right and top edges stay where they were.
    setGeometry(old.right() + 1 - size.width(), old.top(), size.width(), size.height());
    m_view = view;
    m_menu = Menu::None;
    acceptFocus(view == View::Panel);
    rebuild();
}

void CopilotOverlayApp::acceptFocus(bool accept)
{
    // The logo and preview never take the keyboard; the panel does once clicked, for the ask field.
    auto flags = windowFlags();
    flags.setFlag(Qt::WindowDoesNotAcceptFocus, !accept);
    if (auto *handle = windowHandle())
        handle->setFlags(flags);
    overrideWindowFlags(flags);
}

void CopilotOverlayApp::fitPanel()
{
    if (m_view != View::Panel)
        return;
    const QRect bounds = geometry();
    if (qAbs(bounds.height() - panelHeight()) >= 1)
        setGeometry(bounds.left(), bounds.top(), bounds.width(), panelHeight());
}

void CopilotOverlayApp::setMenu(Menu menu)
{
    m_menu = menu;
    rebuild();
    fitPanel();
}

void CopilotOverlayApp::setTab(const QString &tab)
{
    m_tab = tab;
    rebuild();
}

void CopilotOverlayApp::setIncludeScreen(bool include)
{
    m_includeScreen = include;
    rebuild();
}

void CopilotOverlayApp::act(const QString &name, QJsonObject extra)
{
    QJsonObject action { { QStringLiteral("action"), name } };
    for (auto it = extra.begin(); it != extra.end(); ++it)
        action.insert(it.key(), it.value());
    QCoro::connect(m_channel.call(QStringLiteral("action"), action), this, [](const Result<QJsonValue> &) {});
}

void CopilotOverlayApp::toggle(const QString &key)
{
    act(QStringLiteral("toggle"),
        { { QStringLiteral("key"), key }, { QStringLiteral("value"), !m_reading.flag(key) } });
}

void CopilotOverlayApp::sendQuestion()
{
    const auto question = m_askField->text().trimmed();
    if (question.isEmpty())
        return;
    const bool screenOn = m_reading.settings().value(u"screenOn") == QJsonValue(true);
    act(QStringLiteral("ask"),
        { { QStringLiteral("q"), question }, { QStringLiteral("includeScreen"), m_includeScreen && screenOn } });
    m_askField->clear();
    m_tab = QStringLiteral("answer");
    rebuild();
}

void CopilotOverlayApp::copyText(const QString &text)
{
    if (auto *clipboard = QGuiApplication::clipboard())
        clipboard->setText(text);
}

void CopilotOverlayApp::hoverLogo(bool inside)
{
    m_hoverTimer.stop();
    m_hoverTimer.disconnect(this);
    if (inside && m_view == View::Logo) {
        connect(&m_hoverTimer, &QTimer::timeout, this, [this] { showView(View::Preview); });
        m_hoverTimer.start(kHoverOpenMs);
    } else if (!inside && m_view == View::Preview) {
        connect(&m_hoverTimer, &QTimer::timeout, this, [this] { showView(View::Logo); });
        m_hoverTimer.start(kHoverCloseMs);
    }
}

void CopilotOverlayApp::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    hoverLogo(true);
}

void CopilotOverlayApp::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    hoverLogo(false);
}

void CopilotOverlayApp::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        if (m_menu != Menu::None) {
            m_menu = Menu::None;
            rebuild();
        } else {
            showView(View::Logo);
        }
        return;
    }
    if (event->key() == Qt::Key_K && event->modifiers() == Qt::ControlModifier) {
        showView(View::Panel);
        activateWindow();
        m_askField->setFocus();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CopilotOverlayApp::closeEvent(QCloseEvent *event)
{
    // Closing is the host's call: it hides the window.
    event->ignore();
    act(QStringLiteral("hide"));
}

void CopilotOverlayApp::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    updateTicker();
}

void CopilotOverlayApp::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_hoverTimer.stop();
    updateTicker();
}
