// Point-map mode: the mode switch and the point-map palette.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "editor/Main.h"
#include "editor/map/MapCodes.h"
#include "editor/map/Symbols.h"
#include "editor/resources/Art.h"
#include "editor/window/Controls.h"
#include "platform/imaging/Canvas.h"

namespace {

const QString kRigCaption = QStringLiteral("仕掛け図へ");
const QString kMapCaption = QStringLiteral("ポイント図へ");

// What a tool button of a set shows when chosen: the tool's name in
// Label_Point and its glyph in Image_H (-1: none); and the button's
// accessible name.
struct MapToolEntry {
    const char16_t* label;
    int preview;
    const char16_t* name;
};

// [set][button 1 .. 9]
constexpr MapToolEntry kMapTools[3][9] = {
    // "波止": the nine bands, no name shown.
    {{u"", 0, u"波止　始点側が開く"},
     {u"", 1, u"波止　始点側が開く　内線1/4"},
     {u"", 2, u"波止　始点側が開く　内線3/4"},
     {u"", 3, u"波止　閉じる"},
     {u"", 4, u"波止　閉じる　内線1/4"},
     {u"", 5, u"波止　閉じる　内線3/4"},
     {u"", 6, u"波止　両端が開く"},
     {u"", 7, u"波止　両端が開く　内線1/4"},
     {u"", 8, u"波止　両端が開く　内線3/4"}},
    // "線": lines carry only a name, shapes also their glyph.
    {{u"縦線", -1, u"縦線"},
     {u"横線", -1, u"横線"},
     {u"斜め線", -1, u"斜め線"},
     {u"自由線", -1, u"自由線"},
     {u"矢印線", -1, u"矢印線"},
     {u"×付線", -1, u"×付線"},
     {u"四角", 15, u"四角"},
     {u"丸四角", 16, u"丸四角"},
     {u"丸", 17, u"丸"}},
    // "部品"
    {{u"テトラポッド", 18, u"テトラポッド　上向き"},
     {u"テトラポッド", 19, u"テトラポッド　下向き"},
     {u"三角　波消", 20, u"三角　波消"},
     {u"四角　波消", 21, u"四角　波消"},
     {u"砂浜", 22, u"砂浜"},
     {u"岩場", 23, u"岩場"},
     {u"駐車場", 24, u"駐車場"},
     {u"文字入力", 25, u"文字入力"},
     {u"消しゴム", 26, u"消しゴム"}},
};

// The entry of `code` in button set `set`; nullptr when either is out of
// range.
const MapToolEntry* FindMapTool(int set, int code) {
    if (set < editor::kBreakwaterSet || set > editor::kPartsSet) return nullptr;
    if (code < editor::kFirstMapCode || code > editor::kLastMapCode) return nullptr;
    return &kMapTools[set][code - editor::kFirstMapCode];
}

// First glyph of a button set, or -1 for an index that is no set.
int GlyphBase(int set) { return set >= editor::kBreakwaterSet && set <= editor::kPartsSet ? set * 9 : -1; }

}  // namespace

void TForm_Main::Btn_Shikake_Or_PointClick() {
    // A blank picture in both directions, a pixel lower than at start.
    BlankSurface({6, 7});

    if (IsRigMode()) {
        FMode = EditMode::PointMap;
        RaisePalette(Panel_Point);
        Btn_Shikake_Or_Point->setText(kMapCaption);
        LoadMapPaletteGlyphs();
        // Runs R_Group1Click when another set was chosen.
        R_Group1->setItemIndex(editor::kBreakwaterSet);
        R_Group2->setEnabled(false);
        R_Group_line->setEnabled(false);
        R_Group_Keshigomu->setEnabled(false);
        Edit_Haba->setEnabled(true);
        UpDown1->setEnabled(true);
        Label_Hato->setEnabled(true);
        Label_Point->clear();
        Image_H->clear();
        S2_Btn0->SetDown();
        FMapTool = 0;
    } else {
        FMode = EditMode::Rig;
        RaisePalette(Panel_Shikake);
        platform::Canvas& c = SurfaceCanvas();
        c.TextOut(5, 2, QStringLiteral("仕掛け図"));
        c.SetBrushColor(platform::colors::White);
        c.SetPenColor(platform::colors::Black);
        c.SetPenWidth(1);
        Btn_Shikake_Or_Point->setText(kRigCaption);
        S_Btn_Default->SetDown();
    }
    // The undo history starts afresh with the new picture.
    FUndoState = 0;
    Btn_Undo_1->setEnabled(false);
    Btn_Undo_2->setEnabled(false);
    RefreshSizeLabel();
    DescribeSurface();
    Image1->Flush();
}

void TForm_Main::LoadMapPaletteGlyphs() {
    const int base = GlyphBase(R_Group1->ItemIndex());
    if (base < 0) return;
    for (int k = 1; k <= 9; ++k) MapButton(k)->SetGlyph(editor::MapGlyph(base + k - 1));
    // The buttons are named after what they now show.
    NameMapButtons();
}

void TForm_Main::NameMapButtons() {
    for (int k = 1; k <= 9; ++k) {
        const MapToolEntry* e = FindMapTool(R_Group1->ItemIndex(), editor::kFirstMapCode + k - 1);
        MapButton(k)->setAccessibleName(e ? QString::fromUtf16(e->name) : QString());
    }
}

void TForm_Main::R_Group1Click() {
    LoadMapPaletteGlyphs();
    FMouseIsDown = false;
    Image_H->clear();
    FMapTool = 0;
    Label_Point->clear();
    const int set = R_Group1->ItemIndex();
    R_Group2->setEnabled(set == editor::kLineSet);
    R_Group_line->setEnabled(set == editor::kLineSet);
    Edit_Haba->setEnabled(set == editor::kBreakwaterSet);
    UpDown1->setEnabled(set == editor::kBreakwaterSet);
    Label_Hato->setEnabled(set == editor::kBreakwaterSet);
    DescribeSurface();
}

void TForm_Main::S2_Btn_Click(TSpeedButton* sender) {
    FMapTool = sender->Tag();
    Image_H->clear();
    Label_Point->clear();
    R_Group_Keshigomu->setEnabled(false);
    DescribeSurface();

    const int set = R_Group1->ItemIndex();
    const MapToolEntry* e = FindMapTool(set, FMapTool);
    if (!e) return;
    Label_Point->setText(QString::fromUtf16(e->label));
    if (e->preview >= 0) Image_H->setPixmap(editor::MapGlyph(e->preview));
    if (set == editor::kPartsSet && FMapTool == editor::kMapEraserCode) R_Group_Keshigomu->setEnabled(true);
}
