#include "app_shell/progress_line.h"

#include "theme/theme.h"

#include <QPainter>

ProgressLine::ProgressLine(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedHeight(kHeight);
}

void ProgressLine::setProgress(int percent)
{
    m_progress = std::clamp(percent, 0, 100);
    update();
}

void ProgressLine::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(QRect(0, 0, width() * m_progress / 100, height()), OlvaColors::accent);
}
