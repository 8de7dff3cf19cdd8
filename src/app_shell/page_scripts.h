#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

// Small scripts that native code runs in the page: replies, page events, state pushes
// and requests. Every value is inserted as a JSON literal, so nothing from a reply can
// change what the script does. `webOrigin` is the text a page's location.origin has
// on the web app origin (AppConfig::webOriginText()).
namespace PageScripts {

// `value` as a JavaScript literal (JSON with U+2028 and U+2029 escaped).
QString jsonLiteral(const QJsonValue &value);

// Calls window.olvaDesktop[function](page, {"id": id, ...result}) if the page is still
// on the web app origin and has that function.
QString reply(const QString &webOrigin, const QString &function, const QString &page, const QString &id,
    const QJsonObject &result);
// The same call with the pieces of `text`, joined, under `textKey` in the detail (last, and
// winning over a result entry of that name but not over "id"), written straight over
// `script` in the room it has.
void writeReply(QString &script, const QString &webOrigin, const QString &function, const QString &page,
    const QString &id, const QJsonObject &result, QStringView textKey, const QStringList &text);

// Raises the DOM custom event `name` with `detail` if the page is on the web app origin.
QString pageEvent(const QString &webOrigin, const QString &name, const QJsonObject &detail);

// "olva:voice" with {"pressed": pressed}, under the same origin guard as page events.
QString voiceEvent(const QString &webOrigin, bool pressed);

// Sets window.olvaDesktop.copilot.state and raises "olva:copilot-state" with it, on the
// web app origin and only where the bridge has Copilot.
QString copilotState(const QString &webOrigin, const QJsonObject &state);

// Native-to-page requests, answered by the messages "copilot-credentials" and
// "environment-scope" carrying `id`.
QString credentialsRequest(const QString &id);
QString environmentScopeRequest(const QString &id, bool includePeople);

} // namespace PageScripts
