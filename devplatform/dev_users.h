#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

// The accounts one can sign in with; an empty org id is a personal workspace.
struct DevUser {
    QString login;
    int id = 0;
    QString name;
    QString orgId;

    QJsonObject toJson() const;
};

const QList<DevUser> &devUsers();
const DevUser *findDevUser(QStringView login);
// Who a browser is signed in as when it starts the app handoff without a session.
const DevUser &defaultDevUser();
