#include "platform/system_identity.h"

const char *platformName()
{
    return "macos";
}

QString fallbackTerminalLang()
{
    return QStringLiteral("en_US.UTF-8");
}
