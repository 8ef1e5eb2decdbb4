#pragma once
// Why an operation on a file failed, named once for the whole program: an
// errno value becomes one cause, and a cause one Japanese phrase, so that the
// file functions, the database layer and the message boxes all say the same
// thing for the same failure.

#include <QString>

namespace platform {

enum class Cause {
    None,
    NotFound,         // no file or folder of that name
    AccessDenied,     // the user may not do this
    ReadOnlyDrive,    // the drive cannot be written at all
    DiskFull,         // no room left on the disk
    QuotaExceeded,    // the user's share of the disk is used up
    FileTooLarge,     // the file would grow past what the system allows
    InUse,            // another program holds it
    IsADirectory,     // a folder stands where a file was expected
    NotADirectory,    // a part of the path is not a folder
    AlreadyExists,    // something of that name is there already
    NameTooLong,      // the path is too long
    NotARegularFile,  // not an ordinary file
    IoError,          // the device failed to read or write
    Other,
};

// The cause of an errno value; 0 is None.
Cause CauseOfErrno(int errorCode);

// The cause in words, for a message: "ディスクの空きが足りません".
QString Phrase(Cause cause);

// No room to write: a full disk, a used-up quota or a file at its size limit.
bool IsLackOfRoom(Cause cause);

// The errno value in words: its cause's phrase, or for a cause not named
// above the system's own text with the number.
QString DescribeErrno(int errorCode);

}  // namespace platform
