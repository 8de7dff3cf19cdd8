#include "app_shell/notice_card.h"

#include "theme/product_mark.h"
#include "theme/theme.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QLabel *plainLabel(const QString &text, const char *style, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(style));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    return label;
}
} // namespace

NoticeCard::NoticeCard(int markSize, const QString &title, const QString &body, const QString &button,
                       ButtonStyle style, qreal backgroundOpacity, QWidget *parent)
    : QWidget(parent), m_backgroundOpacity(backgroundOpacity)
{
    auto *outer = new QVBoxLayout(this);
    auto *card = new QWidget(this);
    card->setFixedWidth(360);
    outer->addStretch();
    outer->addWidget(card, 0, Qt::AlignHCenter);
    outer->addStretch();

    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(32, 32, 32, 32);
    layout->setSpacing(0);
    auto *mark = new QLabel(card);
    mark->setPixmap(productMark(markSize, devicePixelRatioF()));
    mark->setFixedSize(markSize, markSize);
    layout->addWidget(mark, 0, Qt::AlignHCenter);
    layout->addSpacing(20);
    layout->addWidget(plainLabel(title, "title", card));
    layout->addSpacing(8);
    layout->addWidget(plainLabel(body, "body", card));
    layout->addSpacing(24);
    m_button = new QPushButton(button, card);
    m_button->setObjectName(style == ButtonStyle::Filled ? QStringLiteral("filled") : QStringLiteral("text"));
    m_button->setCursor(Qt::PointingHandCursor);
    layout->addWidget(m_button, 0, Qt::AlignHCenter);
}

void NoticeCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QColor background = OlvaColors::background;
    background.setAlphaF(m_backgroundOpacity);
    painter.fillRect(rect(), background);
}
