// Point-map mode: the mode switch and the point-map palette.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "editor/Main.h"
#include "editor/map/MapCodes.h"
#include "editor/map/MapToolTable.h"
#include "editor/map/Symbols.h"
#include "editor/resources/Art.h"
#include "editor/window/Controls.h"
#include "platform/imaging/Canvas.h"

namespace {

const QString kRigCaption = QStringLiteral("仕掛け図へ");
const QString kMapCaption = QStringLiteral("ポイント図へ");

}  // namespace

void TForm_Main::Btn_Shikake_Or_PointClick() {
    // A changed picture is not discarded without the question.
    if (!AskSaveChanges()) return;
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
    // The undo history starts afresh with the new picture; the snapshots of
    // the old one can never be put back and go with it.
    ResetUndo();
    RefreshSizeLabel();
    DescribeSurface();
    Image1->Flush();
    // The heading is no drawing of the user's.
    Image1->MarkSaved();
}

void TForm_Main::LoadMapPaletteGlyphs() {
    const int base = editor::MapGlyphBase(R_Group1->ItemIndex());
    if (base < 0) return;
    for (int k = 1; k <= 9; ++k) MapButton(k)->SetGlyph(editor::MapGlyph(base + k - 1));
    // The buttons are named after what they now show.
    NameMapButtons();
}

void TForm_Main::NameMapButtons() {
    for (int k = 1; k <= 9; ++k) {
        const editor::MapToolRow* e = editor::FindMapTool(R_Group1->ItemIndex(), editor::kFirstMapCode + k - 1);
        MapButton(k)->setAccessibleName(e ? QString::fromUtf16(e->name) : QString());
    }
}

void TForm_Main::R_Group1Click() {
    LoadMapPaletteGlyphs();
    FDrag.MouseIsDown = false;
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
    const editor::MapToolRow* e = editor::FindMapTool(set, FMapTool);
    if (!e) return;
    Label_Point->setText(QString::fromUtf16(e->label));
    if (e->preview >= 0) Image_H->setPixmap(editor::MapGlyph(e->preview));
    if (set == editor::kPartsSet && FMapTool == editor::kMapEraserCode) R_Group_Keshigomu->setEnabled(true);
}
