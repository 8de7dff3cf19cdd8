#include "computer/system_specs.h"

#include "platform/os_description.h"

#include <thread>

QString readSystemSpecs()
{
    return QStringLiteral("OS: ") + operatingSystemDescription() + QStringLiteral("\nLogical processors: ")
        + QString::number(std::thread::hardware_concurrency());
}
