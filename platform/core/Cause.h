#pragma once
// Why an operation on a file failed, named once for the whole program: an
// errno value becomes one cause, and a cause one Japanese phrase, so that the
// file functions, the picture files, the database layer and the message
// boxes all say the same thing for the same failure. Needs Qt Core only and
// no compiled code, so that the picture library uses it without the
// application object and its widgets.

#include <QString>
#include <cerrno>
#include <cstring>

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
    Damaged,          // the content is not what the file should hold
    OtherVersion,     // written by a version this program cannot read
    NoPrivilege,      // the database's user lacks the right (not the file)
    MissingPackage,   // a part of the system that must be installed is not
    Cancelled,        // stopped on the user's request
    Other,
};

// The cause of an errno value; 0 is None.
inline Cause CauseOfErrno(int errorCode) {
    switch (errorCode) {
        case 0: return Cause::None;
        case ENOENT: return Cause::NotFound;
        case EACCES:
        case EPERM: return Cause::AccessDenied;
        case EROFS: return Cause::ReadOnlyDrive;
        case ENOSPC: return Cause::DiskFull;
#ifdef EDQUOT
        case EDQUOT: return Cause::QuotaExceeded;
#endif
        case EFBIG: return Cause::FileTooLarge;
        case EBUSY:
        case ETXTBSY:
        case EAGAIN: return Cause::InUse;
        case EISDIR: return Cause::IsADirectory;
        case ENOTDIR: return Cause::NotADirectory;
        case EEXIST: return Cause::AlreadyExists;
        case ENAMETOOLONG: return Cause::NameTooLong;
        case EINVAL: return Cause::NotARegularFile;
        case EIO: return Cause::IoError;
        case ECANCELED: return Cause::Cancelled;
        default: return Cause::Other;
    }
}

// The cause in words, for a message: "ディスクの空きが足りません".
inline QString Phrase(Cause cause) {
    switch (cause) {
        case Cause::None: return QString();
        case Cause::NotFound: return QStringLiteral("ファイルまたはフォルダーがありません");
        case Cause::AccessDenied: return QStringLiteral("アクセスが拒否されました");
        case Cause::ReadOnlyDrive: return QStringLiteral("読み取り専用のドライブです");
        case Cause::DiskFull: return QStringLiteral("ディスクの空きが足りません");
        case Cause::QuotaExceeded: return QStringLiteral("ディスクの割り当てを超えました");
        case Cause::FileTooLarge: return QStringLiteral("ファイルが大きすぎます");
        case Cause::InUse: return QStringLiteral("他のプログラムが使用中です");
        case Cause::IsADirectory: return QStringLiteral("同じ名前のフォルダーがあります");
        case Cause::NotADirectory: return QStringLiteral("パスの途中がフォルダーではありません");
        case Cause::AlreadyExists: return QStringLiteral("既に存在します");
        case Cause::NameTooLong: return QStringLiteral("パスが長すぎます");
        case Cause::NotARegularFile: return QStringLiteral("通常のファイルではありません");
        case Cause::IoError: return QStringLiteral("入出力エラーです");
        case Cause::Damaged: return QStringLiteral("壊れているか、別の種類のファイルです");
        case Cause::OtherVersion: return QStringLiteral("別のバージョンで作られたファイルです");
        case Cause::NoPrivilege: return QStringLiteral("データベースのユーザーに権限がありません");
        case Cause::MissingPackage: return QStringLiteral("必要なソフトウェアがインストールされていません");
        case Cause::Cancelled: return QStringLiteral("中止しました");
        case Cause::Other: break;
    }
    return QStringLiteral("原因の分からないエラーです");
}

// No room to write: a full disk, a used-up quota or a file at its size limit.
inline bool IsLackOfRoom(Cause cause) {
    return cause == Cause::DiskFull || cause == Cause::QuotaExceeded || cause == Cause::FileTooLarge;
}

// The errno value in words: its cause's phrase, or for a cause not named
// above the system's own text with the number.
inline QString DescribeErrno(int errorCode) {
    const Cause cause = CauseOfErrno(errorCode);
    if (cause != Cause::Other) return Phrase(cause);
    return QStringLiteral("エラー %1（%2）").arg(errorCode).arg(QString::fromLocal8Bit(std::strerror(errorCode)));
}

}  // namespace platform
