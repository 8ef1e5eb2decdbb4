// The tables of cases in this file are laid out by hand.
// clang-format off
// Undo replayed against a plain reference that keeps whole copies of the
// picture: mixed edit sequences (stamps, strokes, erasing, text, rods, map
// symbols, loads, pastes, clears, mode switches) on pictures of several
// sizes. After every step both snapshots must hold the reference's pictures,
// and after every undo the surface must be the reference's picture, pixel for
// pixel.
#include <QClipboard>
#include <QTemporaryDir>
#include <QTest>

#include "map_fixture.h"
#include "platform/imaging/PictureFile.h"
#include "strokes_support.h"

namespace {

using strokes_test::Differences;
using strokes_test::Patterned;

// The single-step undo as stated, over whole copies of the picture.
struct Reference {
    QImage current, previous;
    int state = 0;
    bool enabled = false;

    void Snapshot(const QImage& picture) {
        if (state == 0) {
            current = picture;
            state = 1;
        }
        enabled = state == 2;
        if (state == 1 || state == 2) {
            previous = current;
            current = picture;
            state = 2;
        }
    }
    // The picture the undo handler puts back, if it does anything.
    std::optional<QImage> Undo(bool handlerCalledDirectly) {
        if (state != 2 || (!enabled && !handlerCalledDirectly)) return std::nullopt;
        current = previous;
        enabled = false;
        return current;
    }
};

enum class Op {
    Stamp,      // rig part a at (x1, y1)
    Line,       // rig thin line (x1, y1) - (x2, y2)
    WideFree,   // rig thick free line along the same two points
    Erase,      // rig eraser dragged (x1, y1) - (x2, y2)
    Text,       // rig text at (x1, y1)
    Rod,        // rod template a, completed by a press
    Symbol,     // map symbol 100 + a at (x1, y1), point-map mode
    Load,       // a patterned a x b picture, as a file load gives it
    Paste,      // a patterned a x b picture from the clipboard
    Clear,
    ModeSwitch,
    Undo,       // a click on the undo button
    UndoCall,   // the undo handler called directly, whatever the button
};

struct Step {
    Op op;
    int a = 0, b = 0;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

struct Sequence {
    const char* name;
    std::vector<Step> steps;
};

Step Stamp(int code, int x, int y) { return {Op::Stamp, code, 0, x, y}; }
Step Line(int x1, int y1, int x2, int y2) { return {Op::Line, 0, 0, x1, y1, x2, y2}; }
Step WideFree(int x1, int y1, int x2, int y2) { return {Op::WideFree, 0, 0, x1, y1, x2, y2}; }
Step Erase(int x1, int y1, int x2, int y2) { return {Op::Erase, 0, 0, x1, y1, x2, y2}; }
Step Text(int x, int y) { return {Op::Text, 0, 0, x, y}; }
Step Rod(int code) { return {Op::Rod, code, 0, 40, 40}; }
Step Symbol(int k, int x, int y) { return {Op::Symbol, k, 0, x, y}; }
Step Load(int w, int h) { return {Op::Load, w, h}; }
Step Paste(int w, int h) { return {Op::Paste, w, h}; }
const Step kClear{Op::Clear};
const Step kSwitch{Op::ModeSwitch};
const Step kUndo{Op::Undo};
const Step kUndoCall{Op::UndoCall};

// Points on and next to the 64-pixel tile borders, and across several tiles.
const std::vector<Sequence> kSequences = {
    {"stamps and undo", {Stamp(1, 63, 63), Stamp(8, 64, 30), kUndo, Stamp(31, 127, 20), kUndo, kUndo,
                         Stamp(2, 10, 10), Stamp(3, 200, 60), kUndo}},
    {"strokes erasing text",
     {Line(5, 5, 300, 70), WideFree(300, 5, 20, 70), kUndo, Erase(60, 30, 140, 40), Text(64, 40), kUndo,
      Line(0, 64, 320, 64), kUndo, kUndoCall}},
    {"a load between edits", {Stamp(1, 30, 30), Stamp(8, 100, 40), Load(333, 77), kUndo, Stamp(4, 200, 50),
                              Load(700, 520), Stamp(5, 650, 500), kUndo, kUndo}},
    {"the handler after a load", {Stamp(1, 30, 30), Load(130, 70), kUndoCall, Stamp(2, 60, 60), Paste(90, 65),
                                  Line(3, 3, 80, 60), kUndo}},
    {"paste keeps the history", {Line(10, 10, 90, 60), Stamp(6, 70, 30), Paste(123, 45), kUndo,
                                 Stamp(7, 100, 40), Paste(64, 64), Stamp(1, 20, 20), kUndo}},
    {"clear in between", {Stamp(1, 30, 30), Stamp(2, 90, 50), kClear, kUndo, Stamp(3, 40, 40), kUndo,
                          Line(2, 2, 400, 70), kUndo}},
    {"mode switches", {Stamp(1, 30, 30), Stamp(2, 90, 50), kSwitch, kUndo, Symbol(1, 64, 64), Symbol(3, 130, 40),
                       kUndo, Symbol(5, 20, 20), kUndoCall, kSwitch, Stamp(8, 70, 50), Stamp(9, 200, 60), kUndo}},
    {"rods", {Rod(13), Stamp(1, 100, 60), kUndo, Rod(14), kUndo}},
};

struct Size {
    int w, h;  // the picture at the start: 500 x 500 or a load
};

class UndoReplay : public StrokesFixture {
protected:
    void Run(const Sequence& seq, Size start) {
        ref = Reference();
        if (start.w != 500 || start.h != 500) LoadPicture(start.w, start.h);
        int i = 0;
        for (const Step& s : seq.steps) {
            SCOPED_TRACE(testing::Message() << "step " << i++);
            Apply(s);
            if (HasFatalFailure()) return;
            CheckAgainstReference();
        }
    }

private:
    void Apply(const Step& s) {
        const QImage before = Picture();
        switch (s.op) {
        case Op::Stamp:
            Choose(s.a);
            Press(s.x1, s.y1);
            Release(s.x1, s.y1);
            EXPECT_NE(Picture(), before) << "the stamp shows";
            ref.Snapshot(Picture());
            break;
        case Op::Line:
        case Op::WideFree:
        case Op::Erase:
            Choose(s.op == Op::Line ? 15 : s.op == Op::WideFree ? 22 : 26);
            Drag({QPoint(s.x1, s.y1), QPoint((s.x1 + s.x2) / 2, (s.y1 + s.y2) / 2 + 3), QPoint(s.x2, s.y2)});
            if (s.op != Op::Erase) { EXPECT_NE(Picture(), before) << "the line shows"; }
            ref.Snapshot(Picture());
            break;
        case Op::Text:
            Choose(29);
            Press(s.x1, s.y1);
            Release(s.x1, s.y1);
            QTest::keyClicks(form->Edit_X, QStringLiteral("Rig 42"));
            QTest::keyClick(form->Edit_X, Qt::Key_Return);
            QApplication::processEvents();
            EXPECT_NE(Picture(), before) << "the text shows";
            ref.Snapshot(Picture());
            break;
        case Op::Rod:
            Choose(s.a);  // the template is drawn, and is an edit, when chosen
            ref.Snapshot(Picture());
            Press(s.x1, s.y1);  // ends the tool only
            Release(s.x1, s.y1);
            break;
        case Op::Symbol:
            if (form->R_Group1->ItemIndex() != 2) Click(form->R_Group1->Button(2));
            Click(form->MapButton(s.a));
            ASSERT_EQ(form->FMapTool, 100 + s.a);
            Press(s.x1, s.y1);
            Release(s.x1, s.y1);
            EXPECT_NE(Picture(), before) << "the symbol shows";
            ref.Snapshot(Picture());
            break;
        case Op::Load: {
            // Through the handler, as a dropped file is loaded.
            ASSERT_TRUE(files.isValid());
            const QString path = files.filePath(QStringLiteral("picture.bmp"));
            platform::WriteBmpFile(Patterned(s.a, s.b), path);
            ASSERT_TRUE(form->LoadPictureFile(path));
            ASSERT_EQ(Picture(), Patterned(s.a, s.b));
            ref.Snapshot(Picture());
            break;
        }
        case Op::Paste:
            QApplication::clipboard()->setImage(Patterned(s.a, s.b));
            Click(form->Btn_ClipBord);
            ASSERT_EQ(Picture().size(), QSize(s.a, s.b));
            ref.Snapshot(Picture());
            break;
        case Op::Clear:
            Click(form->Button_Clear);
            ref = Reference();
            break;
        case Op::ModeSwitch:
            Click(form->Btn_Shikake_Or_Point);
            ref.state = 0;
            ref.enabled = false;
            break;
        case Op::Undo:
        case Op::UndoCall: {
            const std::optional<QImage> want = ref.Undo(s.op == Op::UndoCall);
            if (s.op == Op::Undo)
                Click(form->Btn_Undo_1);
            else
                form->Btn_Undo_1Click();
            EXPECT_EQ(Differences(Picture(), want ? *want : before), "");
            break;
        }
        }
    }

