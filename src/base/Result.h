#pragma once

#include <concepts>
#include <optional>
#include <utility>
#include <variant>

#include <QString>

namespace base {

// What kind of failure an error is: callers choose what to do by kind, never by
// the message's text.
enum class ErrorKind
{
    Failed,   // the operation failed; the message says why
    Busy,     // another program holds the data folder; nothing was done
    ReadData, // the data file (or its folder) could not be read whole
    // An import.
    Input, // the schedule file cannot be read or is no EiBi schedule file
    Write, // the data file could not be written; it is as it was
    // A download.
    Cancelled,  // the user cancelled it
    NotFound,   // the server has no such file (404 or 410)
    HttpStatus, // the server answered another error status
    NoData,     // no data (or too little) arrived in time
    TooBig,     // the file grew over the size cap
    Network,    // the connection failed (host, refused, TLS, redirect refused)
    NotEibi,    // what came is no EiBi schedule file
};

// A failure as the user is told it.
struct Error
{
    ErrorKind kind = ErrorKind::Failed;
    QString message;
};

inline Error failure(QString message, ErrorKind kind = ErrorKind::Failed)
{
    return Error{kind, std::move(message)};
}

// The result of an operation that can fail: its value, or the error that
// tells why there is none. `E` is the error type where a caller needs more
// than a message (which field of a form, which row).
template <typename T = void, typename E = Error> class [[nodiscard]] Result
{
public:
    Result(T value) : m_state(std::in_place_index<0>, std::move(value)) {}
    Result(E error) : m_state(std::in_place_index<1>, std::move(error)) {}

    bool ok() const { return m_state.index() == 0; }
    explicit operator bool() const { return ok(); }

    const T& value() const { return std::get<0>(m_state); }
    T& value() { return std::get<0>(m_state); }
    const T& operator*() const { return value(); }
    T& operator*() { return value(); }
    const T* operator->() const { return &value(); }
    T* operator->() { return &value(); }

    const E& error() const { return std::get<1>(m_state); }
    // Empty on success.
    const QString& message() const requires std::same_as<E, Error>
    {
        static const QString none;
        return ok() ? none : error().message;
    }
    // Failed on success: ask ok() first.
    ErrorKind kind() const requires std::same_as<E, Error>
    {
        return ok() ? ErrorKind::Failed : error().kind;
    }
    bool busy() const requires std::same_as<E, Error>
    {
        return !ok() && error().kind == ErrorKind::Busy;
    }

private:
    std::variant<T, E> m_state;
};

// Success with nothing to give, or the error.
template <typename E> class [[nodiscard]] Result<void, E>
{
public:
    Result() = default;
    Result(E error) : m_error(std::move(error)) {}
    static Result success() { return Result(); }

    bool ok() const { return !m_error; }
    explicit operator bool() const { return ok(); }

    const E& error() const { return *m_error; }
    // Empty on success.
    const QString& message() const requires std::same_as<E, Error>
    {
        static const QString none;
        return m_error ? m_error->message : none;
    }
    bool busy() const requires std::same_as<E, Error>
    {
        return m_error && m_error->kind == ErrorKind::Busy;
    }
    // Failed on success: ask ok() first.
    ErrorKind kind() const requires std::same_as<E, Error>
    {
        return m_error ? m_error->kind : ErrorKind::Failed;
    }

private:
    std::optional<E> m_error;
};

} // namespace base
