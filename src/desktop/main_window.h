#pragma once

#include <QWidget>

// The top-level window. Its close button does not close it: the shell decides.
class MainWindow final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MainWindow)

public:
    explicit MainWindow(QWidget *parent = nullptr);
    void setContent(QWidget *content);
    // Lifts prevent-close so the next close() really closes.
    void allowClose() { m_allowClose = true; }

Q_SIGNALS:
    void closeRequested();
    void resized(const QSize &size);

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    bool m_allowClose = false;
};
