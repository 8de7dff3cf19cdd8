#pragma once

#include <QCoroTask>

#include <optional>

// Runs a task to its end on the event loop; for results that have no default value.
template<typename T> T finish(QCoro::Task<T> task)
{
    std::optional<T> out;
    const auto wrapper = [&]() -> QCoro::Task<> { out.emplace(co_await std::move(task)); };
    QCoro::waitFor(wrapper());
    return std::move(*out);
}
