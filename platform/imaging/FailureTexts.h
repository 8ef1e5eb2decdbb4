#pragma once
// Why a picture file could not be read or written, in words for the user:
// the texts of the errors the picture readers and writers raise. The cause
// is told by its phrase from core/Cause.h, the same as everywhere else.

#include <QString>
#include <QtGlobal>

namespace platform {

// Why `path` could not be opened or read: the file system decides a missing
// file and a folder; otherwise `errorCode`, the errno the failing call left,
// names the cause ("ファイル「a.bmp」を開けません（アクセスが拒否されました）").
QString ReadFailureText(const QString& path, int errorCode);

// Why `path` could not be written: a missing or not-a-folder destination, a
// folder of that name, or the cause `errorCode` names. `bytesNeeded`, when
// known, tells a full disk also where the failing call left no errno (less
// room left on the disk than the file needs).
QString WriteFailureText(const QString& path, int errorCode, qint64 bytesNeeded = 0);

}  // namespace platform
