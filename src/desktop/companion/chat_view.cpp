#include "desktop/companion/chat_view.h"

#include "desktop/companion/companion_window.h"
#include "desktop/companion/sprite_cell.h"
#include "desktop/companion/sprite_disc.h"
#include "desktop/companion/typing_dots.h"

#include <QHBoxLayout>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>

namespace {
const QColor kAmber(0xF5, 0xB5, 0x3D);
const QColor kGreen(0x34, 0xD3, 0x99);
const QString kAmberText = QStringLiteral("#F5C46B");
const QString kGreyText = QStringLiteral("#9AA0C3");
constexpr int kHeaderHeight = 64;
constexpr int kRadius = 18;
constexpr int kBubbleWidth = 290;

const QString kStyle = QStringLiteral(R"(
ChatView { color: #EEF0FF; }
QLabel { color: #EEF0FF; background: transparent; }
QToolButton { background: transparent; border: none; color: #EEF0FF; font-size: 16px; padding: 4px; border-radius: 8px; }
QToolButton:hover { background: rgba(255,255,255,0.10); }
QToolButton:disabled { color: #5A5F80; }
QPushButton#chip { background: #1E2348; color: #EEF0FF; border: 1px solid #3A3F66; border-radius: 14px; padding: 6px 12px; }
QPushButton#chip:disabled { color: #5A5F80; }
QLabel#mine { background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 #5B67F0, stop:1 #3B47D8); color: white;
  border-radius: 14px; padding: 8px 12px; }
QLabel#theirs { background: #1E2348; color: #EEF0FF; border-radius: 14px; padding: 8px 12px; }
QWidget#typing { background: #1E2348; border-radius: 14px; }
QWidget#reviewCard { background: #231F3A; border: 1px solid #5B4A2A; border-radius: 12px; }
QPlainTextEdit#reviewText { background: transparent; color: #EEF0FF; border: none; }
QPushButton#decline { background: transparent; color: #EEF0FF; border: 1px solid #3A3F66; border-radius: 14px; padding: 6px 14px; }
QPushButton#allow { background: #4B57E8; color: white; border: none; border-radius: 14px; padding: 6px 14px; font-weight: bold; }
QWidget#composer { background: #1E2348; border-radius: 22px; }
QPlainTextEdit#input { background: transparent; color: #EEF0FF; border: none; font-size: 13px; }
QPushButton#round { border: none; border-radius: 16px; color: white; font-size: 14px; min-width: 32px; max-width: 32px;
  min-height: 32px; max-height: 32px; background: transparent; }
QPushButton#round:disabled { color: #5A5F80; }
QScrollArea { background: transparent; border: none; }
)");

QLabel *label(const QString &text, QWidget *parent, const QString &style = {})
{
    auto *l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    if (!style.isEmpty())
        l->setStyleSheet(style);
    return l;
}

QToolButton *glyphButton(const QString &glyph, const QString &tip, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setText(glyph);
    b->setToolTip(tip);
    b->setAccessibleName(tip);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

QPushButton *roundButton(QWidget *parent)
{
    auto *b = new QPushButton(parent);
    b->setObjectName(QStringLiteral("round"));
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

QIcon spriteIcon(int appearance)
{
    QPixmap pixmap(28, 28);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    companion_sprite::draw(painter, QRectF(0, 0, 28, 28), appearance, 0);
    return QIcon(pixmap);
}
} // namespace

ChatView::ChatView(CompanionWindow &window, QWidget *parent)
    : QWidget(parent)
    , m_window(window)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setStyleSheet(kStyle);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 12);
    layout->setSpacing(8);
    layout->addWidget(buildHeader());
    layout->addWidget(buildConversation(), 1);
    m_status = label(QString(), this, QStringLiteral("color: #F5C46B; padding: 0 16px;"));
    m_status->setWordWrap(true);
    m_status->setMaximumHeight(2 * fontMetrics().lineSpacing() + 2);
    layout->addWidget(m_status);
    layout->addWidget(buildReviewCard());
    layout->addWidget(buildComposer());
}

QWidget *ChatView::buildHeader()
{
    auto *header = new QWidget(this);
    header->setFixedHeight(kHeaderHeight);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(14, 10, 10, 10);
    row->setSpacing(10);
    m_avatar = new SpriteDisc(42, header);
    m_avatar->installEventFilter(this);
    row->addWidget(m_avatar);
    auto *names = new QWidget(header);
    names->installEventFilter(this);
    auto *column = new QVBoxLayout(names);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(1);
    m_name = label(QString(), names, QStringLiteral("font-weight: bold; font-size: 14px;"));
    m_subtitle = label(QString(), names, QStringLiteral("font-size: 12px;"));
    column->addWidget(m_name);
    column->addWidget(m_subtitle);
    row->addWidget(names, 1);
    m_switcher = glyphButton(QStringLiteral("👥"), QStringLiteral("Switch digital person"), header);
    m_switcher->setPopupMode(QToolButton::InstantPopup);
    m_switcher->setMenu(new QMenu(m_switcher));
    row->addWidget(m_switcher);
    auto *workspace = glyphButton(QStringLiteral("⌨"), QStringLiteral("Open workspace environment"), header);
    connect(workspace, &QToolButton::clicked, this, [this] { m_window.act(QStringLiteral("workspace")); });
    row->addWidget(workspace);
    auto *collapse = glyphButton(QStringLiteral("⌄"), QStringLiteral("Collapse chat"), header);
    connect(collapse, &QToolButton::clicked, this, [this] { m_window.collapse(); });
    row->addWidget(collapse);
    return header;
}

QWidget *ChatView::buildConversation()
{
    m_conversation = new QStackedWidget(this);
    auto *loading = label(QStringLiteral("Loading conversation…"), m_conversation, QStringLiteral("color: #9AA0C3;"));
    loading->setAlignment(Qt::AlignCenter);
    m_conversation->addWidget(loading);
    m_conversation->addWidget(buildWelcome());
    m_scroll = new QScrollArea(m_conversation);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list = new QWidget(m_scroll);
    m_list->setAttribute(Qt::WA_TranslucentBackground);
    m_listLayout = new QVBoxLayout(m_list);
    m_listLayout->setContentsMargins(12, 4, 12, 4);
    m_listLayout->setSpacing(8);
    m_listLayout->addStretch(1);
    m_scroll->setWidget(m_list);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_list->setAutoFillBackground(false);
    m_conversation->addWidget(m_scroll);
    return m_conversation;
}

QWidget *ChatView::buildWelcome()
{
    auto *welcome = new QWidget(m_conversation);
    auto *column = new QVBoxLayout(welcome);
    column->setAlignment(Qt::AlignCenter);
    column->setSpacing(8);
    m_welcomeAvatar = new SpriteDisc(84, welcome);
    column->addWidget(m_welcomeAvatar, 0, Qt::AlignHCenter);
    m_welcomeTitle = label(QString(), welcome, QStringLiteral("font-weight: bold; font-size: 16px;"));
    m_welcomeTitle->setAlignment(Qt::AlignCenter);
    column->addWidget(m_welcomeTitle);
    m_welcomeText = label(QString(), welcome, QStringLiteral("color: #9AA0C3;"));
    m_welcomeText->setAlignment(Qt::AlignCenter);
    m_welcomeText->setWordWrap(true);
    column->addWidget(m_welcomeText);
    for (const auto &text : { QStringLiteral("What are you working on?"), QStringLiteral("Open my terminal"),
             QStringLiteral("Check the project builds") }) {
        auto *chip = new QPushButton(text, welcome);
        chip->setObjectName(QStringLiteral("chip"));
        chip->setCursor(Qt::PointingHandCursor);
        connect(chip, &QPushButton::clicked, this, [this, text] {
            setComposerText(text);
            m_window.sendComposer();
        });
        column->addWidget(chip, 0, Qt::AlignHCenter);
        m_chips.append(chip);
    }
    return welcome;
}

QWidget *ChatView::buildReviewCard()
{
    m_reviewCard = new QWidget(this);
    m_reviewCard->setObjectName(QStringLiteral("reviewCard"));
    m_reviewCard->setAttribute(Qt::WA_StyledBackground);
    auto *column = new QVBoxLayout(m_reviewCard);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(6);
    column->addWidget(label(QStringLiteral("🛡  Review desktop change"), m_reviewCard,
        QStringLiteral("font-weight: bold; color: #F5C46B;")));
    m_reviewText = new QPlainTextEdit(m_reviewCard);
    m_reviewText->setObjectName(QStringLiteral("reviewText"));
    m_reviewText->setReadOnly(true);
    m_reviewText->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_reviewText->setMaximumHeight(100);
    column->addWidget(m_reviewText);
    auto *buttons = new QHBoxLayout();
    buttons->addStretch(1);
    m_decline = new QPushButton(QStringLiteral("Decline"), m_reviewCard);
    m_decline->setObjectName(QStringLiteral("decline"));
    m_allow = new QPushButton(QStringLiteral("Allow once"), m_reviewCard);
    m_allow->setObjectName(QStringLiteral("allow"));
    connect(m_decline, &QPushButton::clicked, this, [this] { m_window.review(false); });
    connect(m_allow, &QPushButton::clicked, this, [this] { m_window.review(true); });
    buttons->addWidget(m_decline);
    buttons->addWidget(m_allow);
    column->addLayout(buttons);
    auto *wrap = new QWidget(this);
    auto *margins = new QHBoxLayout(wrap);
    margins->setContentsMargins(12, 0, 12, 0);
    margins->addWidget(m_reviewCard);
    m_reviewCard = wrap;
    return wrap;
}

QWidget *ChatView::buildComposer()
{
    auto *wrap = new QWidget(this);
    auto *margins = new QHBoxLayout(wrap);
    margins->setContentsMargins(12, 0, 12, 0);
    auto *bar = new QWidget(wrap);
    bar->setObjectName(QStringLiteral("composer"));
    bar->setAttribute(Qt::WA_StyledBackground);
    margins->addWidget(bar);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 6, 8, 6);
    row->setSpacing(6);
    m_call = roundButton(bar);
    connect(m_call, &QPushButton::clicked, this, [this] { m_window.act(QStringLiteral("voice")); });
    row->addWidget(m_call);
    m_mute = roundButton(bar);
    connect(m_mute, &QPushButton::clicked, this, [this] { m_window.act(QStringLiteral("mute")); });
    row->addWidget(m_mute);
    m_composer = new QPlainTextEdit(bar);
    m_composer->setObjectName(QStringLiteral("input"));
    m_composer->setTabChangesFocus(true);
    m_composer->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const int line = m_composer->fontMetrics().lineSpacing();
    m_composer->setFixedHeight(line + 14);
    m_composer->installEventFilter(this);
    connect(m_composer, &QPlainTextEdit::textChanged, this, [this, line] {
        // Long enough, and no longer: the limit has no counter.
        if (m_composer->toPlainText().size() > kMaxInput) {
            m_composer->setPlainText(m_composer->toPlainText().left(kMaxInput));
            m_composer->moveCursor(QTextCursor::End);
        }
        const bool twoLines = m_composer->document()->size().height() > 1.5;
        m_composer->setFixedHeight((twoLines ? 2 * line : line) + 14);
    });
    row->addWidget(m_composer, 1);
    m_send = roundButton(bar);
    connect(m_send, &QPushButton::clicked, this, [this] {
        if (m_window.busy())
            m_window.act(QStringLiteral("stop"));
        else
            m_window.sendComposer();
    });
    row->addWidget(m_send);
    return wrap;
}

bool ChatView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_composer && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !(key->modifiers() & Qt::ShiftModifier)) {
            m_window.sendComposer();
            return true;
        }
        return false;
    }
    // The avatar and the name block move the window.
    if (event->type() == QEvent::MouseButtonPress) {
        m_dragFrom = static_cast<QMouseEvent *>(event)->globalPosition().toPoint() - window()->pos();
    } else if (event->type() == QEvent::MouseMove && watched != m_composer) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->buttons() & Qt::LeftButton)
            window()->move(mouse->globalPosition().toPoint() - m_dragFrom);
    }
    return false;
}

