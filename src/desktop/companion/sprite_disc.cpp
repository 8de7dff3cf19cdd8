#include "desktop/companion/sprite_disc.h"

#include "desktop/companion/sprite_cell.h"

#include <QPainter>

SpriteDisc::SpriteDisc(int diameter, QWidget *parent)
    : QWidget(parent)
    , m_diameter(diameter)
{
    setFixedSize(diameter, diameter);
}

void SpriteDisc::setAppearance(int appearance)
{
    if (m_appearance == appearance)
        return;
    m_appearance = appearance;
    update();
}

void SpriteDisc::setStatus(const QColor &colour)
{
    if (m_status == colour)
        return;
    m_status = colour;
    update();
}

void SpriteDisc::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x2A, 0x2F, 0x55));
    painter.drawEllipse(rect());
    const double figure = m_diameter * 0.82;
    const double inset = (m_diameter - figure) / 2;
    companion_sprite::draw(painter, QRectF(inset, inset, figure, figure), m_appearance, 0);
    if (!m_status.isValid())
        return;
    const double dot = 11;
    painter.setBrush(m_status);
    painter.setPen(QPen(QColor(0x15, 0x19, 0x35), 2));
    painter.drawEllipse(QRectF(m_diameter - dot, m_diameter - dot, dot - 1, dot - 1));
}
