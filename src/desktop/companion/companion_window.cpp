#include "desktop/companion/companion_window.h"

#include "desktop/companion/chat_view.h"
#include "desktop/companion/figure_view.h"
#include "platform/reduced_motion.h"
#include "window_channel/window_channel.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QScreen>
#include <QStackedLayout>

#include <algorithm>

namespace {
const QString kYou = QStringLiteral("You");

bool exactlyTrue(const QJsonValue &value)
{
    return value.isBool() && value.toBool();
}

// Whether `argument` names the person shown (never while none is).
bool isShown(const QJsonValue &argument, const QString &worker)
{
    return !worker.isEmpty() && argument.isString() && argument.toString() == worker;
}
} // namespace

CompanionWindow::CompanionWindow(const QString &channelName, Options options, QWidget *parent)
    : QWidget(parent)
    , m_ownClock(options.clock ? nullptr : std::make_unique<SteadyCompanionClock>())
    , m_clock(options.clock ? options.clock : m_ownClock.get())
    , m_channel(new WindowChannel(channelName, WindowChannel::Side::Window, this))
    , m_animation(
          new CompanionAnimation(*m_clock, options.seed ? options.seed : QRandomGenerator::global()->generate(), this))
    , m_settingStill(options.reduceMotion)
{
    setWindowTitle(QStringLiteral("Olva companion"));
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    m_animation->setStill(options.reduceMotion);
    m_animation->setWindow(animationWindow());
    m_animation->setPaused(true);
    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);
    // The window takes the size of its view: the chat's minimum must not hold the figure open.
    m_stack->setSizeConstraint(QLayout::SetNoConstraint);
    m_figure = new FigureView(*this, this);
    m_chat = new ChatView(*this, this);
    m_stack->addWidget(m_figure);
    m_stack->addWidget(m_chat);
    connect(this, &CompanionWindow::stateChanged, m_figure, &FigureView::refresh);
    connect(this, &CompanionWindow::stateChanged, m_chat, &ChatView::refresh);
    connect(m_animation, &CompanionAnimation::changed, m_figure, &FigureView::refresh);
    resize(kCollapsed);
    m_animation->start();
    placeAtStart();
    Q_EMIT stateChanged();
    if (options.askDesktop)
        askDesktopForMotion();
    m_channel->setHandler(
        [this](const QString &method, const QJsonValue &argument) { return receive(method, argument); });
    m_channel->call(QStringLiteral("ready"));
}

CompanionWindow::~CompanionWindow() = default;

void CompanionWindow::askDesktopForMotion()
{
    [](QPointer<CompanionWindow> self) -> QCoro::Task<> {
        const auto desktop = co_await desktopReducesMotion();
        if (self && desktop)
            self->setReducedMotion(self->m_settingStill || *desktop);
    }(this);
}

void CompanionWindow::setReducedMotion(bool still)
{
    m_animation->setStill(still);
    Q_EMIT stateChanged();
}

CompanionAnimation::Window CompanionWindow::animationWindow()
{
    CompanionAnimation::Window w;
    w.emoteBlocked = [this] {
        return m_expanded || busy() || calling() || !m_reviewId.isEmpty() || m_hover || m_worker.isEmpty();
    };
    w.strollBlocked = [this] { return m_expanded || m_hover || m_menuOpen || !isVisible(); };
    w.isPet = [this] { return m_appearance >= 36; };
    w.bounds = [this] { return geometry(); };
    w.leftRange = [this] {
        const QRect screen = available();
        return std::pair { screen.left(), std::max(screen.left(), screen.right() + 1 - width()) };
    };
    w.moveTo = [this](QPoint at) { move(at); };
    return w;
}

QRect CompanionWindow::available() const
{
    const auto *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1280, 800);
}

void CompanionWindow::placeAtStart()
{
    // Alignment (0.94, 0.87), where (-1, -1) is the top-left and (1, 1) the bottom-right.
    const QRect screen = available();
    move(screen.left() + int((screen.width() - width()) * 0.97),
        screen.top() + int((screen.height() - height()) * 0.935));
}

