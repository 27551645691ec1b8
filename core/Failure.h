// The failure a command raises when the platform refuses something (a file, the printer,
// the encoder); it ends the command and its message reaches the error box, or, on the
// command line, the one line on standard error.
#pragma once

#include <QString>
#include <stdexcept>
#include <utility>
#include <variant>

class Failure : public std::runtime_error {
public:
    explicit Failure(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// A capture that did not come about, saying why.
[[nodiscard]] inline Failure notCaptured(const QString &why)
{
    return Failure(QStringLiteral("The screen could not be captured: ") + why);
}

// A value, or the failure that kept it from being made: what a call returns where a thrown
// failure must not pass (out of a module's entry point).
template <typename Value>
using OrFailure = std::variant<Value, Failure>;

// The value, or the failure thrown on this side.
template <typename Value>
Value valueOrThrow(OrFailure<Value> &&outcome)
{
    if (Failure *failure = std::get_if<Failure>(&outcome))
        throw std::move(*failure);
    return std::get<Value>(std::move(outcome));
}
