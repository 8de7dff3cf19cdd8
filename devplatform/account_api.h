#pragma once

class DevServer;
class Sessions;
struct DevSettings;

// "/api/auth/me", "/api/org/active", "/api/config", "/api/agents", and the dev
// sign-in and sign-out that start and end a session.
void installAccountApi(DevServer &server, Sessions &sessions, const DevSettings &settings);