bool CompanionWindow::busy() const
{
    return exactlyTrue(m_panel.value(QStringLiteral("busy")));
}

bool CompanionWindow::calling() const
{
    return exactlyTrue(m_panel.value(QStringLiteral("calling")));
}

QString CompanionWindow::bubble() const
{
    if (!m_reviewId.isEmpty())
        return QStringLiteral("❗ Needs your OK");
    if (calling())
        return QStringLiteral("🎙️ On a call");
    if (busy())
        return QStringLiteral("💻 Working…");
    if (m_hover)
        return m_greeting.isEmpty() ? QStringLiteral("👋 Hi! Click to chat") : m_greeting;
    if (!m_animation->emote().isEmpty())
        return m_animation->emote();
    if (m_animation->sleeping())
        return QStringLiteral("💤");
    return {};
}

QJsonValue CompanionWindow::receive(const QString &method, const QJsonValue &argument)
{
    if (method == QLatin1String("togglePersonVisibility")) {
        if (!isShown(argument, m_worker))
            return false;
        if (isVisible())
            hide();
        else
            showQuietly();
        return true;
    }
    if (method == QLatin1String("floatingPet") || method == QLatin1String("personPet"))
        return showPerson(argument);
    if (method == QLatin1String("personPanel"))
        return takePanel(argument.toObject());
    if (method == QLatin1String("personReview"))
        return takeReview(argument.toArray());
    return false;
}

QJsonValue CompanionWindow::showPerson(const QJsonValue &argument)
{
    const bool isList = argument.isArray();
    const QJsonArray list = argument.toArray();
    const bool hideIt = argument == QJsonValue(false) || (isList && list.at(0).toString().isEmpty());
    const bool keepOpen = m_expanded && !hideIt && isList && !m_worker.isEmpty();
    if (hideIt)
        hide();
    if (hideIt || !isList || list.at(0).toString() != m_worker)
        reset();
    if (!hideIt && isList) {
        m_worker = list.at(0).toString();
        m_name = list.at(1).toString(QStringLiteral("Olva"));
        m_appearance = list.at(2).toInt(0);
    }
    Q_EMIT stateChanged();
    if (!keepOpen && m_expanded)
        resizeTo(false);
    if (!hideIt && (!keepOpen || !isVisible()))
        showQuietly();
    return true;
}

QJsonValue CompanionWindow::takePanel(const QJsonObject &panel)
{
    if (!isShown(panel.value(QStringLiteral("worker")), m_worker))
        return false;
    const bool atEnd = m_chat->atEnd();
    const auto oldCount = m_panel.value(QStringLiteral("messages")).toArray().size();
    const auto messages = panel.value(QStringLiteral("messages")).toArray();
    const bool isBusy = exactlyTrue(panel.value(QStringLiteral("busy")));
    if (isBusy || exactlyTrue(panel.value(QStringLiteral("calling"))))
        m_animation->touch();
    m_animation->setBusy(isBusy);
    const bool fromPerson = !messages.isEmpty() && messages.last().isObject()
        && messages.last().toObject().value(QStringLiteral("who")).toString() != kYou;
    if (!m_expanded && !m_panel.isEmpty() && messages.size() > oldCount && fromPerson) {
        m_animation->touch();
        m_animation->showEmote(QStringLiteral("💬 New message"), CompanionAct::Jump, 5000);
    }
    m_panel = panel;
    if (panel.value(QStringLiteral("roster")).isArray())
        m_roster = panel.value(QStringLiteral("roster")).toArray();
    if (panel.value(QStringLiteral("appearance")).isDouble())
        m_appearance = panel.value(QStringLiteral("appearance")).toInt();
    if (panel.value(QStringLiteral("greeting")).isString())
        m_greeting = panel.value(QStringLiteral("greeting")).toString();
    Q_EMIT stateChanged();
    if (atEnd)
        m_chat->scrollToEndSoon();
    return true;
}

