#include "computer/person_browser.h"

#include "computer/host_tools.h"
#include "policy/navigation_policy.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

namespace {
const QString kBadAddress = QStringLiteral("Enter an HTTP or HTTPS website address.");
const QString kNoDataFolder = QStringLiteral("Your browser data folder is unavailable.");
const QString kNoBrowser = QStringLiteral("Install Google Chrome to open a separate browser for this person.");
} // namespace

QString personBrowserProfile(const QString &base, const QString &key)
{
    const auto hash = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex();
    return QDir(base).filePath(QStringLiteral("Olva/BrowserProfiles/") + QString::fromLatin1(hash));
}

Result<Done> openPersonBrowser(HostTools &host, const QString &key, const QString &address)
{
    const auto website = NavigationPolicy::browserWebsite(address);
    if (!website)
        return Failure{kBadAddress};
    const auto root = host.browserDataRoot();
    if (!root || !QDir::isAbsolutePath(*root))
        return Failure{kNoDataFolder};
    const auto candidates = host.browserCandidates();
    const auto browser = std::find_if(
        candidates.begin(), candidates.end(), [](const QString &path) { return QFileInfo(path).isFile(); });
    if (browser == candidates.end())
        return Failure{kNoBrowser};
    const auto profile = personBrowserProfile(*root, key);
    if (!QDir().mkpath(profile))
        return Failure{QString()};
    const QStringList arguments { QStringLiteral("--user-data-dir=") + profile, QStringLiteral("--no-first-run"),
        QStringLiteral("--no-default-browser-check"), website->toString() };
    if (!host.startDetached(*browser, arguments))
        return Failure{QString()};
    return Done {};
}
