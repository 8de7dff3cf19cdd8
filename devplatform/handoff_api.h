#pragma once

class DevServer;
class HandoffCodes;
class Sessions;

// "/api/app-auth/start" (browser side: ends at the "olva://auth/callback" link) and
// "/api/app-auth/exchange" (web view side: signs in and goes on to "/home").
void installHandoffApi(DevServer &server, HandoffCodes &codes, Sessions &sessions);
