#pragma once

#include <QColor>
#include <QWidget>

// A person's avatar: the figure (face 0) at 82 % of a dark disc, with an optional
// status dot at its bottom-right.
class SpriteDisc final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SpriteDisc)

public:
    SpriteDisc(int diameter, QWidget *parent = nullptr);

    void setAppearance(int appearance);
    // An invalid colour hides the dot.
    void setStatus(const QColor &colour);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_diameter;
    int m_appearance = 0;
    QColor m_status;
};
