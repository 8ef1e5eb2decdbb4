#pragma once
// File and folder functions of the installer: existence tests, one-level
// folder creation, the current directory, and copying a file either
// replacing the target or refusing when the target exists.
//
// Paths are real (native) paths; WindowsPaths.h maps them to and from the
// Windows paths the user reads.
//
// CopyFile guarantees:
//  - The target never holds a partial copy. The data is written to a
//    temporary file in the target's folder, flushed to disk, and only then
//    moved onto the target's name; on any failure the temporary file is
//    removed and the target is left as it was. A temporary file that a copy
//    killed midway left behind is removed by the next copy onto the same
//    target (RemoveCopyLeftovers), unless a running copy still uses it.
//  - The source is read only when it is a regular file; it is opened
//    without waiting, so that a pipe in its place is refused at once.
//  - A copy can be stopped from another thread (CopyOptions::cancel); it
//    then ends within one chunk of data, its temporary file removed.
//  - CopyMode::NoReplace decides "the target exists" atomically, at the moment
//    the finished copy is moved into place (renameat2 RENAME_NOREPLACE, or
//    link(2) where the file system lacks it). Two copies racing for the same
//    target can never overwrite each other: one wins, the other gets
//    CopyStatus::TargetExists and the existing file is untouched.
//  - CopyMode::Replace swaps the finished copy in with one rename(2): readers
//    see either the old file or the complete new one.
// The copy keeps the source's permission bits and modification time.

#include <QString>
#include <atomic>
#include <functional>

#include "platform/installer/WindowsPaths.h"

namespace platform {

// dir + native separator + name. A trailing separator of dir is not doubled.
QString JoinPath(const QString& dir, const QString& name);

// True when `path` names something that exists and is not a directory.
bool FileExists(const QString& path);

// True when `path` names a directory (following symbolic links). A file of
// that name does not count.
bool DirectoryExists(const QString& path);

// What stands at `path` when it is not a regular file (following symbolic
// links), in words: "名前付きパイプ", "デバイス", "フォルダー", "ソケット".
// Empty for a regular file, and when nothing is there. Looks without
// opening, so that a pipe never stops the caller.
QString NonRegularKind(const QString& path);

// The process's current working directory.
QString CurrentDirectory();

// Creates the directory `path`, one level: its parent must exist. Returns
// false when it could not be created (also when something of that name
// exists); `error` then receives the reason and `errorCode` its errno.
bool CreateDirectory(const QString& path, QString* error = nullptr, int* errorCode = nullptr);

enum class CopyMode { Replace, NoReplace };
enum class CopyStatus { Copied, TargetExists, SourceInUse, Failed };

struct CopyOptions {
    // Holds the source locked for the copy as the database engine locks the
    // files it opens (flock, exclusive): a file that an engine has open is
    // not copied (CopyStatus::SourceInUse), and no engine opens it while the
    // copy runs. For database files, whose copy is sound only while no
    // program changes them.
    bool lockSource = false;
    // With CopyMode::Replace: an existing target is not dropped but kept
    // under this file name in the target's folder; when that name is taken,
    // "-2", "-3", … is added before its extension. The target's name then
    // moves to the new copy in one step, so that the folder always holds the
    // earlier file under one of the two names. Empty: the target is replaced.
    QString keepReplacedAs;
    // Set (by any thread) to stop the copy: it fails with ECANCELED and
    // leaves nothing behind.
    const std::atomic<bool>* cancel = nullptr;
};

struct CopyResult {
    CopyStatus status = CopyStatus::Failed;
    int errorCode = 0;  // errno of the failing call when Failed
    QString error;      // the reason in words when Failed (Japanese)
    QString keptAs;     // where the replaced target was kept (keepReplacedAs)
    bool Ok() const { return status == CopyStatus::Copied; }
};

// Copies the regular file `source` to `target` as described above.
CopyResult CopyFile(const QString& source, const QString& target, CopyMode mode, const CopyOptions& options = {});

// A copy that was cut short (the program killed or the machine switched off
// while it ran) leaves its hidden temporary file, "." + target's name + "." +
// six letters or digits, beside the target. Removes every such file of
// `target` (regular files only; nothing else in the folder is touched) and
// returns how many were removed. A running copy holds its temporary file
// locked (flock), in this program or another one (a second window on the
// same installation): such a file is in use and stays.
int RemoveCopyLeftovers(const QString& target);

// Tests: called by CopyFile once its temporary file exists and before any
// data is written to it. A non-zero errno returned fails the copy with that
// error, as if a write had failed. An empty function: no hook.
using CopyHook = std::function<int(const QString& source, const QString& tempPath)>;
void SetCopyHook(CopyHook hook);

// The reason for an errno value in words, as CopyResult::error gives it.
QString DescribeError(int errorCode);

}  // namespace platform
