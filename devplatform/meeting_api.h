#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

class DevServer;
class QHttpServerRequest;
class QHttpServerResponse;

// The meeting API of the live gateway: "/device-recordings" creates a meeting,
// ".../<id>/segments" adds transcript lines, ".../<id>/finish" ends it. Everything it
// receives is kept so that tests can compare it with what was said.
class MeetingApi final {
public:
    struct Meeting {
        QString id;
        QString title;
        QString orgId;
        QJsonArray segments;
        int saves = 0;
        bool finished = false;
    };

    // `authToken` is the only key accepted in "X-API-Key".
    MeetingApi(DevServer &server, const QString &authToken);
    MeetingApi(const MeetingApi &) = delete;
    MeetingApi &operator=(const MeetingApi &) = delete;

    const QList<Meeting> &meetings() const { return m_meetings; }
    // While offline every request gets 503, as an unreachable service would fail.
    void setOffline(bool offline) { m_offline = offline; }
    QJsonArray toJson() const;

private:
    QHttpServerResponse create(const QHttpServerRequest &request);
    QHttpServerResponse perMeeting(const QHttpServerRequest &request);
    Meeting *find(const QString &id);

    QString m_authToken;
    QList<Meeting> m_meetings;
    bool m_offline = false;
};
