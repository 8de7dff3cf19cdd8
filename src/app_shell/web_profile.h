#pragma once

class QObject;
class QString;
class QWebEngineProfile;

// The one named, persistent profile of the web view: cookies and storage survive
// restarts (Qt's default profile is off the record). The user agent gets
// " OlvaApp/<version> (<platform>)" appended.
QWebEngineProfile *createWebProfile(const QString &version, QObject *parent);
