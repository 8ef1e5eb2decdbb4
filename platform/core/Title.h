#pragma once
// The program's title: the caption of its plain message boxes and of the
// error box. It is kept here rather than as Qt's application display name,
// which Qt on X11 would append to the title of every window.

#include <QString>

namespace platform {

void SetProgramTitle(const QString& title);
QString ProgramTitle();

}  // namespace platform
