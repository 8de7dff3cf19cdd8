// olva-devplatform: a stand-in for the platform's servers on 127.0.0.1, for running
// and testing the client without the real platform.
//   olva-devplatform [--port N] [--second-port N] [--gateway-port N] [--auth-token TEXT]
//                    [--home-status N [--home-empty]]
//                    [--update-builds DIR] [--update-faults checksum=wrong&length=none&slow=1&status=500]
// Prints "gateway http://127.0.0.1:<port>", "second http://127.0.0.1:<port>" and
// "listening http://127.0.0.1:<port>" once ready, then one line per request ("GET /home";
// "second GET /foreign" on the second origin, "gateway POST /device-recordings" on the
// live gateway's).
#include "account_api.h"
#include "copilot_control.h"
#include "dev_server.h"
#include "dev_settings.h"
#include "handoff_api.h"
#include "handoff_codes.h"
#include "live_gateway.h"
#include "load_beacon.h"
#include "meeting_api.h"
#include "page_template.h"
#include "pages.h"
#include "sessions.h"
#include "update_site.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>
#include <optional>

namespace {
constexpr quint16 kDefaultPort = 8787;

struct Options {
    quint16 port = kDefaultPort;
    std::optional<quint16> secondPort;
    QString authToken;
    int homeStatus = 0;
    bool homeEmpty = false;
    QString updateBuilds;
    QString updateFaults;
    std::optional<quint16> gatewayPort;
};

Options parseOptions(const QCoreApplication &app)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Stand-in for the Olva platform's servers on 127.0.0.1"));
    parser.addHelpOption();
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Port of the web app (0: any free port)."),
                                  QStringLiteral("N"), QString::number(kDefaultPort));
    const QCommandLineOption secondPort(QStringLiteral("second-port"),
                                        QStringLiteral("Port of the foreign origin (default: port + 1, or any free one with --port 0)."),
                                        QStringLiteral("N"));
    const QCommandLineOption authToken(QStringLiteral("auth-token"), QStringLiteral("Key that /api/config hands to the page."),
                                       QStringLiteral("TEXT"), QStringLiteral("olva-dev-token"));
    const QCommandLineOption homeStatus(QStringLiteral("home-status"),
                                        QStringLiteral("Answer \"/home\" with this error status (400-599)."),
                                        QStringLiteral("N"));
    const QCommandLineOption homeEmpty(QStringLiteral("home-empty"),
                                       QStringLiteral("With --home-status: answer without a body."));
    const QCommandLineOption updateBuilds(QStringLiteral("update-builds"),
                                          QStringLiteral("Folder of test builds the update site offers."), QStringLiteral("DIR"));
    const QCommandLineOption updateFaults(QStringLiteral("update-faults"),
                                          QStringLiteral("Faults of the update site, as a query (checksum=wrong&length=none&slow=1&status=500)."),
                                          QStringLiteral("QUERY"));
    const QCommandLineOption gatewayPort(QStringLiteral("gateway-port"),
                                         QStringLiteral("Port of the live gateway and meeting API (default: port + 2, or any free one with --port 0)."),
                                         QStringLiteral("N"));
    parser.addOptions({port, secondPort, gatewayPort, authToken, homeStatus, homeEmpty, updateBuilds, updateFaults});
    parser.process(app);
    Options options{parser.value(port).toUShort(), std::nullopt, parser.value(authToken),
                    parser.value(homeStatus).toInt(), parser.isSet(homeEmpty),
                    parser.value(updateBuilds), parser.value(updateFaults)};
    if (parser.isSet(secondPort))
        options.secondPort = parser.value(secondPort).toUShort();
    if (parser.isSet(gatewayPort))
        options.gatewayPort = parser.value(gatewayPort).toUShort();
    return options;
}

quint16 defaultSecondPort(quint16 port)
{
    return port == 0 || port == 65535 ? 0 : port + 1;
}

quint16 defaultGatewayPort(quint16 port)
{
    return port == 0 || port >= 65534 ? 0 : port + 2;
}

bool listenOn(DevServer &server, quint16 port, quint16 &listening)
{
    listening = server.listenOnLoopback(port);
    if (listening == 0)
        std::fprintf(stderr, "olva-devplatform: cannot listen on 127.0.0.1:%d\n", port);
    return listening != 0;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const auto options = parseOptions(app);

    DevSettings settings{0, 0, options.authToken, options.homeStatus, options.homeEmpty};
    Sessions sessions;
    HandoffCodes handoffCodes;

    DevServer appOrigin;
    installStaticFiles(appOrigin);
    installAppPages(appOrigin, sessions, settings);
    installLoadBeacon(appOrigin);
    installFixturePages(appOrigin, settings);
    installAccountApi(appOrigin, sessions, settings);
    installHandoffApi(appOrigin, handoffCodes, sessions);
    installUpdateSite(appOrigin, options.updateBuilds, options.updateFaults);

    DevServer secondOrigin(QStringLiteral("second "));
    installStaticFiles(secondOrigin);
    installSecondOriginPages(secondOrigin, settings);

    DevServer gatewayOrigin(QStringLiteral("gateway "));
    MeetingApi meetings(gatewayOrigin, settings.authToken);
    LiveGateway gateway(gatewayOrigin, settings.authToken);
    QObject::connect(&gateway, &LiveGateway::refusingChanged, &gateway,
                     [&meetings](bool refusing) { meetings.setOffline(refusing); });
    installCopilotControl(appOrigin, gateway, meetings);

    if (!listenOn(appOrigin, options.port, settings.port)
        || !listenOn(secondOrigin, options.secondPort.value_or(defaultSecondPort(options.port)), settings.secondPort)
        || !listenOn(gatewayOrigin, options.gatewayPort.value_or(defaultGatewayPort(options.port)), settings.gatewayPort))
        return 1;
    // The other origins first: whoever waits for "listening" then knows them all.
    std::printf("gateway http://127.0.0.1:%d\nsecond %s\nlistening %s\n", settings.gatewayPort,
                qPrintable(settings.secondOrigin()), qPrintable(settings.origin()));
    std::fflush(stdout);
    return app.exec();
}
