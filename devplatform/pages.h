#pragma once

#include <QHttpServerResponse>

class DevServer;
class Sessions;
struct DevSettings;

// The web app's own pages: "/home", "/login", the bridge lab "/lab" and the people page
// "/workers/desktop-peoples", where the desktop companion is chosen and chatted with.
void installAppPages(DevServer &server, const Sessions &sessions, const DevSettings &settings);
// Pages that exercise the host: "/frame", "/workers/team", "/new-window", "/microphone",
// "/status" (an answer with an error status) and "/download/notes.txt".
void installFixturePages(DevServer &server, const DevSettings &settings);
// An answer with an error status: the web app's own error page, or no body at all.
QHttpServerResponse statusReply(int code, bool empty);
// The foreign origin's pages: "/foreign" and "/microphone".
void installSecondOriginPages(DevServer &server, const DevSettings &settings);
