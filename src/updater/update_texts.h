#pragma once

#include "updater/update_state.h"

#include <QString>

// What the user reads about updates: notifications, the banner and the status line of
// the preferences.
namespace updateTexts {
struct Notice final {
    QString title;
    QString body;
};

Notice readyNotice(const QString &version);
QString readyBanner(const QString &version);
Notice availableNotice(const QString &version);
QString availableBanner(const QString &version);
Notice upToDateNotice(const QString &runningVersion);
Notice checkFailedNotice();

// "Olva 1.4.0 · downloading 1.5.0 (43%)" and the like; the percentage is rounded to
// the nearest integer, halves away from zero.
QString statusText(const UpdateState &state, const QString &runningVersion);
} // namespace updateTexts
