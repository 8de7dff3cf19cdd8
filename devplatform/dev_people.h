#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

// The digital people of the dev workspace, in the order "/api/agents" pages them.
struct DevPerson {
    QString id;
    QString name;
    int appearance = 0;
    QString greeting;

    QJsonObject toJson() const;
};

const QList<DevPerson> &devPeople();
