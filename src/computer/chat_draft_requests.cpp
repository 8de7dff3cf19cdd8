#include "computer/chat_draft_requests.h"

#include "computer/computer_page.h"
#include "computer/computer_settings.h"
#include "computer/desktop_requests.h"
#include "computer/draft_prompts.h"
#include "computer/selected_text.h"
#include "computer/system_specs.h"

#include <QFileInfo>

namespace {
const QString kSwitchOff = QStringLiteral("Enable computer access in Olva’s desktop settings.");
const QString kSpecsOpen = QStringLiteral("A system specs request is already open.");
const QString kPickerOpen = QStringLiteral("A file picker is already open.");
const QString kSpecsFailed = QStringLiteral("Olva could not read system specs.");
const QString kFileFailed = QStringLiteral("Could not read the selected file.");
const QString kSpecsReply = QStringLiteral("receiveSystemSpecs");
const QString kFileReply = QStringLiteral("receiveTextFile");

QJsonObject error(const QString &message)
{
    return { { QStringLiteral("error"), message } };
}

QJsonObject cancelled()
{
    return { { QStringLiteral("cancelled"), true } };
}

DraftPrompts::Question specsQuestion()
{
    return { QStringLiteral("Add system specs to the chat draft?"),
        QStringLiteral("Olva will read basic hardware and OS details. You can review them before sending."),
        QStringLiteral("Cancel"), QStringLiteral("Read specs") };
}
} // namespace

ChatDraftRequests::ChatDraftRequests(ComputerPage &page, ComputerSettings *settings, DesktopRequests &desktop,
    DraftPrompts &prompts, BringForward bringForward, QObject *parent)
    : QObject(parent)
    , m_page(page)
    , m_settings(settings)
    , m_desktop(desktop)
    , m_prompts(&prompts)
    , m_bringForward(std::move(bringForward))
{
}

bool ChatDraftRequests::enabled() const
{
    return m_settings && m_settings->enabled();
}

QCoro::Task<bool> ChatDraftRequests::stillAllowed(QString page)
{
    QPointer self(this);
    const bool owned = co_await m_page.ownsComputerPage(page);
    co_return self &&owned &&enabled();
}

QCoro::Task<> ChatDraftRequests::reply(QString page, QString id, QJsonObject result, QString function)
{
    co_await m_page.replyToComputer(page, id, result, function);
}

QCoro::Task<std::optional<QJsonObject>> ChatDraftRequests::refusal(QString page)
{
    QPointer self(this);
    if (!m_settings)
        co_return QJsonObject();
    const bool owned = co_await m_page.ownsComputerPage(page);
    if (!self || !owned || !m_settings)
        co_return QJsonObject();
    if (!enabled())
        co_return error(kSwitchOff);
    co_return std::nullopt;
}

QCoro::Task<bool> ChatDraftRequests::turnedAway(QString page, QString id, QString function)
{
    QPointer self(this);
    const auto refused = co_await refusal(page);
    if (!self)
        co_return true;
    if (!refused)
        co_return false;
    if (!refused->isEmpty())
        co_await reply(page, id, *refused, function);
    co_return true;
}

QCoro::Task<> ChatDraftRequests::readSpecs(QString page, QString id)
{
    QPointer self(this);
    const bool away = co_await turnedAway(page, id, kSpecsReply);
    if (!self || away)
        co_return;
    if (m_specsOpen)
        co_return co_await reply(page, id, error(kSpecsOpen), kSpecsReply);
    m_specsOpen = true;
    bool failed = false;
    try {
        co_await askForSpecs(page, id);
    } catch (...) {
        failed = true;
    }
    if (!self)
        co_return;
    m_specsOpen = false;
    if (failed)
        co_await reply(page, id, error(kSpecsFailed), kSpecsReply);
}

QCoro::Task<> ChatDraftRequests::askForSpecs(QString page, QString id)
{
    QPointer self(this);
    if (!m_bringForward || !m_bringForward())
        co_return;
    const bool confirmed = co_await m_prompts->confirm(specsQuestion());
    if (!self)
        co_return;
    bool allowed = confirmed;
    if (allowed)
        allowed = co_await stillAllowed(page);
    if (!self)
        co_return;
    if (!allowed)
        co_return co_await reply(page, id, cancelled(), kSpecsReply);
    const QString text = readSystemSpecs();
    const bool stillAllowedAfterReading = co_await stillAllowed(page);
    const QJsonObject content { { QStringLiteral("content"), text } };
    if (self && stillAllowedAfterReading)
        co_await reply(page, id, content, kSpecsReply);
}

QCoro::Task<> ChatDraftRequests::chooseTextFile(QString page, QString id)
{
    QPointer self(this);
    const bool away = co_await turnedAway(page, id, kFileReply);
    if (!self || away)
        co_return;
    if (m_desktop.desktopChanging())
        co_return co_await reply(page, id, error(kPickerOpen), kFileReply);
    // Desktop requests and environment changes wait while the picker is open.
    QPointer<DesktopRequests> desktop(&m_desktop);
    desktop->setDesktopChanging(true);
    bool failed = false;
    try {
        co_await pickFile(page, id);
    } catch (...) {
        failed = true;
    }
    if (desktop)
        desktop->setDesktopChanging(false);
    if (self && failed)
        co_await reply(page, id, error(kFileFailed), kFileReply);
}

QCoro::Task<> ChatDraftRequests::pickFile(QString page, QString id)
{
    QPointer self(this);
    if (m_bringForward)
        m_bringForward();
    const auto path = co_await m_prompts->chooseOpenFile();
    if (!self)
        co_return;
    const bool allowed = co_await stillAllowed(page);
    if (!self || !allowed)
        co_return;
    if (!path)
        co_return co_await reply(page, id, cancelled(), kFileReply);
    const auto text = readSelectedText(*path);
    if (!text) {
        const auto failure = error(text.error().isEmpty() ? kFileFailed : text.error());
        co_return co_await reply(page, id, failure, kFileReply);
    }
    const bool allowedAfterReading = co_await stillAllowed(page);
    const QJsonObject picked { { QStringLiteral("name"), QFileInfo(*path).fileName() },
        { QStringLiteral("content"), *text } };
    if (self && allowedAfterReading)
        co_await reply(page, id, picked, kFileReply);
}
