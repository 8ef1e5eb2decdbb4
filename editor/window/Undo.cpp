// Single-step undo: two snapshots of the surface's bitmap, the latest and the
// one before it. A snapshot shares the surface's pixels and keeps of its own
// only the tiles drawn over since it was taken, so an edit and its undo cost
// what the edit changed, not the size of the picture.
#include <QPushButton>

#include "editor/Main.h"
#include "editor/window/Controls.h"
#include "editor/window/Cursors.h"
#include "editor/window/Surface.h"
#include "platform/imaging/PictureFile.h"

void TForm_Main::TakeUndoSnapshot() {
    if (FUndoState == kNoSnapshot) {
        FUndoCurrent = Image1->Picture().TakeSnapshot();
        FUndoState = kOneSnapshot;
    }
    Btn_Undo_1->setEnabled(FUndoState == kTwoSnapshots);
    Btn_Undo_2->setEnabled(FUndoState == kTwoSnapshots);
    if (FUndoState == kOneSnapshot || FUndoState == kTwoSnapshots) {
        FUndoPrevious = FUndoCurrent;
        FUndoCurrent = Image1->Picture().TakeSnapshot();
        FUndoState = kTwoSnapshots;
    }
}

void TForm_Main::Btn_Undo_1Click() {
    if (FUndoState != kTwoSnapshots) return;
    FUndoCurrent = FUndoPrevious;
    Image1->RestoreSnapshot(FUndoCurrent);
    // The picture put back may be of another size (before a load or paste).
    RefreshSizeLabel();
    Btn_Undo_1->setEnabled(false);
    Btn_Undo_2->setEnabled(false);
}

void TForm_Main::Btn_Undo_1MouseMove() { editor::Screen::SetCursor(editor::crDefault); }

void TForm_Main::ResetUndo() {
    FUndoCurrent = {};
    FUndoPrevious = {};
    FUndoState = kNoSnapshot;
    Btn_Undo_1->setEnabled(false);
    Btn_Undo_2->setEnabled(false);
    // Called where the surface has just become blank (clear, mode switch):
    // nothing refers to a large picture any more, and the memory kept for
    // the next one goes back to the system.
    platform::ReleasePictureMemory();
}