void ChatView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(box, kRadius, kRadius);
    painter.fillPath(path, QColor(0x0B, 0x0E, 0x1F));
    QLinearGradient band(box.topLeft(), box.topRight());
    band.setColorAt(0, QColor(0x2B, 0x30, 0x78));
    band.setColorAt(1, QColor(0x4B, 0x2F, 0x6E));
    painter.save();
    painter.setClipPath(path);
    painter.fillRect(QRectF(box.left(), box.top(), box.width(), kHeaderHeight), band);
    painter.restore();
    painter.setPen(QPen(QColor(0x2A, 0x2F, 0x55), 1));
    painter.drawPath(path);
}

void ChatView::refresh()
{
    refreshHeader();
    refreshConversation();
    const QString status = m_window.panel().value(QStringLiteral("status")).toString();
    m_status->setText(status);
    m_status->setVisible(!status.isEmpty() && !m_window.busy());
    m_reviewCard->setVisible(!m_window.reviewId().isEmpty());
    if (m_reviewText->toPlainText() != m_window.reviewText())
        m_reviewText->setPlainText(m_window.reviewText());
    refreshComposer();
}

void ChatView::refreshHeader()
{
    const bool busy = m_window.busy();
    const bool calling = m_window.calling();
    m_avatar->setAppearance(m_window.appearance());
    m_avatar->setStatus(busy || calling ? kAmber : kGreen);
    m_name->setText(m_window.name());
    QString subtitle = QStringLiteral("Here when you need me");
    if (calling) {
        subtitle = QStringLiteral("On a call with you");
    } else if (busy) {
        const QString status = m_window.panel().value(QStringLiteral("status")).toString();
        subtitle = status.isEmpty() ? QStringLiteral("Thinking…") : status;
    }
    m_subtitle->setText(m_subtitle->fontMetrics().elidedText(subtitle, Qt::ElideRight, 240));
    m_subtitle->setStyleSheet(
        QStringLiteral("font-size: 12px; color: %1;").arg(busy || calling ? kAmberText : kGreyText));
    m_switcher->setVisible(m_window.roster().size() > 1);
    m_switcher->setEnabled(!busy && m_window.reviewId().isEmpty());
    rebuildSwitcher();
}

