#pragma once

class DevServer;
class LiveGateway;
class MeetingApi;

// Routes on the app origin that steer the live gateway and read back what the gateway
// and the meeting API received (for tests and the lab page):
//   /api/dev/copilot/drop            close every live connection
//   /api/dev/copilot/refuse?ms=N     close the gateway's port for N ms
//   /api/dev/copilot/say?text=T&ch=C a final transcript line to every connection
//   /api/dev/copilot/error?code=C&message=M
//   /api/dev/copilot/policy          POST: the policy sent with "ready"
//   /api/dev/copilot/report          {"sessions": [...], "meetings": [...]}
void installCopilotControl(DevServer &server, LiveGateway &gateway, MeetingApi &meetings);
