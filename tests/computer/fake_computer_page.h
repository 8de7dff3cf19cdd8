#pragma once

#include "computer/computer_page.h"

#include <QCoroTimer>
#include <QList>
#include <QStringList>

#include <algorithm>
#include <chrono>

// A page that owns the token "page-1", answers the account check as told (checks may take a while), and keeps
// every reply; replies may take a while to show that callers wait for each.
class FakeComputerPage final : public ComputerPage {
public:
    struct Reply {
        QString page;
        QString id;
        QJsonObject result;
        QString function;
    };

    std::optional<QString> page = QStringLiteral("page-1");
    bool signedIn = true;
    // The scope the last passed account check named; a test may set it.
    std::optional<QString> confirmed;
    std::chrono::milliseconds replyDelay{0};
    std::chrono::milliseconds checkDelay{0};
    QList<Reply> replies;
    int inFlight = 0;
    int mostInFlight = 0;

    std::optional<QString> currentPage() const override { return page; }
    QCoro::Task<bool> ownsComputerPage(QString token) override
    {
        if (checkDelay.count() > 0)
            co_await QCoro::sleepFor(checkDelay);
        co_return page == token;
    }
    QCoro::Task<bool> signedInAs(QString token, QString scope) override
    {
        if (checkDelay.count() > 0)
            co_await QCoro::sleepFor(checkDelay);
        if (signedIn && page == token)
            confirmed = scope;
        co_return signedIn;
    }
    std::optional<QString> confirmedScope() const override { return page ? confirmed : std::nullopt; }
    QCoro::Task<> replyToComputer(QString token, QString id, QJsonObject result, QString function) override
    {
        mostInFlight = std::max(mostInFlight, ++inFlight);
        if (replyDelay.count() > 0)
            co_await QCoro::sleepFor(replyDelay);
        --inFlight;
        if (page == token)
            replies.append({token, id, result, function});
    }
    QCoro::Task<> dispatchAssistantEvent(QString, QJsonObject) override { co_return; }

    // The one "receiveTerminal" answer to `id`: its content or its error ("N answers" otherwise).
    QString terminalAnswer(const QString &id) const
    {
        QStringList found;
        for (const auto &reply : replies) {
            if (reply.id == id && reply.function == u"receiveTerminal")
                found.append(reply.result.value("content").toString() + reply.result.value("error").toString());
        }
        return found.size() == 1 ? found.first() : QStringLiteral("%1 answers").arg(found.size());
    }
};
