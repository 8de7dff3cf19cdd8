#include "dev_people.h"

QJsonObject DevPerson::toJson() const
{
    return {{QStringLiteral("id"), id}, {QStringLiteral("name"), name},
            {QStringLiteral("appearance"), appearance}, {QStringLiteral("greeting"), greeting}};
}

const QList<DevPerson> &devPeople()
{
    static const QList<DevPerson> people{
        {QStringLiteral("dp_nova"), QStringLiteral("Nova Reyes"), 3, QStringLiteral("Ready when you are.")},
        {QStringLiteral("dp_milo"), QStringLiteral("Milo Chen"), 7, QStringLiteral("Shipping it!")},
        {QStringLiteral("dp_iris"), QStringLiteral("Iris Okafor"), 12, QStringLiteral("Let me check.")},
        {QStringLiteral("dp_theo"), QStringLiteral("Theo Lindqvist"), 18, QStringLiteral("On it.")},
        {QStringLiteral("dp_sana"), QStringLiteral("Sana Mirza"), 25, QStringLiteral("Hi there!")},
        {QStringLiteral("dp_jules"), QStringLiteral("Jules Moreau"), 31, QStringLiteral("Coffee first.")},
        {QStringLiteral("dp_kai"), QStringLiteral("Kai Nakamura"), 43, QStringLiteral("Tests are green.")},
    };
    return people;
}
