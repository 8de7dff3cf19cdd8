#include "updater/update_texts.h"

#include <cmath>

namespace updateTexts {
Notice readyNotice(const QString &version)
{
    return { QStringLiteral("Olva ") + version + QStringLiteral(" is ready"),
        QStringLiteral("It installs automatically the next time Olva restarts.") };
}

QString readyBanner(const QString &version)
{
    return QStringLiteral("Olva ") + version + QStringLiteral(" is ready. It installs the next time Olva restarts.");
}

Notice availableNotice(const QString &version)
{
    return { QStringLiteral("Olva ") + version + QStringLiteral(" is available"),
        QStringLiteral("Download it from the Olva website to update this copy.") };
}

QString availableBanner(const QString &version)
{
    return QStringLiteral("Olva ") + version + QStringLiteral(" is available. Download it from the Olva website.");
}

Notice upToDateNotice(const QString &runningVersion)
{
    return { QStringLiteral("Olva is up to date"),
        QStringLiteral("You have Olva ") + runningVersion + QStringLiteral(", the latest version.") };
}

Notice checkFailedNotice()
{
    return { QStringLiteral("Couldn't check for updates"), QStringLiteral("Check your connection and try again.") };
}

namespace {
QString suffix(const UpdateState &state)
{
    const auto version = state.version.value_or(QString());
    switch (state.stage) {
    case UpdateStage::idle:
        return state.manual && state.version ? QStringLiteral(" · ") + version + QStringLiteral(" is available")
                                             : QStringLiteral(" · up to date");
    case UpdateStage::checking:
        return QStringLiteral(" · checking for updates…");
    case UpdateStage::downloading:
        return QStringLiteral(" · downloading ") + version + QStringLiteral(" (")
            + QString::number(qint64(std::round(state.progress * 100))) + QStringLiteral("%)");
    case UpdateStage::ready:
        return QStringLiteral(" · ") + version + QStringLiteral(" is ready");
    case UpdateStage::installing:
        return QStringLiteral(" · installing ") + version + QStringLiteral("…");
    case UpdateStage::failed:
        return QStringLiteral(" · couldn't check for updates");
    }
    return {};
}
} // namespace

QString statusText(const UpdateState &state, const QString &runningVersion)
{
    return QStringLiteral("Olva ") + runningVersion + suffix(state);
}
} // namespace updateTexts
