#pragma once

#include "platform/notifier.h"

// Placeholder until the org.freedesktop.Notifications client lands: shows nothing.
class FreedesktopNotifier final : public Notifier {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FreedesktopNotifier)

public:
    FreedesktopNotifier() = default;
    bool initialize(const QString &) override { return false; }
    void show(const QString &, const QString &, std::function<void()>) override {}
};
