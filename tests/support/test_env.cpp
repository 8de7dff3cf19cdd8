#include "support/test_env.h"

#include <QDir>
#include <QFile>

namespace {
const char *const kVariables[5] = {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"};
const char *const kFolders[5] = {"", "/config", "/data", "/cache", "/runtime"};
} // namespace

TempHome::TempHome()
{
    for (int i = 0; i < 5; ++i) {
        m_wasSet[i] = qEnvironmentVariableIsSet(kVariables[i]);
        m_saved[i] = qgetenv(kVariables[i]);
        const auto folder = m_dir.path() + QString::fromLatin1(kFolders[i]);
        QDir().mkpath(folder);
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv(kVariables[i], folder.toLocal8Bit());
    }
}

TempHome::~TempHome()
{
    for (int i = 0; i < 5; ++i) {
        if (m_wasSet[i])
            qputenv(kVariables[i], m_saved[i]);
        else
            qunsetenv(kVariables[i]);
    }
}

void setHeadlessTestDefaults(bool gui)
{
    const auto setDefault = [](const char *name, const char *value) {
        if (!qEnvironmentVariableIsSet(name))
            qputenv(name, value);
    };
    // A test that asks for X11 without a display still starts, and skips itself.
    if (qEnvironmentVariable("QT_QPA_PLATFORM") == u"xcb" && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (gui)
        setDefault("QT_QPA_PLATFORM", "offscreen");
    setDefault("QTWEBENGINE_DISABLE_SANDBOX", "1");
    setDefault("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    setDefault("QT_LOGGING_RULES", "qt.webenginecontext.info=false");
}
