// What assistive technology is told of the window: Japanese names for the
// controls whose caption or glyph says too little, the drawing surface's
// description (picture size and chosen tool), and the covered palette's
// controls kept hidden so that they are not announced as showing.
#include <QAccessible>
#include <QButtonGroup>
#include <QLineEdit>
#include <QPushButton>

#include "editor/Main.h"
#include "editor/map/MapCodes.h"
#include "editor/window/Controls.h"

namespace {

struct NamedControl {
    QWidget* control;
    const char16_t* name;
};

// Whether `front` covers all of `w`, a child of the other palette.
bool Covers(const QWidget* front, const QWidget* w) {
    const QRect onWindow(w->parentWidget()->mapTo(front->parentWidget(), w->pos()), w->size());
    return front->geometry().contains(onWindow);
}

constexpr const char* kHiddenBehind = "hiddenBehindPalette";

}  // namespace

void TForm_Main::NameControls() {
    // The rig buttons are named from the tool table (MakeRigButtons), the
    // map buttons after their set (NameMapButtons).
    const NamedControl named[] = {
        {Image1, u"描画面"},
        {S2_Btn0, u"ポインター（道具なし）"},
        {Btn_Undo_1, u"戻る"},
        {Btn_Undo_2, u"戻る"},
        {Button_Clear, u"全消去"},
        {Btn_ClipBord, u"クリップボードから"},
        {ColorBox1, u"線の色"},
        {Edit_Haba, u"波止の幅"},
        {UpDown1, u"波止の幅"},
        {UpDown1->UpButton(), u"波止の幅を広げる"},
        {UpDown1->DownButton(), u"波止の幅を狭める"},
        {Edit_X, u"文字入力"},
        {Edit_Y, u"文字入力"},
    };
    for (const NamedControl& n : named) n.control->setAccessibleName(QString::fromUtf16(n.name));
    for (TSpeedButton* b : mapButtons_)
        if (b) b->IsChosen = [this, b]() { return FMapTool == b->Tag(); };
    NameMapButtons();
    DescribeSurface();
}

QString TForm_Main::ChosenToolName() const {
    const TSpeedButton* b =
        IsRigMode() ? (FRigTool != 0 ? RigButton(FRigTool) : nullptr)
                    : (FMapTool >= editor::kFirstMapCode ? MapButton(FMapTool - editor::kFirstMapCode + 1) : nullptr);
    return b ? b->accessibleName() : QString();
}

void TForm_Main::DescribeSurface() {
    // Called wherever the tool may have changed, pointer moves over the
    // palette among them: tell assistive technology only of a change.
    const QString tool = ChosenToolName();
    if (tool == Image1->ToolName()) return;
    Image1->SetToolName(tool);
    // A down button's checked state follows the chosen tool, which may have
    // changed without the button (a part stamped drops its tool).
    for (QButtonGroup* group : {RigToolGroup, MapToolGroup}) {
        if (QAbstractButton* down = group->checkedButton()) {
            QAccessible::State changed;
            changed.checked = true;
            QAccessibleStateChangeEvent event(down, changed);
            QAccessible::updateAccessibility(&event);
        }
    }
}

void TForm_Main::RaisePalette(TPanel* front) {
    TPanel* back = front == Panel_Point ? Panel_Shikake : Panel_Point;
    front->raise();
    for (QWidget* w : front->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!w->property(kHiddenBehind).toBool()) continue;
        w->setProperty(kHiddenBehind, false);
        w->show();
    }
    for (QWidget* w : back->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (w->isHidden() || !Covers(front, w)) continue;
        w->setProperty(kHiddenBehind, true);
        w->hide();
    }
}
