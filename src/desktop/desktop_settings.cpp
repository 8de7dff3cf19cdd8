#include "desktop/desktop_settings.h"

#include "config/preferences_store.h"

namespace {
const QString kWidth = QStringLiteral("desktop.w");
const QString kHeight = QStringLiteral("desktop.h");
const QString kCompanion = QStringLiteral("desktop.companion");
constexpr const char *kBackground = "desktop.background";
constexpr const char *kAutoUpdate = "desktop.autoUpdate";
constexpr const char *kVoiceShortcut = "desktop.voiceShortcut";
constexpr const char *kFloatingPet = "desktop.floatingPet";
} // namespace

std::optional<double> DesktopSettings::windowWidth() const { return m_store.doubleValue(kWidth); }
std::optional<double> DesktopSettings::windowHeight() const { return m_store.doubleValue(kHeight); }

void DesktopSettings::saveWindowSize(double width, double height)
{
    m_store.setDouble(kWidth, width);
    m_store.setDouble(kHeight, height);
}

bool DesktopSettings::flag(const char *key, bool fallback) const
{
    return m_store.boolValue(QString::fromLatin1(key)).value_or(fallback);
}

bool DesktopSettings::keepRunningInBackground() const { return flag(kBackground, true); }
void DesktopSettings::setKeepRunningInBackground(bool on) { m_store.setBool(QString::fromLatin1(kBackground), on); }
bool DesktopSettings::autoUpdate() const { return flag(kAutoUpdate, true); }
void DesktopSettings::setAutoUpdate(bool on) { m_store.setBool(QString::fromLatin1(kAutoUpdate), on); }
bool DesktopSettings::voiceShortcut() const { return flag(kVoiceShortcut, true); }
void DesktopSettings::setVoiceShortcut(bool on) { m_store.setBool(QString::fromLatin1(kVoiceShortcut), on); }
bool DesktopSettings::floatingPet() const { return flag(kFloatingPet, false); }
bool DesktopSettings::reduceMotion() const { return flag("desktop.reduceMotion", false); }
void DesktopSettings::setFloatingPet(bool on) { m_store.setBool(QString::fromLatin1(kFloatingPet), on); }

std::optional<QStringList> DesktopSettings::companion() const
{
    auto list = m_store.stringListValue(kCompanion);
    if (!list || list->size() != 4)
        return std::nullopt;
    return list;
}

void DesktopSettings::saveCompanion(const std::optional<QStringList> &companion)
{
    if (companion)
        m_store.setStringList(kCompanion, *companion);
    else
        m_store.remove(kCompanion);
    m_store.flush();
}
