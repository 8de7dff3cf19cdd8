// olva-devplatform: a stand-in for the platform's servers on 127.0.0.1, for running
// and testing the client without the real platform.
//   olva-devplatform [--port N]     (default port 8787; 0 picks a free one)
// Prints "listening http://127.0.0.1:<port>" once ready, then one line per request.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponse>
#include <QTextStream>

#include <cstdio>

namespace {
constexpr quint16 kDefaultPort = 8787;

void logRequest(const QHttpServerRequest &request)
{
    std::printf("%s %s\n", request.method() == QHttpServerRequest::Method::Get ? "GET" : "OTHER",
                qPrintable(request.url().path()));
    std::fflush(stdout);
}

QString clientBuild(const QHttpServerRequest &request)
{
    const auto agent = QString::fromUtf8(request.value("User-Agent"));
    const auto at = agent.indexOf(QStringLiteral("OlvaApp/"));
    return at < 0 ? QStringLiteral("a plain browser") : agent.mid(at).toHtmlEscaped();
}

QByteArray homePage(const QHttpServerRequest &request)
{
    return QStringLiteral(R"(<!doctype html>
<html><head><meta charset="utf-8"><title>Olva · Home</title>
<style>body{margin:0;background:#0B0E1F;color:#EEF0FF;font:14px/1.5 system-ui,sans-serif}
main{max-width:640px;margin:80px auto;padding:32px;background:#151935;border-radius:16px}
h1{font-size:18px;font-weight:600;margin:0 0 8px}p{color:#9AA0C3;margin:0}
b{color:#4B57E8}</style></head>
<body><main><h1>Olva home (devplatform)</h1>
<p>Visited by <b id="client">%1</b>.</p></main></body></html>
)")
        .arg(clientBuild(request))
        .toUtf8();
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Stand-in for the Olva platform's servers on 127.0.0.1"));
    parser.addHelpOption();
    QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Port to listen on (0: any free port)."),
                                  QStringLiteral("N"), QString::number(kDefaultPort));
    parser.addOption(portOption);
    parser.process(app);

    QHttpServer server;
    server.route(QStringLiteral("/home"), [](const QHttpServerRequest &request) {
        logRequest(request);
        return QHttpServerResponse("text/html; charset=utf-8", homePage(request));
    });
    const auto port = server.listen(QHostAddress::LocalHost, parser.value(portOption).toUShort());
    if (port == 0) {
        std::fprintf(stderr, "olva-devplatform: cannot listen on 127.0.0.1:%s\n", qPrintable(parser.value(portOption)));
        return 1;
    }
    std::printf("listening http://127.0.0.1:%d\n", port);
    std::fflush(stdout);
    return app.exec();
}
