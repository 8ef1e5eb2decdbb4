// The rig tool palette: choosing a tool sets its code, the application-wide
// cursor and the tool's name.
#include <QLabel>

#include "editor/Main.h"
#include "editor/resources/Art.h"
#include "editor/rig/RigTools.h"
#include "editor/rig/ToolCodes.h"
#include "editor/window/Controls.h"
#include "editor/window/Cursors.h"

// The button's tag becomes the rig tool code, then SelectRigTool applies it.
void TForm_Main::_cursor_sel_(TSpeedButton* sender) {
    FRigTool = sender->Tag();
    SelectRigTool();
}

void TForm_Main::S_Btn_DefaultClick() {
    FRigTool = editor::kNoRigTool;
    SelectRigTool();
}

// A code with no row only resets the cursor; the label and the surface description keep their last
// state.
void TForm_Main::SelectRigTool() {
    const editor::RigToolRow* tool = editor::FindRigTool(FRigTool);
    if (!tool) {
        editor::Screen::SetCursor(editor::crDefault);
        return;
    }
    editor::Screen::SetCursor(tool->cursor);
    Label_Buhin->setText(QString::fromUtf16(tool->label));
    DescribeSurface();
    // Chosen runs only for codes that RigToolOf maps to a tool, after the label is set.
    if (editor::Tool* t = RigToolOf(FRigTool)) t->Chosen(*this, FRigTool);
    Image1->Flush();
}

// Moving over this panel drops the chosen tool and resets the button, label and cursor.
void TForm_Main::Panel2MouseMove(int, int) {
    S_Btn_Default->SetDown();
    FRigTool = editor::kNoRigTool;
    Label_Buhin->setText(QString());
    editor::Screen::SetCursor(editor::crDefault);
    DescribeSurface();
}

void TForm_Main::Panel_ColorMouseMove(int x, int y) { Panel2MouseMove(x, y); }

void TForm_Main::MakeRigButtons() {
    // One slot per code below RigToolCodeLimit, so a code indexes rigButtons_ directly.
    rigButtons_.assign(static_cast<size_t>(editor::RigToolCodeLimit()), nullptr);
    for (const editor::RigToolRow& tool : editor::RigTools()) {
        auto* b = Panel_Shikake->findChild<TSpeedButton*>(QString::fromLatin1(tool.button));
        // A panel button already named for the tool is reused; otherwise one is made, sized like
        // the default button.
        if (!b) {
            b = new TSpeedButton(Panel_Shikake);
            b->setObjectName(QString::fromLatin1(tool.button));
            b->setGeometry(tool.left, tool.top, S_Btn_Default->width(), S_Btn_Default->height());
            b->setHint(QString::fromUtf16(tool.name));
            b->setTag(tool.code);
            RigToolGroup->addButton(b);
        }
        b->SetGlyph(editor::RigGlyph(tool.code));
        b->setAccessibleName(QString::fromUtf16(tool.name));
        b->IsChosen = [this, b]() { return FRigTool == b->Tag(); };
        rigButtons_[static_cast<size_t>(tool.code)] = b;
    }
}

// Only tools flagged ownCursor load one, and the name pads the code to three digits: code 7 loads
// Cursor_007.
void TForm_Main::RegisterToolCursors() {
    for (const editor::RigToolRow& tool : editor::RigTools())
        if (tool.ownCursor)
            LoadToolCursor(tool.code, QStringLiteral("Cursor_%1").arg(tool.code, 3, 10, QLatin1Char('0')));
}
