#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

// The strip at the top of the page that tells about a new build: its text, "Later"
// (hides it) and an action button (hides it, then runs the action).
class UpdateBanner final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(UpdateBanner)

public:
    explicit UpdateBanner(QWidget *parent = nullptr);

    // Replaces whatever the banner showed.
    void showBanner(const QString &text, const QString &actionLabel, std::function<void()> action);

    QString text() const;
    QPushButton *laterButton() const { return m_later; }
    QPushButton *actionButton() const { return m_action; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_text;
    QPushButton *m_later;
    QPushButton *m_action;
    std::function<void()> m_run;
};
