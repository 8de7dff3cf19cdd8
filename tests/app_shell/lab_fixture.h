#pragma once

#include "computer/computer_settings.h"
#include "web_host_fixture.h"

#include <QTest>
#include <QWebEngineView>

// The real web host on devplatform's bridge lab page, signed in as Ada, with the
// answers the page receives kept in window.__replies by event name.
class LabFixture : public WebHostFixture {
protected:
    static inline const QString kWorker = QStringLiteral("Nova Reyes (dp_nova)");

    void SetUp() override
    {
        WebHostFixture::SetUp();
        ASSERT_TRUE(signInAdaTo("/lab"));
        ASSERT_TRUE(waitForScript("window.olvaDesktop?.isApp === true && window.lab?.people?.length > 0"));
        listen();
    }

    void listen()
    {
        eval("window.__replies = {};"
             "for (const name of ['olva:environment', 'olva:terminal', 'olva:terminal-progress'])"
             "  addEventListener(name, e => (__replies[name] = __replies[name] || []).push(e.detail));");
    }

    QString scope() const { return devplatformScope(shell->config().webOriginText()); }
    QString key() const { return ComputerSettings::personKey(scope(), QStringLiteral("dp_nova")); }

    static QString js(const QString &text)
    {
        return QString::fromUtf8(QJsonDocument(QJsonArray { text }).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
    }

    // The one answer raised as `event` for request `id`, once it came (empty on time-out).
    QJsonObject reply(const QString &event, const QString &id, int timeoutMs = 20000)
    {
        const auto script
            = QStringLiteral("JSON.stringify((__replies[%1] || []).filter(d => d.id === %2))").arg(js(event), js(id));
        QJsonArray found;
        waitUntil(
            [&] {
                found = QJsonDocument::fromJson(eval(script).toString().toUtf8()).array();
                return !found.isEmpty();
            },
            timeoutMs);
        return found.size() == 1 ? found.first().toObject() : QJsonObject();
    }

    // Clicks the page element `id` with a real mouse click, which gives the page a user
    // gesture that scripts cannot fake.
    void click(const QString &id)
    {
        const auto at = eval(QStringLiteral("(r => [r.left + r.width / 2, r.top + r.height / 2])"
                                            "((e => (e.scrollIntoView(), e))(document.getElementById(%1))"
                                            ".getBoundingClientRect())")
                                 .arg(js(id)))
                            .toList();
        ASSERT_EQ(at.size(), 2);
        QTest::mouseClick(shell->webView()->focusProxy(), Qt::LeftButton, {}, QPoint(at[0].toInt(), at[1].toInt()));
    }
};
