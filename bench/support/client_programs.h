#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QString>

// The programs a client benchmark starts, named by --olva, --bare-view and --devplatform;
// by default the ones built next to the benchmark.
struct ClientPrograms {
    QString olva;
    QString bareView; // "none" leaves the bare view out
    QString devplatform;
};

class ClientProgramOptions final {
public:
    ClientProgramOptions()
        : m_olva(QStringLiteral("olva"), QStringLiteral("The client."), QStringLiteral("PATH"), besideUs("olva"))
        , m_bareView(QStringLiteral("bare-view"), QStringLiteral("The bare view program, or none."),
              QStringLiteral("PATH"), besideUs("olva-bench-bare-view"))
        , m_devplatform(QStringLiteral("devplatform"), QStringLiteral("The stand-in platform."), QStringLiteral("PATH"),
              besideUs("olva-devplatform"))
    {
    }

    void addTo(QCommandLineParser &parser) const { parser.addOptions({ m_olva, m_bareView, m_devplatform }); }

    ClientPrograms read(const QCommandLineParser &parser) const
    {
        return { parser.value(m_olva), parser.value(m_bareView), parser.value(m_devplatform) };
    }

private:
    static QString besideUs(const char *program)
    {
        return QCoreApplication::applicationDirPath() + u'/' + QString::fromLatin1(program);
    }

    QCommandLineOption m_olva;
    QCommandLineOption m_bareView;
    QCommandLineOption m_devplatform;
};
