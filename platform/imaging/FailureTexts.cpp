#include "platform/imaging/FailureTexts.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>
#include <cerrno>

namespace platform {

namespace {

// The text Qt's file engine gives for `code` (it reports the system's
// error number through qt_error_string).
bool SaysErrno(const QString& systemText, int code) {
    const QString expected = qt_error_string(code);
    return !systemText.isEmpty() && !expected.isEmpty() && systemText.contains(expected);
}

QString Shown(const QString& path) { return QDir::toNativeSeparators(path); }

}  // namespace

QString ReadFailureText(const QString& path, const QString& systemText) {
    const QFileInfo info(path);
    if (info.isDir()) return QStringLiteral("「%1」はフォルダーです").arg(Shown(path));
    if (!info.exists() || SaysErrno(systemText, ENOENT))
        return QStringLiteral("ファイル「%1」が見つかりません").arg(Shown(path));
    if (SaysErrno(systemText, EACCES) || SaysErrno(systemText, EPERM))
        return QStringLiteral("ファイル「%1」を読む許可がありません").arg(Shown(path));
    return QStringLiteral("ファイル「%1」を開けません").arg(Shown(path));
}

QString WriteFailureText(const QString& path, const QString& systemText, qint64 bytesNeeded) {
    const QFileInfo info(path);
    if (info.isDir()) return QStringLiteral("「%1」はフォルダーです").arg(Shown(path));
    const QFileInfo folder(info.absolutePath());
    if (!folder.exists()) return QStringLiteral("保存先のフォルダー「%1」がありません").arg(Shown(folder.filePath()));
    if (!folder.isDir()) return QStringLiteral("保存先「%1」はフォルダーではありません").arg(Shown(folder.filePath()));
    const QString noRoom = QStringLiteral("ディスクの空きが足りないため、「%1」を書き込めません").arg(Shown(path));
    if (SaysErrno(systemText, ENOSPC) || SaysErrno(systemText, EDQUOT)) return noRoom;
    if (SaysErrno(systemText, EROFS))
        return QStringLiteral("読み取り専用のディスクのため、「%1」を書き込めません").arg(Shown(path));
    if (SaysErrno(systemText, EFBIG))
        return QStringLiteral("ファイルの大きさの上限を超えるため、「%1」を書き込めません").arg(Shown(path));
    if (SaysErrno(systemText, EACCES) || SaysErrno(systemText, EPERM))
        return QStringLiteral("「%1」に書き込む許可がありません").arg(Shown(path));
    // The system named no cause it knows (a write cut short says nothing):
    // a disk with less room than the file needs is the likely one.
    const QStorageInfo disk(folder.absoluteFilePath());
    if (bytesNeeded > 0 && disk.isValid() && disk.bytesAvailable() >= 0 && disk.bytesAvailable() < bytesNeeded)
        return noRoom;
    return QStringLiteral("「%1」に書き込めません").arg(Shown(path));
}

}  // namespace platform
