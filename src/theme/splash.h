#pragma once

#include <QWidget>

// The start-up cover: the product mark centred on the page background.
class Splash final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Splash)

public:
    explicit Splash(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
