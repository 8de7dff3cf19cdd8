#include "app_shell/command_strip.h"

#include "computer/command_review.h"
#include "theme/theme.h"

#include <QApplication>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>

#include <algorithm>

namespace {
constexpr int kSpacing = 12;
constexpr int kButtonGap = 8;

QLabel *plainLabel(QWidget *parent, bool selectable)
{
    auto *label = new QLabel(parent);
    // A command is shown exactly as it will run: never read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    if (selectable)
        label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    return label;
}

QPushButton *button(const QString &text, const char *style, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(style));
    button->setCursor(Qt::PointingHandCursor);
    // Enter alone must never run a command.
    button->setAutoDefault(false);
    button->setDefault(false);
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}
} // namespace

CommandStrip::CommandStrip(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("commandStrip"));
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, OlvaColors::panel);
    colours.setColor(QPalette::WindowText, OlvaColors::text);
    setPalette(colours);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(kSpacing, kSpacing, kSpacing, kSpacing);
    layout->setSpacing(kSpacing);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus);
    // As tall as the text, up to the share of the window the shell allows; then it scrolls.
    scroll->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    m_scroll = scroll;
    scroll->setWidget(buildText());
    scroll->viewport()->setAutoFillBackground(false);
    scroll->widget()->setAutoFillBackground(false);
    layout->addWidget(scroll);
    layout->addWidget(buildButtons());

    m_focusShortcut = new QShortcut(focusKeys(), parentWidget() ? parentWidget() : this);
    m_focusShortcut->setContext(Qt::WindowShortcut);
    connect(m_focusShortcut, &QShortcut::activated, this, &CommandStrip::takeFocus);
    hide();
}

CommandStrip::~CommandStrip() = default;

QWidget *CommandStrip::buildText()
{
    auto *text = new QWidget(this);
    auto *layout = new QVBoxLayout(text);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kButtonGap);
    m_title = plainLabel(text, false);
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    m_directory = plainLabel(text, true);
    m_reason = plainLabel(text, false);
    m_command = plainLabel(text, true);
    m_command->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    for (auto *label : { m_title, m_directory, m_reason, m_command })
        layout->addWidget(label);
    return text;
}

QWidget *CommandStrip::buildButtons()
{
    auto *row = new QWidget(this);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kButtonGap);
    m_hint = plainLabel(row, false);
    m_hint->setText(
        tr("%1 to answer from the keyboard, Esc declines").arg(focusKeys().toString(QKeySequence::NativeText)));
    m_hint->setWordWrap(false);
    QPalette hintColours = m_hint->palette();
    hintColours.setColor(QPalette::WindowText, OlvaColors::secondaryText);
    m_hint->setPalette(hintColours);
    layout->addWidget(m_hint);
    layout->addStretch();
    m_decline = button(QStringLiteral("Decline"), "text", row);
    m_run = button(QStringLiteral("Run once and share output"), "filled", row);
    m_stop = button(QStringLiteral("Stop command"), "text", row);
    for (auto *each : { m_decline, m_run, m_stop })
        layout->addWidget(each);
    connect(m_decline, &QPushButton::clicked, this, [this] { decide(false); });
    connect(m_run, &QPushButton::clicked, this, [this] { decide(true); });
    connect(m_stop, &QPushButton::clicked, this, &CommandStrip::stop);
    return row;
}

void CommandStrip::showReview(std::shared_ptr<CommandReview> review)
{
    m_review = std::move(review);
    refresh();
    // Shown, never focused: the user may be typing in the page right now.
    show();
}

void CommandStrip::reviewRunning(const CommandReview &review)
{
    if (m_review.get() == &review)
        refresh();
}

void CommandStrip::hideReview(const CommandReview &review)
{
    if (m_review.get() != &review)
        return;
    m_review.reset();
    hide();
}

void CommandStrip::refresh()
{
    if (!m_review)
        return;
    const bool running = m_review->running();
    m_title->setText(m_review->worker() + QStringLiteral(" · ")
        + (running ? QStringLiteral("Running") : QStringLiteral("Review command")));
    m_directory->setText(QStringLiteral("Working directory: ") + m_review->directory());
    m_reason->setText(m_review->reason());
    m_reason->setVisible(!m_review->reason().isEmpty());
    m_command->setText(m_review->text());
    const bool focused = isAncestorOf(QApplication::focusWidget());
    m_decline->setVisible(!running);
    m_run->setVisible(!running);
    m_stop->setVisible(running);
    m_hint->setVisible(!running);
    fitText();
    // The focus was on a button that just went away: keep it in the strip.
    if (focused && running)
        m_stop->setFocus(Qt::OtherFocusReason);
}

void CommandStrip::fitText()
{
    auto *text = m_scroll->widget();
    // Before the first layout the viewport has no width yet; the strip's own does.
    const int width = std::max(m_scroll->viewport()->width(), this->width() - 2 * kSpacing);
    const int height = text->hasHeightForWidth() ? text->heightForWidth(width) : text->sizeHint().height();
    m_scroll->setMaximumHeight(height + 2 * m_scroll->frameWidth());
}

void CommandStrip::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    if (m_review)
        fitText();
}

void CommandStrip::decide(bool allow)
{
    if (m_review && !m_review->running())
        m_review->decide(allow);
}

void CommandStrip::stop()
{
    if (m_review && m_review->running())
        m_review->stop();
}

void CommandStrip::takeFocus()
{
    if (isVisible() && m_review)
        (m_review->running() ? m_stop : m_decline)->setFocus(Qt::ShortcutFocusReason);
}

void CommandStrip::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && m_review && !m_review->running()) {
        decide(false);
        return;
    }
    QFrame::keyPressEvent(event);
}
