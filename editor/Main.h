#pragma once
// Tacklepad's one window: the rig and fishing-spot map editor.
//
// The class keeps its controls (from Main.ui), its state fields and one
// handler per control event. Its code is split by area, beside the drawing
// routines and controls it uses (scripts/check-layout.sh keeps this list
// whole):
//   main.cpp                 program entry
//   Main.*                   this class and its form; creation, showing,
//                            closing, cursors, version
//   window/Controls.*        the form's own controls: panels, speed buttons,
//                            radio groups, colour box, up-down
//   window/Surface.*         the drawing surface: its bitmap, pointer
//                            events and accessible description
//   window/Palette.cpp       rig tool palette
//   window/Undo.cpp          single-step undo
//   window/PictureIO.*       save, copy, paste, load, clear; picture dialogs
//   window/TextBox.cpp       the text boxes of both modes
//   window/VersionInfo.*     the version block's text
//   window/Accessibility.cpp the controls' accessible names, the surface's
//                            description, the palette behind kept hidden
//   window/DesktopIntegration.*  opening a picture from the command line or
//                            a drop, and the buttons' keyboard shortcuts
//   rig/Dispatch.cpp         the surface's pointer handlers
//   rig/RigTools.*           the rig tool table: a row per tool
//   rig/ToolCodes.h          rig tool codes named in code, stroke kinds
//   rig/Strokes.cpp          recorded strokes, free and constrained lines,
//                            eraser, text, rod templates
//   rig/Stamps.*             rig part stamps
//   rig/ArrowHead.*          arrow head of the rig and map arrows
//   rig/RodTemplates.*       the two rod drawings
//   rig/Figures.h            lines and outlines through lists of points
//   map/MapMode.cpp          mode switch and point-map palette
//   map/MapCodes.h           button sets and tool codes of that palette
//   map/MapTools.cpp         point-map move step, breakwaters, lines and
//                            shapes, symbols, map text and eraser
//   map/Breakwater.*         breakwater bands: offsets, outlines, paint
//   map/Symbols.*            map symbols
//   resources/Art.*          glyphs and icon; the cursor, glyph and version
//                            files themselves

#include <QByteArray>
#include <QString>
#include <QWidget>
#include <array>
#include <optional>
#include <vector>

#include "editor/map/Breakwater.h"
#include "platform/Snapshot.h"
#include "platform/Types.h"
#include "ui_Main.h"

namespace platform {
class Canvas;
}
class QFileDialog;

using platform::TPoint;

// The controls come from the form itself (Qt's multiple-inheritance use of
// a Designer form), each under the name it has there: Image1, Edit_Haba,
// R_Group1, ...
//
// Controls, handlers and state fields are public: the handlers are split
// across the files listed above, and the tests drive the window as a user
// would and read its state.
class TForm_Main : public QWidget, public Ui::TForm_Main {
    Q_OBJECT

public:
    explicit TForm_Main(QWidget* parent = nullptr);
    ~TForm_Main() override;

    // Capacity of the recorded stroke, the press point included.
    static constexpr int kStrokeCapacity = 10000;

    // The rig tool buttons by code (nullptr for a code that is no tool), the
    // map tool buttons S2_Btn0 .. S2_Btn9.
    TSpeedButton* RigButton(int code) const;
    TSpeedButton* MapButton(int k) const;
    // Every speed button of the window.
    std::vector<TSpeedButton*> SpeedButtons() const;

    // ---- creation, showing, closing ----
    void FormCreate();
    void FormShow();
    void FormDestroy();
    void Button1Click();
    void LoadToolCursor(int code, const QString& name);
    QString GetFileVersionText();
    // The rig palette's buttons as the tool table lists them, made where the
    // form has none; their cursor files registered.
    void MakeRigButtons();
    void RegisterToolCursors();

    // ---- assistive technology ----
    // Gives the controls whose caption or glyph says too little their
    // Japanese accessible names.
    void NameControls();
    // The map tool buttons' names for the chosen button set.
    void NameMapButtons();
    // The name of the chosen tool of the mode in use; empty for none.
    QString ChosenToolName() const;
    // Tells the surface's accessible description the chosen tool.
    void DescribeSurface();
    // Brings `front` (one of the two palettes) to the front; the controls of
    // the other that it covers are hidden, so that nothing covered is
    // announced as showing.
    void RaisePalette(TPanel* front);

    // ---- rig palette ----
    void _cursor_sel_(TSpeedButton* sender);
    void S_Btn_DefaultClick();
    void SelectRigTool();
    void Panel2MouseMove(int x, int y);
    void Panel_ColorMouseMove(int x, int y);

    // ---- undo ----
    void TakeUndoSnapshot();
    void Btn_Undo_1Click();
    void Btn_Undo_1MouseMove();
    // Clear's reset: empty streams, state 0, buttons disabled.
    void ResetUndo();