void ChatView::rebuildSwitcher()
{
    if (m_shownRoster == m_window.roster() && m_shownAppearance == m_window.appearance())
        return;
    m_shownRoster = m_window.roster();
    auto *menu = m_switcher->menu();
    menu->clear();
    for (const auto &entry : m_shownRoster) {
        if (!entry.isObject())
            continue;
        const auto person = entry.toObject();
        const QString id = person.value(QStringLiteral("id")).toString();
        auto *action = menu->addAction(spriteIcon(person.value(QStringLiteral("appearance")).toInt(0)),
            person.value(QStringLiteral("name")).toString());
        action->setCheckable(true);
        action->setChecked(id == m_window.worker());
        connect(action, &QAction::triggered, this, [this, id] {
            if (id != m_window.worker())
                m_window.act(QStringLiteral("select"), id);
        });
    }
}

void ChatView::refreshConversation()
{
    const auto messages = m_window.panel().value(QStringLiteral("messages")).toArray();
    const bool busy = m_window.busy();
    if (messages.isEmpty() && !busy) {
        m_conversation->setCurrentIndex(m_window.panel().isEmpty() ? 0 : 1);
        m_welcomeAvatar->setAppearance(m_window.appearance());
        m_welcomeTitle->setText(QStringLiteral("Say hi to ") + m_window.name());
        m_welcomeText->setText(m_window.greeting().isEmpty()
                ? QStringLiteral("Ask me anything, or give me something to do on this computer.")
                : m_window.greeting());
        for (auto *chip : m_chips)
            chip->setEnabled(!busy && m_window.reviewId().isEmpty());
        return;
    }
    m_conversation->setCurrentIndex(2);
    if (messages != m_shownMessages || busy != m_shownBusy || m_shownAppearance != m_window.appearance())
        rebuildMessages(messages, busy);
}

