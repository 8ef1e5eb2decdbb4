/*
 * Defines the handover values: no folder chosen and no path taken at start.
 */
#include "setup/Handover.h"

QString Inst_Dir;
QString Start_Dir;
InstMode Inst_Mode = InstMode::None;
