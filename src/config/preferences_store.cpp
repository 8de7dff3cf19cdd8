#include "config/preferences_store.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {
constexpr int kWriteDelayMs = 250;
constexpr auto kOwnerOnlyFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr auto kOwnerOnlyDir = kOwnerOnlyFile | QFileDevice::ExeOwner;

bool isStoredType(const QJsonValue &value)
{
    if (value.isBool() || value.isDouble() || value.isString())
        return true;
    if (!value.isArray())
        return false;
    const auto array = value.toArray();
    return std::all_of(array.begin(), array.end(), [](const QJsonValue &v) { return v.isString(); });
}
} // namespace

PreferencesStore::PreferencesStore(QString filePath, QObject *parent)
    : QObject(parent), m_filePath(std::move(filePath))
{
    m_writeTimer.setSingleShot(true);
    m_writeTimer.setInterval(kWriteDelayMs);
    connect(&m_writeTimer, &QTimer::timeout, this, &PreferencesStore::flush);
    if (auto *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &PreferencesStore::flush);
    load();
}

PreferencesStore::~PreferencesStore()
{
    flush();
}

QString PreferencesStore::defaultPath()
{
    const auto base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return base + QStringLiteral("/Olva/preferences.json");
}

void PreferencesStore::load()
{
    const QFileInfo info(m_filePath);
    if (!info.exists())
        return;
    QFile file(m_filePath);
    if (info.isFile() && file.open(QIODevice::ReadOnly)) {
        const auto bytes = file.readAll();
        file.close();
        QJsonParseError error {};
        const auto document = QJsonDocument::fromJson(bytes, &error);
        if (error.error == QJsonParseError::NoError && document.isObject()) {
            const auto object = document.object();
            for (auto it = object.begin(); it != object.end(); ++it) {
                if (isStoredType(it.value()))
                    m_values.insert(it.key(), it.value());
            }
            return;
        }
    }
    // Never overwrite what we cannot read: keep it for the user, start from defaults.
    m_unreadableInPlace = true;
    keepAside();
}

bool PreferencesStore::keepAside()
{
    if (!QFileInfo::exists(m_filePath)) {
        m_unreadableInPlace = false;
        return true;
    }
    const auto stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-hhmmss"));
    auto aside = m_filePath + QStringLiteral(".unreadable-") + stamp;
    for (int n = 2; QFileInfo::exists(aside); ++n)
        aside = m_filePath + QStringLiteral(".unreadable-") + stamp + u'-' + QString::number(n);
    // A plain rename: what sits in the file's place may be a folder, and a copy could
    // not be read anyway.
    if (std::rename(QFile::encodeName(m_filePath).constData(), QFile::encodeName(aside).constData()) != 0)
        return false;
    m_keptAside = aside;
    m_unreadableInPlace = false;
    return true;
}

std::optional<bool> PreferencesStore::boolValue(const QString &key) const
{
    const auto value = m_values.value(key);
    return value.isBool() ? std::optional(value.toBool()) : std::nullopt;
}

std::optional<double> PreferencesStore::doubleValue(const QString &key) const
{
    const auto value = m_values.value(key);
    return value.isDouble() ? std::optional(value.toDouble()) : std::nullopt;
}

std::optional<qint64> PreferencesStore::intValue(const QString &key) const
{
    const auto value = m_values.value(key);
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    if (std::trunc(number) != number || std::abs(number) > 9007199254740992.0)
        return std::nullopt;
    return static_cast<qint64>(number);
}

std::optional<QString> PreferencesStore::stringValue(const QString &key) const
{
    const auto value = m_values.value(key);
    return value.isString() ? std::optional(value.toString()) : std::nullopt;
}

std::optional<QStringList> PreferencesStore::stringListValue(const QString &key) const
{
    const auto value = m_values.value(key);
    if (!value.isArray())
        return std::nullopt;
    QStringList list;
    for (const auto &entry : value.toArray())
        list.append(entry.toString());
    return list;
}

void PreferencesStore::setBool(const QString &key, bool value) { put(key, value); }
void PreferencesStore::setDouble(const QString &key, double value) { put(key, value); }
void PreferencesStore::setInt(const QString &key, qint64 value) { put(key, static_cast<double>(value)); }
void PreferencesStore::setString(const QString &key, const QString &value) { put(key, value); }
void PreferencesStore::setStringList(const QString &key, const QStringList &value)
{
    put(key, QJsonArray::fromStringList(value));
}

void PreferencesStore::remove(const QString &key)
{
    if (!m_values.contains(key))
        return;
    m_values.remove(key);
    scheduleWrite();
    Q_EMIT changed(key);
}

void PreferencesStore::put(const QString &key, const QJsonValue &value)
{
    if (m_values.value(key) == value && m_values.contains(key))
        return;
    m_values.insert(key, value);
    scheduleWrite();
    Q_EMIT changed(key);
}

void PreferencesStore::scheduleWrite()
{
    m_dirty = true;
    if (!m_writeTimer.isActive())
        m_writeTimer.start();
}

bool PreferencesStore::flush()
{
    m_writeTimer.stop();
    if (!m_dirty)
        return true;
    // What could not be read stays where it is until it can be moved aside.
    if (m_unreadableInPlace && !keepAside())
        return false;
    const QFileInfo info(m_filePath);
    QDir dir = info.dir();
    if (!dir.exists()) {
        if (!dir.mkpath(QStringLiteral(".")))
            return false;
        QFile::setPermissions(dir.absolutePath(), kOwnerOnlyDir);
    }
    QSaveFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // It may hold a pending sign-in verifier: readable by this user alone.
    file.setPermissions(kOwnerOnlyFile);
    file.write(QJsonDocument(m_values).toJson(QJsonDocument::Indented));
    if (!file.commit())
        return false;
    m_dirty = false;
    return true;
}
