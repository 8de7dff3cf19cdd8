#pragma once

class DevServer;
class Sessions;
struct DevSettings;

// The web app's own pages: "/home", "/login" and the bridge lab "/lab".
void installAppPages(DevServer &server, const Sessions &sessions, const DevSettings &settings);
// Pages that exercise the host: "/frame", "/workers/team", "/new-window", "/microphone".
void installFixturePages(DevServer &server, const DevSettings &settings);
// The foreign origin's pages: "/foreign" and "/microphone".
void installSecondOriginPages(DevServer &server, const DevSettings &settings);
