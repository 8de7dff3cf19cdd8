#include "updater/update_state.h"

QString stageName(UpdateStage stage)
{
    switch (stage) {
    case UpdateStage::idle:
        return QStringLiteral("idle");
    case UpdateStage::checking:
        return QStringLiteral("checking");
    case UpdateStage::downloading:
        return QStringLiteral("downloading");
    case UpdateStage::ready:
        return QStringLiteral("ready");
    case UpdateStage::installing:
        return QStringLiteral("installing");
    case UpdateStage::failed:
        return QStringLiteral("failed");
    }
    return QStringLiteral("idle");
}
