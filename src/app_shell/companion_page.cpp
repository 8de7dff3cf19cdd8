#include "app_shell/companion_page.h"

#include "app_shell/companion_shell.h"
#include "computer/computer_page.h"
#include "computer/desktop_requests.h"

#include <QJsonArray>
#include <QSet>
#include <QUrl>

#include <cmath>

namespace {
const QString kAllow = QStringLiteral("allow");
const QString kDecline = QStringLiteral("decline");

std::optional<int> lookOf(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    if (number != std::floor(number) || number < 0 || number >= CompanionPage::kMaxLooks)
        return std::nullopt;
    return int(number);
}

bool isInteger(const QJsonValue &value)
{
    return value.isDouble() && value.toDouble() == std::floor(value.toDouble());
}

struct Selection {
    QString id;
    QString name;
    int appearance;
};

std::optional<Selection> selectionOf(const QJsonValue &value)
{
    const auto object = value.toObject();
    const auto id = object.value(QStringLiteral("id"));
    const auto name = object.value(QStringLiteral("name"));
    const auto look = lookOf(object.value(QStringLiteral("appearance")));
    if (!value.isObject() || !id.isString() || id.toString().size() > 100 || !name.isString()
        || name.toString().size() > 100 || !look)
        return std::nullopt;
    return Selection { id.toString(), name.toString(), *look };
}

QJsonArray lastLines(const QJsonValue &lines)
{
    QJsonArray messages;
    for (const auto &entry : lines.toArray()) {
        const auto line = entry.toObject();
        if (!entry.isObject() || !line.value(QStringLiteral("who")).isString()
            || !line.value(QStringLiteral("text")).isString())
            continue;
        messages.append(QJsonObject { { QStringLiteral("who"), line.value(QStringLiteral("who")).toString().left(100) },
            { QStringLiteral("text"), line.value(QStringLiteral("text")).toString().left(4000) } });
    }
    while (messages.size() > CompanionPage::kMaxMessages)
        messages.removeFirst();
    return messages;
}

QJsonArray rosterOf(const QJsonArray &roster)
{
    QJsonArray people;
    for (const auto &entry : roster) {
        const auto person = entry.toObject();
        const auto id = person.value(QStringLiteral("id"));
        const auto name = person.value(QStringLiteral("name"));
        if (!id.isString() || id.toString().size() > 100 || !name.isString())
            continue;
        QJsonObject shown { { QStringLiteral("id"), id }, { QStringLiteral("name"), name.toString().left(100) } };
        if (const auto look = lookOf(person.value(QStringLiteral("appearance"))))
            shown.insert(QStringLiteral("appearance"), *look);
        people.append(shown);
    }
    return people;
}
} // namespace

CompanionPage::CompanionPage(ComputerPage &page, CompanionShell &shell, DesktopRequests *requests,
    std::function<void(const QString &path)> navigate, QObject *parent)
    : QObject(parent)
    , m_page(page)
    , m_shell(shell)
    , m_requests(requests)
    , m_navigate(std::move(navigate))
{
}

QCoro::Task<> CompanionPage::updateCompanion(PersonCompanionMessage message)
{
    QPointer self(this);
    const bool owns = co_await m_page.ownsComputerPage(message.page);
    if (!owns || !self)
        co_return;
    bool ok = co_await m_shell.syncCompanion(message.scope);
    if (!self)
        co_return;
    const bool selected = !message.selection.isUndefined() && !message.selection.isNull();
    if (selected) {
        // No co_await inside a condition: GCC 12 miscompiles an await that may be skipped.
        ok = false;
        const auto selection = selectionOf(message.selection);
        if (selection) {
            const bool owns = co_await m_page.ownsComputerPage(message.page);
            if (!self)
                co_return;
            if (owns) {
                ok = co_await m_shell.chooseCompanion(
                    message.scope, selection->id, selection->name, selection->appearance);
                if (!self)
                    co_return;
            }
        }
    }
    const auto current = m_shell.currentCompanion();
    const QJsonValue worker = current ? QJsonValue(current->at(1)) : QJsonValue(QJsonValue::Null);
    const QJsonObject answer { { QStringLiteral("ok"), ok }, { QStringLiteral("worker"), worker } };
    co_await m_page.replyToComputer(message.page, message.id, answer, QStringLiteral("receivePersonCompanion"));
    if (!self || !ok || !selected)
        co_return;
    const auto now = m_shell.currentCompanion();
    personChanged(message.scope, now ? std::optional<QString>(now->at(1)) : std::nullopt);
}

