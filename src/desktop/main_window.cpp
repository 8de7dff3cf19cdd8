#include "desktop/main_window.h"

#include "theme/theme.h"

#include <QCloseEvent>
#include <QVBoxLayout>

MainWindow::MainWindow(QWidget *parent)
    : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Olva"));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, OlvaColors::background);
    setPalette(palette);
    setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

void MainWindow::setContent(QWidget *content)
{
    layout()->addWidget(content);
    // Laid out and shown at once, so the web view inside makes its surface at the size it
    // keeps, not at a default size first and again when the layout runs.
    layout()->activate();
    content->show();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (m_allowClose) {
        event->accept();
        return;
    }
    event->ignore();
    Q_EMIT closeRequested();
}

void MainWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Q_EMIT resized(size());
}
