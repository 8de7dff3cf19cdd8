#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

// What the page side of the companion asks of the desktop shell, which decides the
// person shown and talks to the companion window.
class CompanionShell {
public:
    virtual ~CompanionShell() = default;

    // The page reports the workspace it shows ("" while a page loads).
    virtual QCoro::Task<bool> syncCompanion(QString scope) = 0;
    // The page chose a person for the companion, or none with an empty id.
    virtual QCoro::Task<bool> chooseCompanion(QString scope, QString id, QString name, int appearance) = 0;
    // [scope, person id, name, appearance] of the person shown in the current workspace.
    virtual std::optional<QStringList> currentCompanion() const = 0;
    virtual QCoro::Task<> updatePersonPanel(QJsonObject panel) = 0;
    virtual void showPersonReview(const QString &personId, const QString &requestId, const QString &text) = 0;
    virtual void showWindow() = 0;
    // The computer settings of one person, alone.
    virtual void openPersonEnvironment(const QString &personId) = 0;
};
