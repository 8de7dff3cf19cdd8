#pragma once

#include <QCoreApplication>
#include <QCoroTask>
#include <QTimer>

#include <functional>

namespace bench {
namespace detail {
inline QCoro::Task<> runAndQuit(std::function<QCoro::Task<int>()> run)
{
    const int code = co_await run();
    QCoreApplication::exit(code);
}
} // namespace detail

// Runs `run` once the event loop is up and returns its exit code from the loop.
inline int exec(QCoreApplication &app, std::function<QCoro::Task<int>()> run)
{
    QTimer::singleShot(0, &app, [&run] { detail::runAndQuit(run); });
    return app.exec();
}
} // namespace bench
