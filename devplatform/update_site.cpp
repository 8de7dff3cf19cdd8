#include "update_site.h"

#include "dev_server.h"
#include "http_replies.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QHttpServerRequest>
#include <QJsonObject>
#include <QPointer>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>

#include <memory>

namespace {
constexpr qsizetype kSlowSlice = 4096;
constexpr int kSlowPauseMs = 2000;

struct Faults {
    bool wrongChecksum = false;
    bool noLength = false;
    bool slow = false;
    bool error500 = false;
    bool fileError500 = false;

    static Faults parse(const QUrlQuery &query)
    {
        return { query.queryItemValue(QStringLiteral("checksum")) == u"wrong",
            query.queryItemValue(QStringLiteral("length")) == u"none",
            query.queryItemValue(QStringLiteral("slow")) == u"1",
            query.queryItemValue(QStringLiteral("status")) == u"500",
            query.queryItemValue(QStringLiteral("file-status")) == u"500" };
    }
};

struct Build {
    QString platform;
    QString version;
    QString name;
};

std::optional<Build> buildOf(const QString &name)
{
    static const QRegularExpression macBuild(QStringLiteral("^Olva-(\\d+(?:\\.\\d+)*)\\.dmg$"));
    static const QRegularExpression linuxBuild(
        QStringLiteral("^olva-desktop-(\\d+(?:\\.\\d+)*)-linux-[A-Za-z0-9_]+\\.tar\\.gz$"));
    if (const auto match = macBuild.match(name); match.hasMatch())
        return Build { QStringLiteral("mac"), match.captured(1), name };
    if (const auto match = linuxBuild.match(name); match.hasMatch())
        return Build { QStringLiteral("linux"), match.captured(1), name };
    return std::nullopt;
}

QList<int> numberOf(const QString &version)
{
    QList<int> numbers;
    for (const auto &piece : version.split(u'.'))
        numbers << piece.toInt();
    return numbers;
}

QJsonObject manifestOf(const QString &folder, const Faults &faults)
{
    QList<Build> builds;
    for (const auto &name : QDir(folder).entryList(QDir::Files)) {
        if (const auto build = buildOf(name))
            builds << *build;
    }
    QString newest = QStringLiteral("0.0.0");
    for (const auto &build : std::as_const(builds)) {
        if (numberOf(build.version) > numberOf(newest))
            newest = build.version;
    }
    QJsonObject files;
    for (const auto &build : std::as_const(builds)) {
        QFile file(QDir(folder).filePath(build.name));
        if (build.version != newest || !file.open(QIODevice::ReadOnly))
            continue;
        const auto bytes = file.readAll();
        auto sha = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
        if (faults.wrongChecksum)
            sha[0] = char(sha[0] ^ 0xff);
        files.insert(build.platform,
            QJsonObject { { QStringLiteral("name"), build.name },
                { QStringLiteral("sha256"), QString::fromLatin1(sha.toHex()) },
                { QStringLiteral("bytes"), double(bytes.size()) } });
    }
    return { { QStringLiteral("version"), newest }, { QStringLiteral("files"), files } };
}

// Sends the rest of `body` a slice at a time, then closes.
void trickle(QPointer<QTcpSocket> socket, std::shared_ptr<QByteArray> body, qsizetype from)
{
    if (!socket)
        return;
    socket->write(body->mid(from, kSlowSlice));
    if (from + kSlowSlice >= body->size()) {
        socket->disconnectFromHost();
        return;
    }
    QTimer::singleShot(kSlowPauseMs, socket, [socket, body, from] { trickle(socket, body, from + kSlowSlice); });
}

void sendFile(QTcpSocket *socket, const QByteArray &body, const Faults &faults)
{
    QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nCache-Control: no-store\r\n"
                      "Connection: close\r\n";
    if (!faults.noLength)
        head += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    socket->write(head + "\r\n");
    if (faults.slow) {
        trickle(socket, std::make_shared<QByteArray>(body), 0);
        return;
    }
    socket->write(body);
    socket->disconnectFromHost();
}

void sendPlain(QTcpSocket *socket, const QByteArray &status)
{
    socket->write(
        "HTTP/1.1 " + status + "\r\nContent-Type: text/plain\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    socket->disconnectFromHost();
}
} // namespace

void installUpdateSite(DevServer &server, const QString &buildsFolder, const QString &faultsText)
{
    auto faults = std::make_shared<Faults>(Faults::parse(QUrlQuery(faultsText)));
    server.route(QStringLiteral("/dev/update-faults"), [faults](const QHttpServerRequest &request) {
        *faults = Faults::parse(QUrlQuery(request.url()));
        return QHttpServerResponse(QHttpServerResponse::StatusCode::NoContent);
    });
    server.route(QStringLiteral("/downloads/app/latest.json"), [faults, buildsFolder](const QHttpServerRequest &) {
        if (faults->error500)
            return reply::error(reply::Status::InternalServerError, QStringLiteral("update site failure"));
        return reply::json(manifestOf(buildsFolder, *faults));
    });
    // Where a copy that cannot update itself sends the user.
    server.route(QStringLiteral("/download"), [buildsFolder](const QHttpServerRequest &) {
        QByteArray links;
        for (const auto &name : buildsFolder.isEmpty() ? QStringList() : QDir(buildsFolder).entryList(QDir::Files)) {
            if (buildOf(name))
                links += "<li><a href=\"/downloads/app/" + name.toHtmlEscaped().toUtf8() + "\">"
                    + name.toHtmlEscaped().toUtf8() + "</a></li>";
        }
        return reply::html("<!doctype html><title>Download Olva</title><h1>Download Olva</h1><ul>" + links + "</ul>");
    });
    server.routeBelow(QStringLiteral("/downloads/app/"),
        [faults, buildsFolder](const QHttpServerRequest &request, QTcpSocket *socket) {
            const auto name = request.url().path().mid(QStringLiteral("/downloads/app/").size());
            QFile file(QDir(buildsFolder).filePath(name));
            if (faults->error500 || faults->fileError500)
                return sendPlain(socket, "500 Internal Server Error");
            if (buildsFolder.isEmpty() || !buildOf(name) || !file.open(QIODevice::ReadOnly))
                return sendPlain(socket, "404 Not Found");
            sendFile(socket, file.readAll(), *faults);
        });
}
