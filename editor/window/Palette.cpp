// The rig tool palette: choosing a tool sets its code, the application-wide
// cursor and the tool's name.
#include <QLabel>

#include "editor/Main.h"
#include "editor/rig/ToolCodes.h"
#include "editor/window/Controls.h"
#include "platform/Cursors.h"

namespace {

// The pencil cursor that every line and arc tool shows.
constexpr int kPencil = 21;

struct RigToolEntry {
    int cursor;        // cursor code; crDefault for the arrow
    const char16_t* label;
};

// Indexed by tool code 0 .. 34.
const RigToolEntry kRigTools[editor::kLastRigTool + 1] = {
    {platform::crDefault, u""},                   // 0
    {1, u"小　ヨリモドシ"},                        // 1
    {2, u"小　ヨリモドシ"},                        // 2
    {3, u"大　ヨリモドシ"},                        // 3
    {4, u"大　ヨリモドシ"},                        // 4
    {5, u"固定テンビン"},                          // 5
    {6, u"遊動テンビン"},                          // 6
    {7, u"オモリ"},                                // 7
    {8, u"オモリ"},                                // 8
    {9, u"小さい針"},                              // 9
    {10, u"小さい針"},                             // 10
    {11, u"大きい針"},                             // 11
    {12, u"大きい針"},                             // 12
    {platform::crDefault, u""},                   // 13
    {platform::crDefault, u""},                   // 14
    {kPencil, u"細　ライン"},                      // 15
    {kPencil, u"細　上向きの弧"},                  // 16
    {kPencil, u"細　下向きの弧"},                  // 17
    {kPencil, u"太　ライン"},                      // 18
    {kPencil, u"太　上向きの弧"},                  // 19
    {kPencil, u"太　下向きの弧"},                  // 20
    {kPencil, u"自由細　ライン"},                  // 21
    {kPencil, u"自由太　ライン"},                  // 22
    {kPencil, u"垂直　太　ライン"},                // 23
    {kPencil, u"水平　太　ライン"},                // 24
    {platform::crDefault, u"消しゴム　大"},        // 25
    {platform::crDefault, u"消しゴム　小"},        // 26
    {kPencil, u"垂直　細　ライン"},                // 27
    {kPencil, u"水平　細　ライン"},                // 28
    {platform::crIBeam, u"文字入力"},              // 29
    {platform::crDefault, u"矢印"},                // 30
    {31, u"小さい針"},                             // 31
    {32, u"小さい針"},                             // 32
    {33, u"大きい針"},                             // 33
    {34, u"大きい針"},                             // 34
};

}  // namespace

void TForm_Main::_cursor_sel_(TSpeedButton* sender) {
    FRigTool = sender->Tag();
    SelectRigTool();
}

void TForm_Main::S_Btn_DefaultClick() {
    FRigTool = editor::kNoRigTool;
    SelectRigTool();
}

void TForm_Main::SelectRigTool() {
    if (FRigTool < editor::kNoRigTool || FRigTool > editor::kLastRigTool) {
        platform::Screen::SetCursor(platform::crDefault);
        return;
    }
    const RigToolEntry& e = kRigTools[FRigTool];
    platform::Screen::SetCursor(e.cursor);
    Label_Buhin->setText(QString::fromUtf16(e.label));
    if (FRigTool == editor::kRodSpinning) Draw_Rod_Spinning();
    if (FRigTool == editor::kRodRevolving) Draw_Rod_Revolving();
    Image1->Flush();
}

void TForm_Main::Panel2MouseMove(int, int) {
    S_Btn_Default->SetDown();
    FRigTool = editor::kNoRigTool;
    Label_Buhin->setText(QString());
    platform::Screen::SetCursor(platform::crDefault);
}

void TForm_Main::Panel_ColorMouseMove(int x, int y) { Panel2MouseMove(x, y); }
