#pragma once

#include <QJsonObject>
#include <QString>

// The organization policy the live gateway sends with "ready". An entry forbids only
// when it is exactly false and forces only when it is exactly true.
class CopilotPolicy final {
public:
    CopilotPolicy() = default;
    explicit CopilotPolicy(QJsonObject entries)
        : m_entries(std::move(entries))
    {
    }

    bool allows(const QString &key) const;
    bool forces(const QString &key) const;
    const QJsonObject &toJson() const { return m_entries; }

private:
    QJsonObject m_entries;
};