QJsonValue CompanionWindow::takeReview(const QJsonArray &review)
{
    if (!isShown(review.at(0), m_worker))
        return false;
    m_reviewId = review.at(1).toString();
    m_reviewText = review.at(2).toString();
    Q_EMIT stateChanged();
    if (!m_reviewId.isEmpty()) {
        m_animation->touch();
        m_animation->hop();
    }
    return true;
}

void CompanionWindow::reset()
{
    m_chat->setComposerText({});
    m_panel = {};
    m_roster = {};
    m_worker.clear();
    m_reviewText.clear();
    m_reviewId.clear();
    m_greeting.clear();
    m_name = QStringLiteral("Olva");
    m_appearance = 0;
}

void CompanionWindow::showQuietly()
{
    setAttribute(Qt::WA_ShowWithoutActivating, !m_expanded);
    show();
}

void CompanionWindow::showEvent(QShowEvent *)
{
    m_animation->setPaused(false);
}

void CompanionWindow::hideEvent(QHideEvent *)
{
    m_animation->setPaused(true);
}

void CompanionWindow::open()
{
    if (m_worker.isEmpty()) {
        choosePerson();
        return;
    }
    resizeTo(true);
    act(QStringLiteral("open"));
    act(QStringLiteral("chat"));
    m_chat->scrollToEndSoon();
    activateWindow();
    m_chat->composer()->setFocus();
}

void CompanionWindow::collapse()
{
    act(QStringLiteral("close"));
    resizeTo(false);
}

void CompanionWindow::resizeTo(bool open)
{
    const QSize size = open ? kExpanded : kCollapsed;
    const QRect bounds = geometry();
    const QRect screen = available();
    const int minX = screen.left();
    const int minY = screen.top();
    const int maxX = std::max(minX, screen.right() + 1 - size.width());
    const int maxY = std::max(minY, screen.bottom() + 1 - size.height());
    // The window keeps its bottom-right corner and grows up and to the left.
    const int left = std::clamp(bounds.right() + 1 - size.width(), minX, maxX);
    const int top = std::clamp(bounds.bottom() + 1 - size.height(), minY, maxY);
    setGeometry(QRect(QPoint(left, top), size));
    m_expanded = open;
    m_stack->setCurrentWidget(open ? static_cast<QWidget *>(m_chat) : m_figure);
    if (open)
        m_menuOpen = false;
    Q_EMIT stateChanged();
}

void CompanionWindow::sendComposer()
{
    const QString text = m_chat->composerText().trimmed();
    if (text.isEmpty() || busy() || !m_reviewId.isEmpty())
        return;
    m_chat->setComposerText({});
    act(QStringLiteral("send"), text);
}

void CompanionWindow::review(bool allow)
{
    const QString id = m_reviewId;
    m_reviewId.clear();
    m_reviewText.clear();
    Q_EMIT stateChanged();
    act(allow ? QStringLiteral("allow") : QStringLiteral("decline"), id);
}

void CompanionWindow::act(const QString &action, const QString &argument)
{
    m_channel->call(QStringLiteral("personAction"), QJsonArray { m_worker, action, argument });
}

void CompanionWindow::choosePerson()
{
    m_channel->call(QStringLiteral("choosePerson"));
}

void CompanionWindow::setHover(bool hover)
{
    if (m_hover == hover)
        return;
    m_hover = hover;
    Q_EMIT stateChanged();
}

void CompanionWindow::setMenuOpen(bool open)
{
    if (m_menuOpen == open)
        return;
    m_menuOpen = open;
    Q_EMIT stateChanged();
}

void CompanionWindow::closeEvent(QCloseEvent *event)
{
    // The user never closes the companion: the close button folds the chat away.
    event->ignore();
    if (m_expanded)
        collapse();
}
