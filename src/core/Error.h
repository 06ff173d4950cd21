// Error, the program's one failure class: a message meant for the user.
#pragma once

#include <QString>
#include <exception>
#include <string>

namespace relogio {

/// What failed, for a caller that acts on it (a run that must tell a server gone from a statement refused)
/// without reading the message.
enum class ErrorKind {
    Failure,          ///< anything else: a check, a file, a value
    ConnectionLost,   ///< no connection to the database: never opened, closed, or lost on the way
    StatementRefused, ///< the server answered, refusing the statement; the connection stays usable
    PlatformCall,     ///< a call into the system failed
};

/// The one failure class of the program: a message text meant for the user, and its kind.
class Error : public std::exception {
public:
    explicit Error(QString message, ErrorKind kind = ErrorKind::Failure)
        : message_(std::move(message)), utf8_(message_.toStdString()), kind_(kind) {}

    /// The message as the user sees it.
    const QString& message() const noexcept { return message_; }
    ErrorKind kind() const noexcept { return kind_; }
    const char* what() const noexcept override { return utf8_.c_str(); }

private:
    QString message_;
    std::string utf8_;
    ErrorKind kind_;
};

/// Any failure in the user's words: an Error's message, else the exception's own text.
inline QString userMessage(const std::exception& failure) {
    if (const auto* error = dynamic_cast<const Error*>(&failure))
        return error->message();
    return QString::fromUtf8(failure.what());
}

/// Any failure's kind: an Error's, else a failure of no particular kind.
inline ErrorKind kindOf(const std::exception& failure) {
    if (const auto* error = dynamic_cast<const Error*>(&failure))
        return error->kind();
    return ErrorKind::Failure;
}

} // namespace relogio
