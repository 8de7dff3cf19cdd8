#include "platform/system_identity.h"

const char *platformName()
{
    return "linux";
}

// Often the only UTF-8 locale generated on a Linux system.
QString fallbackTerminalLang()
{
    return QStringLiteral("C.UTF-8");
}
