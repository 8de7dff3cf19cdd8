#pragma once

#include <QWidget>

// The 2-pixel load progress along the top edge of the web view.
class ProgressLine final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ProgressLine)

public:
    static constexpr int kHeight = 2;
    explicit ProgressLine(QWidget *parent = nullptr);
    void setProgress(int percent);
    int progress() const { return m_progress; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_progress = 0;
};