void ChatView::rebuildMessages(const QJsonArray &messages, bool busy)
{
    m_shownMessages = messages;
    m_shownBusy = busy;
    m_shownAppearance = m_window.appearance();
    while (m_listLayout->count() > 1) {
        auto *item = m_listLayout->takeAt(1);
        delete item->widget();
        delete item;
    }
    for (const auto &entry : messages) {
        const auto message = entry.toObject();
        m_listLayout->addWidget(messageRow(
            message.value(QStringLiteral("who")).toString(), message.value(QStringLiteral("text")).toString()));
    }
    if (busy)
        m_listLayout->addWidget(typingRow());
}

QWidget *ChatView::messageRow(const QString &who, const QString &text)
{
    auto *row = new QWidget(m_list);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    const bool mine = who == QLatin1String("You");
    auto *bubble = label(text, row);
    bubble->setObjectName(mine ? QStringLiteral("mine") : QStringLiteral("theirs"));
    bubble->setWordWrap(true);
    bubble->setMaximumWidth(kBubbleWidth);
    bubble->setTextInteractionFlags(Qt::TextSelectableByMouse);
    bubble->setAccessibleName(who + QStringLiteral(": ") + text);
    if (mine) {
        layout->addStretch(1);
        layout->addWidget(bubble);
    } else {
        auto *avatar = new SpriteDisc(26, row);
        avatar->setAppearance(m_window.appearance());
        layout->addWidget(avatar, 0, Qt::AlignBottom);
        layout->addWidget(bubble);
        layout->addStretch(1);
    }
    return row;
}

