#include "app_shell/web_profile.h"

#include "platform/system_identity.h"

#include <QWebEngineProfile>
#include <QWebEngineSettings>

QWebEngineProfile *createWebProfile(const QString &version, QObject *parent)
{
    auto *profile = new QWebEngineProfile(QStringLiteral("Olva"), parent);
    profile->setPersistentCookiesPolicy(QWebEngineProfile::ForcePersistentCookies);
    const auto agent = profile->httpUserAgent();
    if (!agent.isEmpty())
        profile->setHttpUserAgent(agent + QStringLiteral(" OlvaApp/") + version + QStringLiteral(" (")
                                  + QString::fromLatin1(platformName()) + u')');
    auto *settings = profile->settings();
    settings->setAttribute(QWebEngineSettings::JavascriptEnabled, true);
    settings->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
    // Writing the clipboard without a gesture is the page's to switch on, and only while
    // the web app's own document is shown: any other page could plant a command that a
    // person then pastes into a terminal.
    settings->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    return profile;
}
