#pragma once

#include <QString>

namespace store {

// The result of an operation that can fail: success, or a message for the user.
class [[nodiscard]] Outcome
{
public:
    // What kind of failure it is, where callers answer differently.
    enum class Kind
    {
        Failed, // the operation failed; the message says why
        Busy,   // another program holds the data folder; nothing was done
    };

    static Outcome success() { return Outcome(); }
    static Outcome failure(QString message, Kind kind = Kind::Failed)
    {
        return Outcome(std::move(message), kind);
    }

    bool ok() const { return !m_failed; }
    explicit operator bool() const { return ok(); }
    const QString& message() const { return m_message; }
    bool busy() const { return m_failed && m_kind == Kind::Busy; }

private:
    Outcome() = default;
    Outcome(QString message, Kind kind)
        : m_failed(true), m_kind(kind), m_message(std::move(message))
    {
    }

    bool m_failed = false;
    Kind m_kind = Kind::Failed;
    QString m_message;
};

} // namespace store