    // ---- picture import, export, clearing ----
    void Btn_FileClick();
    void Btn_ClipClick();
    void Btn_ClipBordClick();
    void Button4Click();
    // Button4Click for a path already chosen (also the command line and a
    // dropped file). True when the picture was loaded.
    bool LoadPictureFile(const QString& path);
    void Button_ClearClick();
    // "BitMapのサイズ　" + width + " * " + height of the surface's picture.
    void RefreshSizeLabel();
    // The surface becomes a blank white 500 x 500 picture with a fresh
    // canvas, its top-left corner at `topLeft` in the panel; what was drawn
    // is discarded.
    void BlankSurface(QPoint topLeft);

    // ---- pointer dispatch ----
    void _Image1_MouseDown_(QWidget* sender, Qt::MouseButton button, int X, int Y);
    void Image1MouseMove(int X, int Y);
    void Image1MouseUp(Qt::MouseButton button, int X, int Y);
    bool IsRigMode() const;

    // ---- rig strokes ----
    void StrokePress(int X, int Y);  // codes 15-20, 30
    void StrokeMove(int X, int Y);
    void StrokeRelease(int code, int X, int Y);
    void FreeLineMove(int X, int Y);            // codes 21, 22
    void VerticalHorizontalMove(int X, int Y);  // codes 23, 24, 27, 28
    void EraserMove(int X, int Y);              // codes 25, 26
    void EraserRelease(int X, int Y);
    void PlaceTextEdit();
    void Edit_XKeyPress(QChar& key);
    void Draw_Rod_Spinning();
    void Draw_Rod_Revolving();

    // ---- point-map mode ----
    void Btn_Shikake_Or_PointClick();
    void R_Group1Click();
    void S2_Btn_Click(TSpeedButton* sender);
    void LoadMapPaletteGlyphs();
    void MapPointerMove(int X, int Y);
    void ComputeBandOffsets(int W);
    void BreakwaterPreview(int X, int Y);
    void BreakwaterRelease(int X, int Y);
    void LineSetPreview(int X, int Y);
    void LineSetRelease(int X, int Y);
    void PartsSetMove(int X, int Y);
    void PartsSetRelease(int X, int Y);
    void MapPartClick(int code, int X, int Y);  // codes 101-107
    void PlaceMapTextEdit(int X, int Y);
    void Edit_YKeyPress(QChar& key);

    // ---- the text boxes of both modes ----
    // Opens `box` on the surface panel for an entry at (X, Y) of the surface.
    void OpenTextBox(QLineEdit* box, int X, int Y);
    // Ends an entry: empties and hides `box` (it gives up the keyboard), puts
    // its palette's default button down and the arrow cursor back.
    void CloseTextBox(QLineEdit* box);
    // Escape in an open box: closed without drawing its text, the tool back
    // to the default one as after Return; the keyboard goes to the surface.
    void CancelTextBox(QLineEdit* box);
    // An open box's text is drawn as Return draws it, before anything that
    // would otherwise lose it or leave it off the picture: a press elsewhere
    // on the surface, another tool, a save, a copy, a paste or a load.
    void CommitOpenText();

    // The drawing surface's canvas.
    platform::Canvas& SurfaceCanvas();

    // ---- mode ----
    // Drawing a rig diagram or a fishing-spot map; the mode button's caption
    // names the mode in use.
    enum class EditMode { Rig, PointMap };
    EditMode FMode = EditMode::Rig;

    // ---- pointer state ----
    int32_t FRigTool = 0;
    int32_t FMapTool = 0;
    int32_t FStrokeKind = 0;  // an editor::StrokeKind (rig/ToolCodes.h)
    TPoint FAnchor;
    TPoint FDownPos;
    TPoint FStartPt;
    TPoint FLastPt;
    bool FMouseIsDown = false;
    // The rig eraser's red ring is on the picture at FLastPt.
    bool FEraserRingShown = false;

    // ---- undo ----
    platform::Snapshot FUndoCurrent;
    platform::Snapshot FUndoPrevious;
    int32_t FUndoState = 0;

    // ---- recorded stroke ----
    // A pixel the stroke marked, with the colour it had (none once put back).
    struct StrokePixel {
        TPoint At;
        std::optional<platform::Color> Saved;
    };
    // The press point first, then each recorded move; at most
    // kStrokeCapacity entries.
    std::vector<StrokePixel> FStroke;
    TPoint FStrokeStart;
    TPoint FStrokeEnd;
    std::array<TPoint, 4> FCurvePts{};

    // ---- breakwater drag ----
    // The band offsets of the last move, and the outline now on the canvas
    // (its two ends are the press point FStartPt and the last move's point).
    editor::BandOffsets FBandOffsets;
    editor::BandOutline FBandOutline;

    // The file dialogs (made on first use).
    QFileDialog* OpenPicDialog1();
    QFileDialog* SavePictureDialog1();

protected:
    void showEvent(QShowEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Tab and Shift+Tab stop only at controls the user can see: shown, of
    // some size, enabled and not covered by the palette in front.
    bool focusNextPrevChild(bool next) override;

private:
    void WireEvents();
    bool IsTabStop(QWidget* w) const;
    std::vector<TSpeedButton*> rigButtons_;
    std::array<TSpeedButton*, 10> mapButtons_{};
    bool shown_ = false;
    QFileDialog* openDialog_ = nullptr;
    QFileDialog* saveDialog_ = nullptr;
};
