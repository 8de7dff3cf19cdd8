#pragma once

#include "platform/notifier.h"

#include <QList>

// Records notifications; a test clicks one with click(i).
class FakeNotifier final : public Notifier {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FakeNotifier)

public:
    struct Shown {
        QString title;
        QString body;
        std::function<void()> onClick;
    };

    FakeNotifier() = default;
    bool initialize(const QString &appName) override
    {
        m_appName = appName;
        return true;
    }
    void show(const QString &title, const QString &body, std::function<void()> onClick) override
    {
        m_shown.append({title, body, std::move(onClick)});
    }
    void click(int index) const
    {
        if (m_shown.value(index).onClick)
            m_shown[index].onClick();
    }
    const QList<Shown> &shown() const { return m_shown; }
    QString appName() const { return m_appName; }

private:
    QList<Shown> m_shown;
    QString m_appName;
};
