// The failure a command raises when the platform refuses something (a file, the printer,
// the encoder); it ends the command and its message reaches the error box.
#pragma once

#include <QString>
#include <stdexcept>

class Failure : public std::runtime_error {
public:
    explicit Failure(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};
