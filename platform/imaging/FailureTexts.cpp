#include "platform/imaging/FailureTexts.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

#include "platform/core/Cause.h"

namespace platform {

namespace {

QString Shown(const QString& path) { return QDir::toNativeSeparators(path); }

// A cause for the message: no errno left by the call is still a failure.
QString PhraseOf(Cause cause) { return Phrase(cause == Cause::None ? Cause::Other : cause); }

}  // namespace

QString ReadFailureText(const QString& path, int errorCode) {
    const QFileInfo info(path);
    Cause cause = CauseOfErrno(errorCode);
    if (info.isDir())
        cause = Cause::IsADirectory;
    else if (!info.exists())
        cause = Cause::NotFound;
    return QStringLiteral("ファイル「%1」を開けません（%2）").arg(Shown(path), PhraseOf(cause));
}

QString WriteFailureText(const QString& path, int errorCode, qint64 bytesNeeded) {
    const QFileInfo info(path);
    const auto cannotWrite = [&](Cause cause) {
        return QStringLiteral("「%1」に書き込めません（%2）").arg(Shown(path), PhraseOf(cause));
    };
    if (info.isDir()) return cannotWrite(Cause::IsADirectory);
    const QFileInfo folder(info.absolutePath());
    if (!folder.exists() || !folder.isDir())
        return QStringLiteral("保存先のフォルダー「%1」を使えません（%2）")
            .arg(Shown(folder.filePath()), Phrase(folder.exists() ? Cause::NotADirectory : Cause::NotFound));
    const Cause cause = CauseOfErrno(errorCode);
    if (cause != Cause::None && cause != Cause::Other) return cannotWrite(cause);
    // The call named no cause it knows (a write cut short leaves none): a
    // disk with less room than the file needs is the likely one.
    const QStorageInfo disk(folder.absoluteFilePath());
    if (bytesNeeded > 0 && disk.isValid() && disk.bytesAvailable() >= 0 && disk.bytesAvailable() < bytesNeeded)
        return cannotWrite(Cause::DiskFull);
    return cannotWrite(cause);
}

}  // namespace platform
