#pragma once
// The values through which the windows of Tidesetup hand over the chosen
// folder and the path taken. The launcher sets them from what its folder
// choosers return; the installation and upgrade windows read them.

#include <QString>

// The folder the user chose: the target of a new installation or the folder
// of the installed older program. A real (native) path, without a trailing
// separator; file names are appended with platform::JoinPath.
extern QString Inst_Dir;
// The working directory at the moment the launcher was created, or the
// folder that the user chose as the one holding CopyFiles. The files to
// install are taken from its subfolder CopyFiles.
extern QString Start_Dir;
// Which path a folder was accepted for.
enum class InstMode {
    None = 0,             // no path taken yet
    NewInstallation = 1,  // a new-installation folder was accepted
    Upgrade = 2,          // an installed folder was accepted
};
extern InstMode Inst_Mode;

// How the second window of a path ended.
enum class PathOutcome {
    Completed,     // its work was carried out in full
    NotCompleted,  // work was started and did not end in full
    NothingDone,   // it was closed before any of its work
};