    // The picture to start from, as a file load gives it: the surface takes
    // the picture and its size.
    void LoadPicture(int w, int h) {
        SetSurface(Patterned(w, h));
        Surface()->SetAutoSize(true);
    }

    void CheckAgainstReference() {
        ASSERT_EQ(form->FUndoState, ref.state);
        EXPECT_EQ(form->Btn_Undo_1->isEnabled(), ref.enabled);
        EXPECT_EQ(form->Btn_Undo_2->isEnabled(), ref.enabled);
        if (ref.state != 2) return;
        EXPECT_EQ(Differences(form->FUndoCurrent.ToImage(), ref.current), "") << "latest snapshot";
        EXPECT_EQ(Differences(form->FUndoPrevious.ToImage(), ref.previous), "") << "snapshot before";
    }

    Reference ref;
    QTemporaryDir files;
};

TEST_F(UndoReplay, MixedSequencesMatchTheFullCopyReference) {
    const Size sizes[] = {{500, 500}, {333, 77}, {1030, 770}};
    for (const Size size : sizes) {
        for (const Sequence& seq : kSequences) {
            SCOPED_TRACE(testing::Message() << seq.name << " on " << size.w << " x " << size.h);
            // Every sequence starts on a window of its own.
            TearDown();
            SetUp();
            Run(seq, size);
            if (HasFatalFailure()) return;
        }
    }
}

}  // namespace