QJsonObject CompanionPage::panelFor(const QJsonObject &packet, const QString &personId)
{
    QJsonObject panel { { QStringLiteral("worker"), personId },
        { QStringLiteral("messages"), lastLines(packet.value(QStringLiteral("lines"))) } };
    for (const auto &entry : packet.value(QStringLiteral("roster")).toArray()) {
        const auto person = entry.toObject();
        if (!entry.isObject() || person.value(QStringLiteral("id")) != QJsonValue(personId)
            || !isInteger(person.value(QStringLiteral("appearance"))))
            continue;
        if (const auto look = lookOf(person.value(QStringLiteral("appearance"))))
            panel.insert(QStringLiteral("appearance"), *look);
        if (person.value(QStringLiteral("greeting")).isString())
            panel.insert(QStringLiteral("greeting"), person.value(QStringLiteral("greeting")).toString().left(48));
        break;
    }
    const auto error = packet.value(QStringLiteral("error"));
    const auto status = error.isString() && !error.toString().isEmpty()
        ? error.toString()
        : packet.value(QStringLiteral("status")).toString();
    panel.insert(QStringLiteral("status"), status.left(400));
    for (const auto *flag : { "busy", "calling", "muted" }) {
        const auto value = packet.value(QLatin1String(flag));
        panel.insert(QLatin1String(flag), value.isBool() && value.toBool());
    }
    if (packet.value(QStringLiteral("roster")).isArray())
        panel.insert(QStringLiteral("roster"), rosterOf(packet.value(QStringLiteral("roster")).toArray()));
    return panel;
}

QCoro::Task<> CompanionPage::renderPersonPanel(PersonPanelMessage message)
{
    QPointer self(this);
    const bool owns = co_await m_page.ownsComputerPage(message.page);
    if (!owns || !self)
        co_return;
    const auto current = m_shell.currentCompanion();
    if (!current || message.scope != current->at(0)
        || message.packet.value(QStringLiteral("worker")) != QJsonValue(current->at(1)))
        co_return;
    co_await m_shell.updatePersonPanel(panelFor(message.packet, current->at(1)));
}

bool CompanionPage::isCurrent(const QString &scope, const QString &worker) const
{
    const auto current = m_shell.currentCompanion();
    return current && current->at(0) == scope && current->at(1) == worker;
}

void CompanionPage::personChanged(const QString &scope, const std::optional<QString> &worker)
{
    if (m_review && (m_review->scope != scope || m_review->personId != worker.value_or(QString()))) {
        const auto review = *m_review;
        if (m_requests)
            m_requests->decideCompanionReview(review.personId, review.id, false);
    }
    m_page.dispatchAssistantEvent(QStringLiteral("olva:companion-changed"),
        { { QStringLiteral("scope"), scope },
            { QStringLiteral("worker"), worker ? QJsonValue(*worker) : QJsonValue(QJsonValue::Null) } });
}

void CompanionPage::personAction(
    const QString &scope, const QString &worker, const QString &action, const QString &argument)
{
    static const QSet<QString> pageActions { QStringLiteral("open"), QStringLiteral("customize"),
        QStringLiteral("people"), QStringLiteral("chat"), QStringLiteral("voice"), QStringLiteral("send"),
        QStringLiteral("stop"), QStringLiteral("close"), QStringLiteral("select"), QStringLiteral("mute") };
    if (!isCurrent(scope, worker))
        return;
    if (action == kAllow || action == kDecline) {
        if (m_review && m_review->scope == scope && m_review->personId == worker && m_review->id == argument
            && m_requests)
            m_requests->decideCompanionReview(worker, argument, action == kAllow);
    } else if (action == QLatin1String("workspace")) {
        const auto page = m_page.currentPage();
        if (page && isCurrent(scope, worker))
            m_shell.openPersonEnvironment(worker);
    } else if (action == QLatin1String("team")) {
        m_shell.showWindow();
        m_navigate(QStringLiteral("/workers/team?person=") + QString::fromLatin1(QUrl::toPercentEncoding(worker)));
    } else if (pageActions.contains(action)) {
        if (action == QLatin1String("customize") || action == QLatin1String("people"))
            m_shell.showWindow();
        QJsonObject detail { { QStringLiteral("scope"), scope },
            { QStringLiteral("worker"), action == QLatin1String("select") ? argument : worker },
            { QStringLiteral("action"), action } };
        if (action == QLatin1String("send"))
            detail.insert(QStringLiteral("text"), argument);
        m_page.dispatchAssistantEvent(QStringLiteral("olva:companion-action"), detail);
    }
}

std::optional<QString> CompanionPage::companionPersonId() const
{
    const auto current = m_shell.currentCompanion();
    return current ? std::optional<QString>(current->at(1)) : std::nullopt;
}

void CompanionPage::personReview(const QString &personId, const QString &requestId, const QString &text)
{
    if (requestId.isEmpty()) {
        // The review is over: withdraw it from the companion.
        if (!m_review || m_review->personId != personId)
            return;
        m_review.reset();
    } else {
        const auto current = m_shell.currentCompanion();
        if (!current || current->at(1) != personId)
            return;
        m_review = PendingReview { requestId, current->at(0), personId };
    }
    m_shell.showPersonReview(personId, requestId, text);
}
