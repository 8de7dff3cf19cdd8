#include "desktop/desktop_companion.h"

#include "app_shell/companion_page.h"
#include "desktop/companion_window_host.h"
#include "desktop/desktop_settings.h"

#include <QDebug>
#include <QJsonArray>

namespace {
const QString kPeoplePage = QStringLiteral("/workers/desktop-peoples");

int lookNumber(const QString &text)
{
    bool ok = false;
    const int look = text.toInt(&ok);
    return ok ? look : 0;
}

// Two choose/toggle operations never overlap; the flag clears on every way out.
class BusyScope final {
public:
    BusyScope(QPointer<DesktopCompanion> owner, bool &flag)
        : m_owner(std::move(owner))
        , m_flag(flag)
    {
        m_flag = true;
    }
    ~BusyScope()
    {
        if (m_owner)
            m_flag = false;
    }

private:
    QPointer<DesktopCompanion> m_owner;
    bool &m_flag;
};
} // namespace

DesktopCompanion::DesktopCompanion(DesktopSettings &settings, SecondaryWindow::Factory factory, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_factory(std::move(factory))
{
}

DesktopCompanion::~DesktopCompanion() = default;

void DesktopCompanion::setPage(CompanionPage *page)
{
    m_page = page;
}

QCoro::Task<bool> DesktopCompanion::callCompanion(QString method, QJsonValue argument)
{
    if (!m_host) {
        m_host = std::make_unique<CompanionWindowHost>(
            m_factory, [this](const QString &name, const QJsonValue &value) { onCompanionEvent(name, value); });
    }
    const auto result = co_await m_host->call(method, argument);
    if (!result) {
        // The one diagnostic line the client writes.
        qDebug().noquote() << QStringLiteral("Desktop companion: ") + result.error();
        co_return false;
    }
    co_return *result;
}

QCoro::Task<bool> DesktopCompanion::showPerson(QString id, QString name, int appearance)
{
    const QJsonArray person { id, name, appearance };
    co_return co_await callCompanion(QStringLiteral("personPet"), person);
}

void DesktopCompanion::personChanged(const std::optional<QString> &worker)
{
    if (m_page)
        m_page->personChanged(m_scope, worker);
}

QCoro::Task<bool> DesktopCompanion::setFloatingPet(bool on)
{
    QPointer self(this);
    if (!on) {
        const bool ok = co_await callCompanion(QStringLiteral("floatingPet"), false);
        if (self && ok) {
            m_shown.reset();
            personChanged(std::nullopt);
        }
        co_return ok;
    }
    const auto stored = m_settings.companion();
    if (!stored)
        co_return co_await callCompanion(QStringLiteral("floatingPet"), true);
    if (stored->at(0) != m_scope)
        co_return false;
    const bool ok = co_await showPerson(stored->at(1), stored->at(2), lookNumber(stored->at(3)));
    if (!self)
        co_return false;
    m_shown = ok ? std::optional<QString>(stored->at(1)) : std::nullopt;
    if (ok)
        personChanged(stored->at(1));
    co_return ok;
}

QCoro::Task<bool> DesktopCompanion::syncCompanion(QString scope)
{
    const auto stored = m_settings.companion();
    const bool wanted = stored && stored->at(0) == scope && m_settings.floatingPet();
    if (scope == m_scope && (!wanted || m_shown == stored->at(1)))
        co_return true;
    m_scope = scope;
    if (!stored)
        co_return true;
    co_return co_await setFloatingPet(wanted);
}

QCoro::Task<bool> DesktopCompanion::chooseCompanion(QString scope, QString id, QString name, int appearance)
{
    if (scope.isEmpty() || scope != m_scope || m_busy)
        co_return false;
    QPointer self(this);
    BusyScope busy(self, m_busy);
    const QString shownName = id.isEmpty() ? QString() : name;
    const bool shown = co_await showPerson(id, shownName, appearance);
    if (!self || !shown)
        co_return false;
    if (m_scope != scope) {
        co_await setFloatingPet(false);
        co_return false;
    }
    if (id.isEmpty())
        m_settings.saveCompanion(std::nullopt);
    else
        m_settings.saveCompanion(QStringList { scope, id, name, QString::number(appearance) });
    m_settings.setFloatingPet(!id.isEmpty());
    if (m_scope != scope) {
        co_await setFloatingPet(false);
        co_return false;
    }
    m_shown = id.isEmpty() ? std::nullopt : std::optional<QString>(id);
    co_return true;
}

std::optional<QStringList> DesktopCompanion::currentCompanion() const
{
    const auto stored = m_settings.companion();
    if (!stored || stored->at(0) != m_scope || !m_shown || stored->at(1) != *m_shown)
        return std::nullopt;
    return stored;
}

QCoro::Task<> DesktopCompanion::toggleCompanionVisibility()
{
    if (m_busy)
        co_return;
    QPointer self(this);
    BusyScope busy(self, m_busy);
    if (const auto current = currentCompanion()) {
        co_await callCompanion(QStringLiteral("togglePersonVisibility"), current->at(1));
        co_return;
    }
    const auto stored = m_settings.companion();
    if (stored && stored->at(0) == m_scope) {
        const bool ok = co_await setFloatingPet(true);
        if (!self)
            co_return;
        if (ok) {
            m_settings.setFloatingPet(true);
            co_return;
        }
    }
    openPeople();
}

QCoro::Task<> DesktopCompanion::updatePersonPanel(QJsonObject panel)
{
    const auto current = currentCompanion();
    if (!current || panel.value(QStringLiteral("worker")) != QJsonValue(current->at(1)))
        co_return;
    QPointer self(this);
    const bool accepted = co_await callCompanion(QStringLiteral("personPanel"), panel);
    if (!self || !accepted || m_busy)
        co_return;
    const auto now = currentCompanion();
    const auto look = panel.value(QStringLiteral("appearance"));
    if (!now || now->at(0) != current->at(0) || now->at(1) != current->at(1) || !look.isDouble())
        co_return;
    const int appearance = look.toInt(-1);
    if (appearance < 0 || appearance > 43 || QString::number(appearance) == now->at(3))
        co_return;
    auto updated = *now;
    updated[3] = QString::number(appearance);
    m_settings.saveCompanion(updated);
}

void DesktopCompanion::showPersonReview(const QString &personId, const QString &requestId, const QString &text)
{
    const auto current = currentCompanion();
    if (!current || current->at(1) != personId)
        return;
    callCompanion(QStringLiteral("personReview"), QJsonArray { personId, requestId, text });
}

void DesktopCompanion::showWindow()
{
    if (m_calls.showWindow)
        m_calls.showWindow();
}

void DesktopCompanion::openPersonEnvironment(const QString &personId)
{
    if (m_calls.openPersonEnvironment)
        m_calls.openPersonEnvironment(personId);
}

void DesktopCompanion::openPeople()
{
    showWindow();
    if (m_calls.navigate)
        m_calls.navigate(kPeoplePage);
}

void DesktopCompanion::onCompanionEvent(const QString &method, const QJsonValue &argument)
{
    if (method == QLatin1String("choosePerson")) {
        openPeople();
        return;
    }
    const auto current = currentCompanion();
    const auto list = argument.toArray();
    if (!current || !argument.isArray() || list.size() != 3 || list.at(0) != QJsonValue(*m_shown)
        || !list.at(1).isString() || !list.at(2).isString())
        return;
    if (m_page)
        m_page->personAction(m_scope, *m_shown, list.at(1).toString(), list.at(2).toString());
}
