#pragma once

#include <QWidget>

// Shown over the web view while the user signs in in the system browser.
class SignInNotice final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SignInNotice)

public:
    explicit SignInNotice(QWidget *parent = nullptr);

Q_SIGNALS:
    void cancelRequested();
};
