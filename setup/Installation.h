#pragma once
// The names of an installation and of the folder it is installed from: the
// files that both the new installation and the upgrade handle, the backup
// folder, and the CopyFiles folder under the start folder. Paths are real
// (native) paths; Inst_Dir and Start_Dir are passed in.

#include <QString>
#include <QStringList>

#include "platform/installer/Files.h"

namespace installation {

inline const QString kCatchRec = QStringLiteral("CATCHREC.FDB");   // catch records
inline const QString kMemoDb = QStringLiteral("TIDEJOURNAL.FDB");  // memos
inline const QString kTidebook = QStringLiteral("Tidebook.exe");
inline const QString kTacklepad = QStringLiteral("Tacklepad.exe");
inline const QString kClientLibrary = QStringLiteral("GDS32.dll");
inline const QString kClientMessages = QStringLiteral("firebird.msg");
inline const QString kBackFolder = QStringLiteral("Back");
inline const QString kCopyFolder = QStringLiteral("CopyFiles");

// The folder whose files are installed: startDir/CopyFiles.
inline QString CopyFilesDir(const QString& startDir) { return platform::JoinPath(startDir, kCopyFolder); }

// A file to install, in CopyFiles.
inline QString SourceFile(const QString& startDir, const QString& name) {
    return platform::JoinPath(CopyFilesDir(startDir), name);
}

// A file of the installation folder.
inline QString InstFile(const QString& instDir, const QString& name) { return platform::JoinPath(instDir, name); }

// A file of the installation's backup folder.
inline QString BackFile(const QString& instDir, const QString& name) {
    return platform::JoinPath(platform::JoinPath(instDir, kBackFolder), name);
}

}  // namespace installation
