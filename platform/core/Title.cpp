/*
 * Keeps the title in one file-scope string, empty until SetProgramTitle.
 */
#include "platform/core/Title.h"

namespace platform {

namespace {
QString g_title;
}

void SetProgramTitle(const QString& title) { g_title = title; }

QString ProgramTitle() { return g_title; }

}  // namespace platform
