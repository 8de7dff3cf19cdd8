#pragma once

#include <QWidget>

class QPushButton;

// A centred card of at most 360 pixels: the product mark, a title, a body text and one
// button, over the page background at the given opacity.
class NoticeCard : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NoticeCard)

public:
    enum class ButtonStyle { Filled, Text };
    NoticeCard(int markSize, const QString &title, const QString &body, const QString &button, ButtonStyle style,
               qreal backgroundOpacity, QWidget *parent = nullptr);

    QPushButton *button() const { return m_button; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPushButton *m_button;
    qreal m_backgroundOpacity;
};
