#include "updater/update_manifest.h"

#include "updater/update_version.h"

bool isPlainFileName(const QString &name)
{
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/') && !name.contains(u'\\')
        && !name.contains(QChar(0));
}

Result<std::optional<UpdateInfo>> parseManifest(
    const QJsonObject &manifest, const QString &current, const QString &platform)
{
    const auto version = manifest.value(QStringLiteral("version"));
    if (!version.isString() || !isNewer(version.toString(), current))
        return std::optional<UpdateInfo>();
    const auto files = manifest.value(QStringLiteral("files"));
    if (!files.isUndefined() && !files.isObject())
        return Failure { QStringLiteral("the update manifest's \"files\" is not an object") };
    const auto entry = files.toObject().value(platform);
    if (!entry.isObject())
        return std::optional<UpdateInfo>();
    const auto file = entry.toObject();
    const auto name = file.value(QStringLiteral("name"));
    const auto sha256 = file.value(QStringLiteral("sha256"));
    if (!name.isString() || !isPlainFileName(name.toString()) || !sha256.isString())
        return std::optional<UpdateInfo>();
    const auto bytes = file.value(QStringLiteral("bytes"));
    if (!bytes.isUndefined() && !bytes.isDouble())
        return Failure { QStringLiteral("the update manifest's \"bytes\" is not a number") };
    return std::optional(
        UpdateInfo { version.toString(), UpdateFile { name.toString(), sha256.toString(), qint64(bytes.toDouble()) } });
}
