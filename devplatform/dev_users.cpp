#include "dev_users.h"

QJsonObject DevUser::toJson() const
{
    return {{QStringLiteral("id"), id}, {QStringLiteral("name"), name},
            {QStringLiteral("email"), login + QStringLiteral("@dev.olva.test")}};
}

const QList<DevUser> &devUsers()
{
    static const QList<DevUser> users{
        {QStringLiteral("ada"), 1, QStringLiteral("Ada Lovelace"), QStringLiteral("org_dev")},
        {QStringLiteral("grace"), 2, QStringLiteral("Grace Hopper"), QStringLiteral("org_dev")},
        {QStringLiteral("solo"), 3, QStringLiteral("Sam Solo"), QString()},
    };
    return users;
}

const DevUser *findDevUser(QStringView login)
{
    for (const auto &user : devUsers()) {
        if (user.login == login)
            return &user;
    }
    return nullptr;
}

const DevUser &defaultDevUser()
{
    return devUsers().front();
}
