/*
 * Maps errno values onto a small set of Causes, and Causes onto Japanese phrases for error
 * messages; DescribeErrno chains the two and falls back to the number and the system's own text
 * for any code it does not map.
 */
#include "platform/core/Cause.h"

#include <cerrno>
#include <cstring>

namespace platform {

Cause CauseOfErrno(int errorCode) {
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
        default: return Cause::Other;
    }
}

QString Phrase(Cause cause) {
    // Cause::None yields an empty string; Other, and any value outside the enumerators, falls
    // through to the unknown-cause phrase below.
    switch (cause) {
        case Cause::None: return QString();
        case Cause::NotFound: return QStringLiteral("ファイルまたはフォルダーがありません");
        case Cause::AccessDenied: return QStringLiteral("アクセスが拒否されました");
        case Cause::ReadOnlyDrive: return QStringLiteral("読み取り専用のドライブです");
        case Cause::DiskFull: return QStringLiteral("ディスクの空きが足りません");
        case Cause::QuotaExceeded: return QStringLiteral("ディスクの割り当てを超えました");
        case Cause::FileTooLarge: return QStringLiteral("ファイルが大きすぎます");
        case Cause::InUse: return QStringLiteral("使用中です");
        case Cause::IsADirectory: return QStringLiteral("同じ名前のフォルダーがあります");
        case Cause::NotADirectory: return QStringLiteral("パスの途中がフォルダーではありません");
        case Cause::AlreadyExists: return QStringLiteral("既に存在します");
        case Cause::NameTooLong: return QStringLiteral("パスが長すぎます");
        case Cause::NotARegularFile: return QStringLiteral("通常のファイルではありません");
        case Cause::IoError: return QStringLiteral("入出力エラーです");
        case Cause::Other: break;
    }
    return QStringLiteral("原因の分からないエラーです");
}

bool IsLackOfRoom(Cause cause) {
    // Groups the causes where a write failed for want of space: a full disk, an exhausted quota,
    // or a file over the size limit.
    return cause == Cause::DiskFull || cause == Cause::QuotaExceeded || cause == Cause::FileTooLarge;
}

QString DescribeErrno(int errorCode) {
    const Cause cause = CauseOfErrno(errorCode);
    if (cause != Cause::Other) return Phrase(cause);
    // Only Other reaches this line, so the text carries the raw code and strerror's wording; code
    // 0 still returns Phrase's empty string.
    return QStringLiteral("エラー %1（%2）").arg(errorCode).arg(QString::fromLocal8Bit(std::strerror(errorCode)));
}

}  // namespace platform
