#pragma once

#include <QWidget>

// Covers the web view after a failed load; "Try again" asks for a reload.
class OfflineView final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OfflineView)

public:
    explicit OfflineView(QWidget *parent = nullptr);

Q_SIGNALS:
    void retryRequested();
};
