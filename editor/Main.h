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
//   window/SurfaceView.*     the surface's view: scroll bars inside the
//                            panel for a picture larger than its area
//   window/Palette.cpp       rig tool palette
//   window/Cursors.*         the screen-cursor registry and the cursor
//                            pictures
//   window/Undo.cpp          single-step undo
//   window/PictureCommands.cpp  save, copy, paste, load, clear
//   window/PictureIO.*       the picture dialogs and what the picture
//                            commands share (save targets, failure texts,
//                            what the clipboard offers)
//   window/TextBox.cpp       the text boxes of both modes
//   window/VersionInfo.*     the version block's text
//   window/Accessibility.cpp the controls' accessible names, the surface's
//                            description, the palette behind kept hidden
//   window/DesktopIntegration.*  opening a picture from the command line or
//                            a drop, and the buttons' keyboard shortcuts,
//                            through what the window offers them
//   window/Dispatch.cpp      the surface's pointer handlers: the router
//                            to the chosen tool, the tools' environment
//   window/MapPalette.cpp    mode switch and point-map palette
//   tools/Tool.*             what a tool sees: its environment, the shared
//                            drag state; the tool interface; the routing
//                            of both modes around a tool
//   tools/ArrowHead.*        arrow head of the rig and map arrows
//   tools/Figures.h          lines and outlines through lists of points
//   rig/RigTools.*           the rig tool table: a row per tool
//   rig/ToolCodes.h          rig tool codes named in code
//   rig/RigToolKinds.*       the rig tool classes: recorded strokes, free
//                            and constrained lines, eraser, text, stamps,
//                            rod templates
//   rig/Stamps.*             rig part stamps
//   rig/RodTemplates.*       the two rod drawings
//   map/MapCodes.h           button sets and tool codes of that palette
//   map/MapToolTable.*       the map tool table: a row per button of a set
//   map/MapToolKinds.*       the map tool classes: breakwaters, lines and
//                            shapes, symbols, map text and eraser
//   map/Breakwater.*         breakwater bands: offsets, outlines, paint
//   map/Symbols.*            map symbols
//   resources/Art.*          glyphs and icon; the cursor, glyph and version
//                            files themselves

#include <QByteArray>
#include <QString>
#include <QWidget>
#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "editor/map/Breakwater.h"
#include "editor/tools/Tool.h"
#include "editor/window/DesktopIntegration.h"
#include "platform/imaging/Snapshot.h"
#include "platform/imaging/Types.h"
#include "ui_Main.h"

namespace platform {
class Canvas;
}
class QFileDialog;
class TSurfaceView;

using platform::TPoint;

// The controls come from the form itself (Qt's multiple-inheritance use of
// a Designer form), each under the name it has there: Image1, Edit_Haba,
// R_Group1, ...
//
// Controls, handlers and state fields are public: the handlers are split
// across the files listed above, and the tests drive the window as a user
// would and read its state.
class TForm_Main : public QWidget, public Ui::TForm_Main, public editor::ToolEnvironment, public editor::PictureWindow {
    Q_OBJECT

public:
    explicit TForm_Main(QWidget* parent = nullptr);
    ~TForm_Main() override;

    // Capacity of the recorded stroke, the press point included.
    static constexpr int kStrokeCapacity = editor::DragState::kStrokeCapacity;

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
    // Before the picture is let go (closing, the mode switch): a picture
    // changed since it was last saved or copied brings the question whether
    // to save it. True when the caller may go on: nothing changed, "いいえ",
    // or "はい" and the picture saved. "キャンセル", or a save that is
    // cancelled or fails, gives false.
    bool AskSaveChanges();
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
    bool LoadPictureFile(const QString& path) override;
    QWidget* PictureSurface() override;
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

    // The tool of rig code `code`, of button `code` in map set `set`, of the
    // map button chosen now; nullptr for none. Made on first use, one for
    // each row of the tool tables.
    editor::Tool* RigToolOf(int code);
    editor::Tool* MapToolOf(int set, int code);
    editor::Tool* ChosenMapTool();

    // ---- the tools' environment ----
    platform::Canvas& ToolCanvas() override;
    platform::Color ChosenColor() const override;  // ColorBox1
    int BandWidth() const override;                // Edit_Haba, else UpDown1
    int LineWidthChoice() const override;          // R_Group_line
    int FillChoice() const override;               // R_Group2
    int EraserSizeChoice() const override;         // R_Group_Keshigomu
    editor::DragState& Drag() override;
    void CommitEdit() override;  // TakeUndoSnapshot
    void OpenTextEntry(TPoint at) override;
    void CloseTextEntry() override;
    void BackToArrow() override;

    // ---- handlers the tools answer ----
    void Edit_XKeyPress(QChar& key);
    void Edit_YKeyPress(QChar& key);
    void Draw_Rod_Spinning();
    void Draw_Rod_Revolving();
    // The band offsets for width W from the drag's press and last points.
    void ComputeBandOffsets(int W);

    // ---- point-map mode ----
    void Btn_Shikake_Or_PointClick();
    void R_Group1Click();
    void S2_Btn_Click(TSpeedButton* sender);
    void LoadMapPaletteGlyphs();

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
    // What the tools share of a drag in progress.
    editor::DragState FDrag;

    // ---- undo ----
    platform::Snapshot FUndoCurrent;
    platform::Snapshot FUndoPrevious;
    // How far the undo history reaches. One snapshot lasts only while an
    // edit's snapshot is being taken; the first edit of a picture leaves
    // two, the picture before it and after it. The values are the stored
    // ones.
    enum UndoState : int32_t {
        kNoSnapshot = 0,
        kOneSnapshot = 1,
        kTwoSnapshots = 2,
    };
    UndoState FUndoState = kNoSnapshot;

    // The file dialogs (made on first use).
    QFileDialog* OpenPicDialog1();
    QFileDialog* SavePictureDialog1();

    // The surface's view inside Panel_Image: Image1 lies on its sheet.
    TSurfaceView* Scroll_Image = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    // The window's close button and 閉じる: AskSaveChanges first.
    void closeEvent(QCloseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Tab and Shift+Tab stop only at controls the user can see: shown, of
    // some size, enabled and not covered by the palette in front.
    bool focusNextPrevChild(bool next) override;

private:
    void WireEvents();
    // Each palette one Tab stop, after its undo button.
    void OrderPaletteTabStops();
    bool IsTabStop(QWidget* w) const;
    std::vector<TSpeedButton*> rigButtons_;
    std::array<TSpeedButton*, 10> mapButtons_{};
    bool shown_ = false;
    QFileDialog* openDialog_ = nullptr;
    QFileDialog* saveDialog_ = nullptr;
    // The tools, by rig code; by map set and button (0: none chosen).
    std::vector<std::unique_ptr<editor::Tool>> rigTools_;
    std::array<std::array<std::unique_ptr<editor::Tool>, 10>, 3> mapTools_;
    // The text box whose entry the text tool is handling.
    QLineEdit* entryBox_ = nullptr;
};
