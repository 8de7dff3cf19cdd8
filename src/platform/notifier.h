#pragma once

#include <QObject>
#include <QString>

#include <functional>

// Local desktop notifications with a click. A missing notification service leaves
// notifications silently absent.
class Notifier : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    // False when no notification service can be reached.
    virtual bool initialize(const QString &appName) = 0;
    // Title and body are plain text. `onClick` runs when the user clicks it.
    virtual void show(const QString &title, const QString &body, std::function<void()> onClick) = 0;
};
