#include "app_shell/update_banner.h"

#include "theme/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

UpdateBanner::UpdateBanner(QWidget *parent)
    : QWidget(parent)
{
    m_text = new QLabel(this);
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    m_text->setStyleSheet(QStringLiteral("color: #EEF0FF;"));
    m_later = new QPushButton(QStringLiteral("Later"), this);
    m_later->setObjectName(QStringLiteral("text"));
    m_action = new QPushButton(this);
    m_action->setObjectName(QStringLiteral("filled"));
    for (auto *button : { m_later, m_action })
        button->setCursor(Qt::PointingHandCursor);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 10, 12, 10);
    layout->addWidget(m_text, 1);
    layout->addWidget(m_later);
    layout->addWidget(m_action);
    connect(m_later, &QPushButton::clicked, this, &QWidget::hide);
    connect(m_action, &QPushButton::clicked, this, [this] {
        hide();
        if (auto run = m_run)
            run();
    });
    hide();
}

void UpdateBanner::showBanner(const QString &text, const QString &actionLabel, std::function<void()> action)
{
    hide();
    m_text->setText(text);
    m_action->setText(actionLabel);
    m_run = std::move(action);
    show();
    raise();
}

QString UpdateBanner::text() const
{
    return m_text->text();
}

void UpdateBanner::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), QColor(0x15, 0x19, 0x35));
}
