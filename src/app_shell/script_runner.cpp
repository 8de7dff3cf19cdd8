#include "app_shell/script_runner.h"

#include <QCoroSignal>
#include <QTimer>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineScript>

#include <chrono>
#include <memory>

namespace {
// Owned by the waiting coroutine, so its frame always resumes (result or time-out)
// even when the page is destroyed meanwhile.
class ScriptAnswer final : public QObject {
    Q_OBJECT

Q_SIGNALS:
    void answered(const QVariant &value);
};
} // namespace

QCoro::Task<std::optional<QVariant>> runPageScript(QPointer<QWebEnginePage> page, QString script, int timeoutMs)
{
    if (!page)
        co_return std::nullopt;
    auto answer = std::make_unique<ScriptAnswer>();
    QPointer<ScriptAnswer> target(answer.get());
    page->runJavaScript(script, QWebEngineScript::MainWorld, [target](const QVariant &value) {
        if (target)
            Q_EMIT target->answered(value);
    });
    auto result = co_await qCoro(answer.get(), &ScriptAnswer::answered, std::chrono::milliseconds(timeoutMs));
    co_return result;
}

QCoro::Task<QUrl> currentPageUrl(QPointer<QWebEnginePage> page)
{
    // The address is read on a later turn of the event loop, as a web view answers it
    // asynchronously: whoever checks a token around this read must check it again.
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(0);
    co_await qCoro(&timer, &QTimer::timeout);
    co_return page ? page->url() : QUrl();
}

#include "script_runner.moc"
