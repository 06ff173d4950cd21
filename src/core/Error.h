// Error, the program's one failure class: a message meant for the user.
#pragma once

#include <QString>
#include <exception>
#include <string>

namespace relogio {

/// The one failure class of the program: a message text meant for the user.
class Error : public std::exception {
public:
    explicit Error(QString message) : message_(std::move(message)), utf8_(message_.toStdString()) {}

    /// The message as the user sees it.
    const QString& message() const noexcept { return message_; }
    const char* what() const noexcept override { return utf8_.c_str(); }

private:
    QString message_;
    std::string utf8_;
};

} // namespace relogio
