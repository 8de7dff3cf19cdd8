// olva-bench-page-round-trip: page messages through the real web host on devplatform's
// "/home". Prints tab-separated rows (figure, olva, —); progress on stderr.
//   olva-bench-page-round-trip [--round-trips N] [--keystrokes N] [--devplatform PATH]
#include "page_round_trip/page_bench.h"
#include "support/run_bench.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <unistd.h>

namespace {
// Web storage and preferences go to a fresh home, never the user's own.
void isolateHome(const QString &home)
{
    const std::pair<const char *, const char *> folders[] = {{"HOME", ""}, {"XDG_CONFIG_HOME", "/config"},
        {"XDG_DATA_HOME", "/data"}, {"XDG_CACHE_HOME", "/cache"}, {"XDG_RUNTIME_DIR", "/runtime"}};
    for (const auto &[variable, folder] : folders) {
        const auto path = home + QString::fromLatin1(folder);
        QDir().mkpath(path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv(variable, path.toLocal8Bit());
    }
}

void setDefault(const char *name, const char *value)
{
    if (!qEnvironmentVariableIsSet(name))
        qputenv(name, value);
}

PageBenchOptions parseOptions(const QCoreApplication &app)
{
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption roundTrips(QStringLiteral("round-trips"), QStringLiteral("Timed round trips."),
                                        QStringLiteral("N"), QStringLiteral("1000"));
    const QCommandLineOption keystrokes(QStringLiteral("keystrokes"), QStringLiteral("Keystrokes in the flood."),
                                        QStringLiteral("N"), QStringLiteral("10000"));
    const QCommandLineOption devplatform(QStringLiteral("devplatform"), QStringLiteral("The stand-in platform."),
                                         QStringLiteral("PATH"),
                                         QCoreApplication::applicationDirPath() + QStringLiteral("/olva-devplatform"));
    parser.addOptions({roundTrips, keystrokes, devplatform});
    parser.process(app);
    PageBenchOptions options;
    options.roundTrips = qMax(1, parser.value(roundTrips).toInt());
    options.keystrokes = qMax(1, parser.value(keystrokes).toInt());
    options.devplatform = parser.value(devplatform);
    return options;
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    isolateHome(home.path());
    if (geteuid() == 0)
        setDefault("QTWEBENGINE_DISABLE_SANDBOX", "1");
    setDefault("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    // The web engine's start-up dump would bury the figures.
    if (!qEnvironmentVariableIsSet("QT_LOGGING_RULES"))
        QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));
    const auto options = parseOptions(app);
    return bench::exec(app, [&options] { return runPageBench(options); });
}