QWidget *ChatView::typingRow()
{
    auto *row = new QWidget(m_list);
    row->setObjectName(QStringLiteral("typingRow"));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto *avatar = new SpriteDisc(26, row);
    avatar->setAppearance(m_window.appearance());
    layout->addWidget(avatar, 0, Qt::AlignBottom);
    auto *bubble = new QWidget(row);
    bubble->setObjectName(QStringLiteral("typing"));
    bubble->setAttribute(Qt::WA_StyledBackground);
    auto *inner = new QHBoxLayout(bubble);
    inner->setContentsMargins(12, 10, 12, 10);
    inner->addWidget(new TypingDots(m_window.animation().still(), bubble));
    layout->addWidget(bubble);
    layout->addStretch(1);
    return row;
}

void ChatView::refreshComposer()
{
    const bool busy = m_window.busy();
    const bool calling = m_window.calling();
    const bool muted = m_window.panel().value(QStringLiteral("muted")) == QJsonValue(true);
    m_call->setText(calling ? QStringLiteral("✆") : QStringLiteral("🎙"));
    m_call->setToolTip(calling ? QStringLiteral("End call") : QStringLiteral("Voice call"));
    m_call->setAccessibleName(m_call->toolTip());
    m_call->setStyleSheet(calling ? QStringLiteral("background: #F87171;") : QString());
    m_call->setEnabled(calling || !busy);
    m_mute->setVisible(calling);
    m_mute->setText(muted ? QStringLiteral("🔇") : QStringLiteral("🔈"));
    m_mute->setToolTip(muted ? QStringLiteral("Unmute") : QStringLiteral("Mute"));
    m_mute->setAccessibleName(m_mute->toolTip());
    m_composer->setPlaceholderText(QStringLiteral("Message ") + m_window.name());
    m_composer->setEnabled(!m_window.panel().isEmpty());
    m_send->setText(busy ? QStringLiteral("■") : QStringLiteral("↑"));
    m_send->setToolTip(busy ? QStringLiteral("Stop") : QStringLiteral("Send"));
    m_send->setAccessibleName(m_send->toolTip());
    m_send->setStyleSheet(busy ? QStringLiteral("background: #3A3F66;") : QStringLiteral("background: #4B57E8;"));
}

QString ChatView::composerText() const
{
    return m_composer->toPlainText();
}

void ChatView::setComposerText(const QString &text)
{
    m_composer->setPlainText(text);
}

bool ChatView::atEnd() const
{
    const auto *bar = m_scroll->verticalScrollBar();
    return m_shownMessages.isEmpty() || bar->maximum() - bar->value() < 60;
}

void ChatView::scrollToEndSoon()
{
    QTimer::singleShot(30, m_scroll, [bar = m_scroll->verticalScrollBar()] { bar->setValue(bar->maximum()); });
}
