#pragma once

#include "platform/system_identity.h"

#include <QJsonObject>
#include <QString>

#include <optional>

// The native values the bridge script is filled with on each finished load.
struct BridgeValues {
    bool isDesktop = false;
    QString version;
    // The current page token; only a top-level document on the web app origin that
    // has one gets the computer members.
    std::optional<QString> pageToken;
    // The web app origin as the page's location.origin writes it
    // (AppConfig::webOriginText()).
    QString webOrigin;
    QJsonObject copilotState;
    QString platform = QString::fromLatin1(platformName());
};

// The script that defines window.olvaDesktop, run in the page's main world after every
// finished load (also loads finished inside an existing document). Every native value
// is inserted as a JSON literal.
QString bridgeScript(const BridgeValues &values);

// The channel contract between the page and the web host:
// - the host registers one object named "OlvaNative" on a QWebChannel for the main
//   world; its only invokable member is the slot postMessage(QString), one JSON text
//   per page message;
// - at DocumentCreation, in the main world, the host injects the content of
//   qrc:///qtwebchannel/qwebchannel.js followed by this script. It defines
//   window.OlvaNative.postMessage(text), which queues texts until the channel has
//   connected and then passes them, in order, to the native slot.
QString documentCreationScript();
