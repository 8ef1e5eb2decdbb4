#pragma once
// The exception that the programs raise; its message is shown as is in the
// application-wide error box, so it is written for the user, in Japanese,
// and names the cause.

#include <QString>
#include <stdexcept>

namespace platform {

class Error : public std::runtime_error {
public:
    explicit Error(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& Message() const { return message_; }

private:
    QString message_;
};

// The text of the exception being handled, for a message box or a log
// line: an Error's own message; for running out of memory, a line saying
// so; for another standard exception, a Japanese line followed by what()
// (the library's own words); else a line saying the cause is unknown. Call
// it only inside a catch block.
QString CurrentExceptionText();

}  // namespace platform
