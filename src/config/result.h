#pragma once

#include <QString>

#include <optional>
#include <utility>

// The outcome of an operation a user or a digital person started: a value, or a
// message fit to show them. The boundary handler turns the message into the reply's
// "error".
template<typename T>
class Result final {
public:
    Result(T value) : m_value(std::move(value)) {}
    static Result failure(QString message) { return Result(std::nullopt, std::move(message)); }

    bool ok() const { return m_value.has_value(); }
    explicit operator bool() const { return ok(); }
    const T &value() const & { return *m_value; }
    T &&value() && { return std::move(*m_value); }
    const T &operator*() const & { return *m_value; }
    const T *operator->() const { return &*m_value; }
    const QString &error() const { return m_error; }

private:
    Result(std::optional<T> value, QString error) : m_value(std::move(value)), m_error(std::move(error)) {}
    std::optional<T> m_value;
    QString m_error;
};

struct Done final {};

// A failure message for Result<T> of any T: `return Failure{"..."};`
struct Failure final {
    QString message;
    template<typename T>
    operator Result<T>() const { return Result<T>::failure(message); }
};
