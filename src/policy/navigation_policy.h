#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// Which URLs the web view may show and where every other URL goes. Pure predicates
// over the web app origin and fixed host lists; the web host's navigation, new-window
// and permission handlers apply them.
//
// Predicates taking text parse it first: text that does not parse, or has no scheme,
// is never in-app, never a sign-in host and never safe to open. A URL without a port
// has its scheme's default (443 for https, 80 for http).
class NavigationPolicy final {
public:
    enum class Route {
        LoadInApp, // load it in the main web view
        StartBrowserSignIn, // start the browser sign-in handoff instead of loading it
        OpenExternally, // hand it to the system's default application
        Drop, // do nothing
    };

    explicit NavigationPolicy(QUrl webOrigin);

    bool isAppOrigin(const QString &url) const;
    bool isAppOrigin(const QUrl &url) const;
    bool isOlvaOrigin(const QString &url) const;
    bool isOlvaOrigin(const QUrl &url) const;
    bool isInApp(const QString &url) const;
    bool isInApp(const QUrl &url) const;
    bool isExternalSignIn(const QString &url) const;
    bool isExternalSignIn(const QUrl &url) const;
    bool isSafeExternal(const QString &url) const;
    bool isSafeExternal(const QUrl &url) const;

    // Where a main-frame navigation that is not in-app goes.
    Route route(const QString &url) const;
    Route route(const QUrl &url) const;
    // Where a new-window request goes: like `route`, except that only a real web address
    // may replace the main document (never a blank, data or blob window).
    Route routeNewWindow(const QUrl &url) const;
    // Whether a frame inside the page may navigate to `url`: web addresses and the
    // browser's own blank, data and blob documents only, so a frame never reaches the
    // system's handlers of other schemes.
    static bool subFrameAllowed(const QUrl &url);

    // Camera and microphone: granted only when both the frame that asks and the page
    // shown in the view are Olva's own, so a foreign frame inside an Olva page never
    // gets them.
    bool permissionAllowed(const QUrl &requestingOrigin, const QUrl &viewUrl) const;

    // The browser sign-in callback link: olva://auth/callback with a non-empty "code".
    static bool isHandoffCallback(const QUrl &url);
    // The trimmed text as an http(s) address with a host and no user information.
    static std::optional<QUrl> browserWebsite(const QString &text);

private:
    static std::optional<QUrl> parse(const QString &text);
    static std::optional<QUrl> parse(const QUrl &url);

    QUrl m_webOrigin;
};
