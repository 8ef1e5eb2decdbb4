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

// Why `path` could not be opened for reading, told from the file system
// (missing, a folder, no permission); `systemText` is the error text Qt gave
// for the open and decides between the causes the file system cannot show.
QString ReadFailureText(const QString& path, const QString& systemText);

// Why `path` could not be written (its folder missing, a folder of that
// name, no permission, disk full, read-only disk); `systemText` as above.
// `bytesNeeded`, when known, tells a full disk also where the system's text
// does not (less room left on it than the file needs).
QString WriteFailureText(const QString& path, const QString& systemText, qint64 bytesNeeded = 0);

}  // namespace platform
