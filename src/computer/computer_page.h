#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

// The current web-app document, as computer features see it. The web host implements
// it; every answer to the page goes through here so that it reaches only the document
// that asked.
class ComputerPage {
public:
    virtual ~ComputerPage() = default;

    // The page token of the current web-app document, if any.
    virtual std::optional<QString> currentPage() const = 0;
    // True while `page` is the current token and the view is still on the web app
    // origin (checked again after reading the view's address).
    virtual QCoro::Task<bool> ownsComputerPage(QString page) = 0;
    // True when the page is signed in to the account and workspace `scope` names
    // (asks the page; a confirmed answer is trusted for ten minutes).
    virtual QCoro::Task<bool> signedInAs(QString page, QString scope) = 0;
    // The account scope the current document has proven: the scope of a message with
    // its token that the page confirmed when asked (signedInAs). None before that, and
    // none again from the start of each new document.
    virtual std::optional<QString> confirmedScope() const = 0;
    // Calls window.olvaDesktop[function](page, {"id": id, ...result}) in the page if it
    // still owns `page`; failures are dropped.
    virtual QCoro::Task<> replyToComputer(QString page, QString id, QJsonObject result, QString function) = 0;
    // The same reply with the pieces of `text`, joined, under `textKey` in it. Terminal
    // output comes this way: at megabytes a second, a trip through a JSON object would
    // copy and convert it twice.
    virtual QCoro::Task<> replyWithText(
        QString page, QString id, QJsonObject result, QString textKey, QStringList text, QString function)
    {
        result.insert(textKey, text.join(QString()));
        co_await replyToComputer(std::move(page), std::move(id), std::move(result), std::move(function));
    }
    // Raises the DOM event `name` with `detail` on the current web-app document.
    virtual QCoro::Task<> dispatchAssistantEvent(QString name, QJsonObject detail) = 0;
};
