// The one error type of the platform layer. Anything below the forms that fails
// raises it with a message for the user; only the event guard shows it.
#pragma once

#include <QString>
#include <stdexcept>

namespace platform {

class Error : public std::runtime_error {
public:
    explicit Error(const QString &message);
    QString message() const { return m_message; }

private:
    QString m_message;
};

[[noreturn]] void raise(const QString &message);

} // namespace platform
