// The editor window as it starts: controls, texts, start state, error box.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QAbstractItemView>
#include <QBuffer>
#include <QImageReader>
#include <QScopeGuard>
#include <QFileDialog>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTemporaryFile>
#include <algorithm>
#include <set>

#include "FormFixture.h"
#include "editor/window/VersionInfo.h"
#include "platform/core/Error.h"

namespace {

// One expected control, looked up by object name; x and y are relative to the parent widget, as Qt
// reports them.
struct ControlCase {
    const char* name;
    int x, y, w, h;        // w/h < 0: not checked (auto-sized labels)
    const char16_t* text;  // nullptr: not checked
};

// Nested entries such as Image1 or Btn_Undo_1 give offsets inside their parent, not window
// coordinates; an empty caption, as for Label_Buhin, must really be empty.
const ControlCase kControls[] = {
    {"Panel2", 0, 0, 712, 59, nullptr},
    {"Label1", 24, 10, -1, -1, u"仕掛け　　　エディター"},
    {"Label2", 100, 18, -1, -1, u"（地図）"},
    {"Label_Size", 24, 40, -1, -1, u"BitMapのサイズ　500 * 500"},
    {"Label_Var", 560, 40, 137, 13, u"Ver 5.1.0.0"},
    {"Btn_Shikake_Or_Point", 309, 5, 121, 25, u"仕掛け図へ"},
    {"Button_Clear", 309, 29, 121, 25, u"全　消　去"},
    {"Btn_File", 440, 5, 121, 25, u"ファイルに保存"},
    {"Btn_Clip", 440, 29, 121, 25, u"クリップボードへ"},
    {"Button1", 569, 5, 137, 32, u"閉じる"},
    {"Panel_Image", 0, 59, 520, 515, nullptr},
    {"Image1", 6, 6, 500, 500, nullptr},
    {"Panel_Shikake", 512, 60, 200, 511, nullptr},
    {"Btn_Undo_1", 96, 23, 81, 25, u"戻　る"},
    {"Panel_Color", 8, 427, 181, 29, nullptr},
    {"ColorBox1", 5, 4, 173, 22, nullptr},
    {"Bevel1", 8, 456, 181, 50, nullptr},
    {"Label3", 21, 465, -1, -1, u"編集用　読込"},
    {"Label4", 114, 467, -1, -1, u"BitMap Only"},
    {"Btn_ClipBord", 14, 478, 86, 25, u"ｸﾘｯﾌﾟﾎﾞｰﾄﾞから"},
    {"Button4", 99, 478, 86, 25, u"ファイルから"},
    {"Panel_Point", 512, 59, 199, 426, nullptr},
    {"Btn_Undo_2", 96, 24, 81, 25, u"戻　る"},
    {"Label_Buhin", 72, 6, -1, -1, u""},
};

class WindowTest : public FormFixture {};

TEST_F(WindowTest, EveryControlHasItsPlaceSizeAndText) {
    for (const ControlCase& c : kControls) {
        SCOPED_TRACE(c.name);
        auto* w = form->findChild<QWidget*>(QString::fromLatin1(c.name));
        // ASSERT stops this iteration's checks when a name is absent, since every later line
        // dereferences the widget.
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->x(), c.x);
        EXPECT_EQ(w->y(), c.y);
        if (c.w >= 0) {
            EXPECT_EQ(w->width(), c.w);
            EXPECT_EQ(w->height(), c.h);
        }
        if (c.text) {
            QString text;
            // Labels and buttons supply their caption; any other widget kind is compared as an
            // empty string.
            if (auto* l = qobject_cast<QLabel*>(w)) text = l->text();
            if (auto* b = qobject_cast<QAbstractButton*>(w)) text = b->text();
            EXPECT_EQ(text, QString::fromUtf16(c.text));
        }
    }
}

TEST_F(WindowTest, WindowIsFixedAndTitled) {
    EXPECT_EQ(form->windowTitle(), QStringLiteral("仕掛け（地図）エディター"));
    // Minimum equal to maximum fixes the size, so the resize to 900 x 700 below is ignored.
    EXPECT_EQ(form->size(), QSize(712, 571));
    EXPECT_EQ(form->minimumSize(), QSize(712, 571));
    EXPECT_EQ(form->maximumSize(), QSize(712, 571));
    form->resize(900, 700);
    EXPECT_EQ(form->size(), QSize(712, 571));
}

TEST_F(WindowTest, StartState) {
    EXPECT_EQ(Surface()->Picture().Width(), 500);
    EXPECT_EQ(Surface()->Picture().Height(), 500);
    EXPECT_EQ(Surface()->pos(), QPoint(6, 6));
    // Samples every 41st column and 37th row; the last sample points are 492 and 481, so the far
    // corner 499,499 is checked separately.
    for (int y = 0; y < 500; y += 37)
        for (int x = 0; x < 500; x += 41) ASSERT_EQ(PixelAt(x, y), 0xFFFFFF) << x << "," << y;
    EXPECT_EQ(PixelAt(499, 499), 0xFFFFFF);
    EXPECT_TRUE(form->Label_Buhin->text().isEmpty());
    EXPECT_FALSE(form->Btn_Undo_1->isEnabled());
    EXPECT_FALSE(form->Btn_Undo_2->isEnabled());
    // Zero-sized edit boxes mean no text box is open at start.
    EXPECT_EQ(form->Edit_X->size(), QSize(0, 0));
    EXPECT_EQ(form->Edit_Y->size(), QSize(0, 0));
    EXPECT_TRUE(form->S_Btn_Default->isChecked());
    EXPECT_EQ(form->FRigTool, 0);
    EXPECT_EQ(form->FUndoState, TForm_Main::kNoSnapshot);
    EXPECT_EQ(form->FDrag.Stroke, editor::StrokeKind::None);
    // The rig palette lies in front of the point-map palette.
    const QObjectList& kids = form->children();
    // The later entry in children() lies on top, so the rig palette covers the point-map one.
    EXPECT_GT(kids.indexOf(form->Panel_Shikake), kids.indexOf(form->Panel_Point));
    EXPECT_EQ(form->focusWidget(), form->Btn_Shikake_Or_Point);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(WindowTest, ColorBoxListsTheTwentyColoursWithBlackChosen) {
    ASSERT_EQ(form->ColorBox1->count(), 20);
    EXPECT_EQ(form->ColorBox1->itemText(0), QStringLiteral("clBlack"));
    EXPECT_EQ(form->ColorBox1->itemText(16), QStringLiteral("clMoneyGreen"));
    EXPECT_EQ(form->ColorBox1->itemText(19), QStringLiteral("clMedGray"));
    EXPECT_EQ(form->ColorBox1->currentIndex(), 0);
    // Besides the names, entries 17 and 18 are checked by their RGB values.
    EXPECT_EQ(TColorBox::ColorAt(17), (platform::Color{166, 202, 240}));
    EXPECT_EQ(TColorBox::ColorAt(18), (platform::Color{255, 251, 240}));
}

TEST_F(WindowTest, SpeedButtonsShowGlyphsOnlyExceptTheRods) {
    for (TSpeedButton* b : form->SpeedButtons()) {
        // Buttons 13 and 14 are the only ones expected to carry a caption, with a carriage return
        // between the two parts.
        if (b == form->RigButton(13) || b == form->RigButton(14)) continue;
        EXPECT_TRUE(b->text().isEmpty()) << b->objectName().toStdString();
    }
    EXPECT_EQ(form->RigButton(13)->text(), QStringLiteral("Rod\rｽﾋﾟﾆﾝｸﾞﾘｰﾙ"));
    EXPECT_EQ(form->RigButton(14)->text(), QStringLiteral("Rod\r回転ﾘｰﾙ"));
}

TEST_F(WindowTest, AnExceptionInAHandlerShowsTheErrorBoxAndTheWindowGoesOn) {
    // A missing snapshot makes the undo handler throw.
    form->FUndoState = TForm_Main::kTwoSnapshots;
    form->FUndoPrevious = {};
    form->Btn_Undo_1->setEnabled(true);
    boxes.clear();
    Click(form->Btn_Undo_1);
    // The fixture records message boxes in boxes; exactly one error box with the application title
    // must result.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, platform::BoxKind::Error);
    EXPECT_EQ(boxes[0].caption, platform::Application::Title());
    // Still working: a palette click chooses a tool.
    Click(form->RigButton(15));
    EXPECT_EQ(form->FRigTool, 15);
    EXPECT_EQ(form->Label_Buhin->text(), QStringLiteral("細　ライン"));
}

TEST_F(WindowTest, CloseButtonClosesAtOnce) {
    Click(form->Button1);
    // Closing hides the window without any confirmation box.
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(boxes.empty());
}

TEST(VersionInfo, ReadsTheFileVersionOfTheJapaneseTable) {
    // Reads the version from a Qt resource file and returns just its text.
    EXPECT_EQ(ReadFileVersionText(QStringLiteral(":/version/version.txt")), QStringLiteral("5.1.0.0"));
}

TEST(VersionInfo, FailuresAreAssertionsNamingTheirLine) {
    try {
        ReadFileVersionText(QStringLiteral(":/version/none.txt"));
        FAIL();
    } catch (const platform::Error& e) {
        // The error message must contain both "284" and "Main".
        EXPECT_TRUE(e.Message().contains(QStringLiteral("284")));
        EXPECT_TRUE(e.Message().contains(QStringLiteral("Main")));
    }
    QTemporaryFile f;
    ASSERT_TRUE(f.open());
    // A file with a block but no usable version table fails with a different message, one that
    // contains "287".
    f.write("BLOCK \"040904B0\"\n VALUE \"FileVersion\", \"9.9\"\n");
    f.flush();
    try {
        ReadFileVersionText(f.fileName());
        FAIL();
    } catch (const platform::Error& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("287")));
    }
}

TEST_F(WindowTest, ToolCursorsAreRegisteredWithTheirHotSpots) {
    // Each code's expected hot spot; every cursor must exist and have a 32 x 32 pixmap.
    const std::pair<int, QPoint> hot[] = {{1, {5, 0}},   {2, {1, 4}},   {3, {15, 0}},  {4, {0, 16}},   {5, {1, 0}},
                                          {6, {1, 0}},   {7, {4, 0}},   {8, {0, 4}},   {9, {0, 2}},    {10, {5, 0}},
                                          {11, {0, 4}},  {12, {11, 0}}, {21, {0, 31}}, {25, {15, 15}}, {26, {10, 10}},
                                          {31, {14, 3}}, {32, {2, 0}},  {33, {29, 4}}, {34, {4, 0}}};
    for (const auto& [code, spot] : hot) {
        SCOPED_TRACE(code);
        ASSERT_TRUE(editor::Screen::HasCursor(code));
        const QCursor c = editor::Screen::CursorFor(code);
        EXPECT_EQ(c.hotSpot(), spot);
        EXPECT_EQ(c.pixmap().size(), QSize(32, 32));
    }
}

TEST_F(WindowTest, AMissingCursorRaisesItsError) {
    try {
        // An unknown code throws, and the message names the resource that could not be read.
        form->LoadToolCursor(99, QStringLiteral("Cursor_099"));
        FAIL();
    } catch (const platform::Error& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("カーソル「Cursor_099」を読み込めません"));
    }
}

// ---- keyboard, as on the other windows of a Windows desktop ----

class KeyboardTest : public FormFixture {
protected:
    void SetUp() override {
        FormFixture::SetUp();
        // Key events need an active window; ASSERT_NO_FATAL_FAILURE stops the test when activation
        // fails.
        ASSERT_NO_FATAL_FAILURE(ActivateForm());
    }

    // The controls that Tab (or Shift+Tab) visits from the focused one,
    // once round.
    std::vector<QWidget*> TabRound(bool back = false) {
        // Presses Tab (or Shift+Tab) from the focus widget until focus returns to it; the start
        // itself is left out, and 200 presses cap the loop should focus never come back.
        std::vector<QWidget*> seen;
        QWidget* start = QApplication::focusWidget();
        for (int i = 0; i < 200; ++i) {
            QTest::keyClick(QApplication::focusWidget(), back ? Qt::Key_Backtab : Qt::Key_Tab,
                            back ? Qt::ShiftModifier : Qt::NoModifier);
            QWidget* now = QApplication::focusWidget();
            if (now == start) break;
            seen.push_back(now);
        }
        return seen;
    }

    // What the user sees at the control's centre is the control.
    bool Uncovered(QWidget* w) const {
        // childAt gives the topmost widget at the centre point mapped into form coordinates; a
        // child of w found there still counts as w.
        QWidget* top = form->childAt(w->mapTo(form.get(), w->rect().center()));
        return top == w || w->isAncestorOf(top);
    }
};

TEST_F(KeyboardTest, ReturnOnAFocusedPushButtonPressesIt) {
    form->Btn_Clip->setFocus();
    boxes.clear();
    // Return on the focused copy button runs it, which shows its single confirmation box.
    QTest::keyClick(form->Btn_Clip, Qt::Key_Return);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("クリップボードにコピーしました"));
    // The keypad's Enter as well: the mode switch.
    form->Btn_Shikake_Or_Point->setFocus();
    // The keypad Enter needs KeypadModifier; it runs the mode switch, leaving rig mode.
    QTest::keyClick(form->Btn_Shikake_Or_Point, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_FALSE(form->IsRigMode());
}

// Keys pressed after drawing with the mouse press no button: the surface
// took the keyboard with the press. From a fresh start (the mode button
// focused) and after a mouse click on 全　消　去, Return and Space leave mode
// and drawing alone. Tab still passes the surface by.
TEST_F(KeyboardTest, KeysAfterAPressOnTheSurfacePressNoButton) {
    // The steps rely on the start-up focus being on the mode button.
    ASSERT_EQ(QApplication::focusWidget(), form->Btn_Shikake_Or_Point);
    // A part stamp; the tool is chosen again for each, as a stamp puts it
    // back to none.
    const auto stampAt = [&](int x, int y) {
        Click(form->RigButton(1));
        // The stamp handler reads the screen cursor, which offscreen clicks
        // do not move.
        QCursor::setPos(Surface()->mapToGlobal(QPoint(x, y)));
        QTest::mouseClick(Surface(), Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
        QApplication::processEvents();
    };
    struct Step {
        const char* name;
        QAbstractButton* clickedFirst;  // with the mouse, before drawing
        Qt::Key key;
    };
    const Step steps[] = {
        {"Return after start-up", nullptr, Qt::Key_Return},
        {"Space after start-up", nullptr, Qt::Key_Space},
        {"Space after 全　消　去", form->Button_Clear, Qt::Key_Space},
        {"Return after 全　消　去", form->Button_Clear, Qt::Key_Return},
        {"Enter after the mode button", form->Btn_Shikake_Or_Point, Qt::Key_Enter},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        if (s.clickedFirst) {
            QTest::mouseClick(s.clickedFirst, Qt::LeftButton);
            // A second click on the mode switch returns it to rig mode, so the assertion below
            // holds.
            if (s.clickedFirst == form->Btn_Shikake_Or_Point) QTest::mouseClick(s.clickedFirst, Qt::LeftButton);
        }
        ASSERT_TRUE(form->IsRigMode());
        stampAt(120, 140);
        stampAt(300, 260);
        const QImage drawn = form->Image1->Picture().Image();
        const auto inkedNear = [&](int x, int y) {
            // Looks for ink in a 25 x 25 square around each stamp point.
            for (int dy = -12; dy <= 12; ++dy)
                for (int dx = -12; dx <= 12; ++dx)
                    if ((drawn.pixel(x + dx, y + dy) & 0xFFFFFF) != 0xFFFFFF) return true;
            return false;
        };
        ASSERT_TRUE(inkedNear(120, 140)) << "the first stamp drew";
        ASSERT_TRUE(inkedNear(300, 260)) << "the second stamp drew";
        EXPECT_EQ(QApplication::focusWidget(), Surface());
        boxes.clear();
        // With no widget, QTest delivers the key to the focus widget, here the surface, so no
        // button may run.
        QTest::keyClick(static_cast<QWidget*>(nullptr), s.key);
        QApplication::processEvents();
        EXPECT_TRUE(form->IsRigMode());
        EXPECT_EQ(form->Image1->Picture().Image(), drawn);
        EXPECT_TRUE(boxes.empty());
    }
    // The Tab order is the form's: from the surface, Tab goes to a control
    // and never back to the surface.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), Surface());
    // ClickFocus keeps the surface out of the Tab chain, so a full Tab round from here never
    // reaches it.
    EXPECT_EQ(Surface()->focusPolicy(), Qt::ClickFocus);
    const std::vector<QWidget*> round = TabRound();
    EXPECT_EQ(std::count(round.begin(), round.end(), Surface()), 0);
}

// Escape in an open text box closes it without drawing; the tool goes back
// to the default one as after Return, and the next Return presses nothing.
TEST_F(KeyboardTest, EscapeClosesATextBoxWithoutDrawing) {
    struct Case {
        const char* mode;
        bool rig;
    };
    // The rig case runs first; the point-map case switches mode once before its own steps.
    for (const Case& c : {Case{"rig", true}, Case{"point map", false}}) {
        SCOPED_TRACE(c.mode);
        if (!c.rig) form->Btn_Shikake_Or_PointClick();
        QLineEdit* box = c.rig ? form->Edit_X : form->Edit_Y;
        if (c.rig) {
            Click(form->RigButton(29));
        } else {
            Click(form->R_Group1->Button(2));  // the parts set
            Click(form->MapButton(8));         // its text tool
        }
        const QImage before = form->Image1->Picture().Image();
        QCursor::setPos(Surface()->mapToGlobal(QPoint(100, 100)));
        // The click on the surface opens the mode's text box and gives it focus.
        QTest::mouseClick(Surface(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
        ASSERT_TRUE(box->hasFocus());
        QTest::keyClicks(box, QStringLiteral("Hook"));
        QTest::keyClick(box, Qt::Key_Escape);
        QApplication::processEvents();
        EXPECT_TRUE(box->size().isEmpty());
        EXPECT_TRUE(box->text().isEmpty());
        EXPECT_EQ(form->Image1->Picture().Image(), before);
        EXPECT_EQ(QApplication::focusWidget(), Surface());
        EXPECT_TRUE(c.rig ? form->S_Btn_Default->isChecked() : form->S2_Btn0->isChecked());
        // After Escape, Return must neither switch mode nor draw.
        QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_Return);
        EXPECT_EQ(form->IsRigMode(), c.rig);
        EXPECT_EQ(form->Image1->Picture().Image(), before);
    }
}

TEST_F(KeyboardTest, TabStopsOnlyAtControlsTheUserCanSee) {
    for (bool rig : {true, false}) {
        SCOPED_TRACE(rig ? "rig mode" : "point-map mode");
        if (!rig) {
            form->Btn_Shikake_Or_PointClick();
            // Item 1 enables the line set's groups, so they can take part in the Tab order.
            form->R_Group1->setItemIndex(1);  // the line set: its groups enabled
        }
        form->Btn_Shikake_Or_Point->setFocus(Qt::OtherFocusReason);
        for (bool back : {false, true}) {
            const std::vector<QWidget*> round = TabRound(back);
            // Each direction must make at least six stops and visit each stop only once.
            EXPECT_GE(round.size(), 6u);
            std::set<QWidget*> once;
            for (QWidget* w : round) {
                SCOPED_TRACE(w->objectName().toStdString() + " " + w->metaObject()->className());
                EXPECT_TRUE(once.insert(w).second);
                EXPECT_TRUE(w->isVisible() && w->isEnabled() && !w->size().isEmpty());
                EXPECT_TRUE(Uncovered(w));
                EXPECT_NE(w, form->Edit_X);
                EXPECT_NE(w, form->Edit_Y);
                // Rig mode: nothing of the point-map palette behind; point-map
                // mode: the rig palette's undo button lies behind it.
                if (rig) {
                    EXPECT_FALSE(form->Panel_Point->isAncestorOf(w));
                }
                // The rig palette's undo button must never be a stop, whatever the mode.
                EXPECT_NE(w, form->Btn_Undo_1);
            }
            const auto onMapPalette = std::count_if(round.begin(), round.end(),
                                                    [&](QWidget* w) { return form->Panel_Point->isAncestorOf(w); });
            if (!rig) {
                // In point-map mode at least three stops must lie on the point-map palette.
                EXPECT_GE(onMapPalette, 3);
            }
            // A radio group is one stop.
            for (TRadioGroup* g : {form->R_Group1, form->R_Group_line, form->R_Group2}) {
                const auto inGroup =
                    std::count_if(round.begin(), round.end(), [&](QWidget* w) { return g->isAncestorOf(w); });
                // A radio group counts as one stop in point-map mode and as none in rig mode.
                EXPECT_EQ(inGroup, rig ? 0 : 1) << g->objectName().toStdString();
            }
        }
    }
}

TEST_F(KeyboardTest, ArrowKeysChooseWithinARadioGroup) {
    form->Btn_Shikake_Or_PointClick();
    TRadioGroup* g = form->R_Group1;
    ASSERT_EQ(g->ItemIndex(), 0);
    g->Button(0)->setFocus(Qt::TabFocusReason);
    struct Step {
        Qt::Key key;
        int index;
    };
    // Round the group in both directions, as on Windows.
    for (Step st : {Step{Qt::Key_Right, 1}, Step{Qt::Key_Down, 2}, Step{Qt::Key_Down, 0}, Step{Qt::Key_Up, 2},
                    Step{Qt::Key_Left, 1}}) {
        QTest::keyClick(QApplication::focusWidget(), st.key);
        EXPECT_EQ(g->ItemIndex(), st.index);
        EXPECT_EQ(QApplication::focusWidget(), g->Button(st.index));
    }
    // The choice ran the group's click handler: the line set's groups are on.
    EXPECT_TRUE(form->R_Group_line->isEnabled());
    // Tab leaves the group at once, from the chosen item.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_FALSE(g->isAncestorOf(QApplication::focusWidget()));
}

TEST_F(KeyboardTest, UpAndDownStepTheBreakwaterWidth) {
    form->Btn_Shikake_Or_PointClick();
    form->Edit_Haba->setFocus();
    const struct {
        Qt::Key key;
        int times;
        const char* text;
    } steps[] = {{Qt::Key_Up, 1, "25"}, {Qt::Key_Up, 20, "100"}, {Qt::Key_Down, 1, "95"}, {Qt::Key_Down, 30, "20"}};
    for (const auto& st : steps) {
        for (int i = 0; i < st.times; ++i) QTest::keyClick(form->Edit_Haba, st.key);
        EXPECT_EQ(form->Edit_Haba->text(), QString::fromLatin1(st.text));
        // The up-down control's position must follow the text after every step.
        EXPECT_EQ(form->UpDown1->Position(), form->Edit_Haba->text().toInt());
    }
    // Typing still changes nothing.
    QTest::keyClicks(form->Edit_Haba, QStringLiteral("7"));
    EXPECT_EQ(form->Edit_Haba->text(), QStringLiteral("20"));
}

// ---- captions and the colour list ----

TEST_F(WindowTest, EveryPushButtonCaptionFitsItsButton) {
    for (QPushButton* b : form->findChildren<QPushButton*>()) {
        SCOPED_TRACE(b->objectName().toStdString());
        QStyleOptionButton opt;
        opt.initFrom(b);
        opt.text = b->text();
        // The style's contents rectangle is the room left inside the frame; each caption's width
        // must fit within it.
        const QRect room = b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b);
        EXPECT_LE(b->fontMetrics().horizontalAdvance(b->text()), room.width());
    }
    EXPECT_EQ(form->Btn_ClipBord->size(), QSize(86, 25));
    EXPECT_EQ(form->Btn_ClipBord->font().pixelSize(), 13);
}

// Captions stay inside what frames them: every radio item's caption fits
// its item with air before the next item, and the breakwater width caption
// lies inside its frame.
TEST_F(WindowTest, CaptionsStayInsideTheirFrames) {
    // Point-map mode shows the radio groups; processEvents lets their layout settle before
    // geometry is read.
    form->Btn_Shikake_Or_PointClick();
    QApplication::processEvents();
    for (TRadioGroup* g : form->findChildren<TRadioGroup*>()) {
        SCOPED_TRACE(g->objectName().toStdString());
        for (int i = 0; i < g->Items().size(); ++i) {
            QRadioButton* b = g->Button(i);
            EXPECT_LE(b->sizeHint().width(), b->width()) << b->text().toStdString();
            // Only neighbours on the same row are checked for a gap of at least 2 pixels.
            if (i + 1 < g->Items().size() && g->Button(i + 1)->y() == b->y()) {
                EXPECT_GE(g->Button(i + 1)->x() - (b->x() + b->sizeHint().width()), 2) << b->text().toStdString();
            }
            // Each item must end at least 2 pixels inside its group's right edge.
            EXPECT_LE(b->geometry().right(), g->width() - 2);
        }
    }
    // The frame shrunk by 1 pixel on each side must hold the whole caption.
    const QRect frame = form->Bevel2->geometry().adjusted(1, 1, -1, -1);
    const QLabel* caption = form->Label_Hato;
    const int textWidth = caption->fontMetrics().horizontalAdvance(caption->text());
    EXPECT_TRUE(frame.contains(caption->geometry())) << caption->geometry().x() << " " << caption->geometry().width();
    EXPECT_LE(textWidth, caption->width());
}

TEST_F(WindowTest, ColourItemsAreSixteenPixelsHigh) {
    QAbstractItemView* list = form->ColorBox1->view();
    // Every row's size hint must be 16 pixels, and row 3 keeps that height once the popup is
    // shown.
    for (int i = 0; i < form->ColorBox1->count(); ++i) EXPECT_EQ(list->sizeHintForRow(i), 16) << i;
    form->ColorBox1->showPopup();
    QApplication::processEvents();
    EXPECT_EQ(list->visualRect(list->model()->index(3, 0)).height(), 16);
    form->ColorBox1->hidePopup();
}

// ---- titles ----

TEST_F(WindowTest, NoWindowTitleCarriesTheProgramName) {
    const QString program = QStringLiteral("仕掛けエディター");
    EXPECT_EQ(platform::Application::Title(), program);
    // The display name must differ from the program title, and the last check confirms that no
    // title ends with " — " and the program name.
    EXPECT_NE(QGuiApplication::applicationDisplayName(), program);
    const QStringList titles = {form->windowTitle(), form->OpenPicDialog1()->windowTitle(),
                                form->SavePictureDialog1()->windowTitle()};
    EXPECT_EQ(titles, (QStringList{QStringLiteral("仕掛け（地図）エディター"), QStringLiteral("開く"),
                                   QStringLiteral("名前を付けて保存")}));
    for (const QString& t : titles) EXPECT_FALSE(t.endsWith(QStringLiteral(" — ") + program)) << t.toStdString();
}

}  // namespace

// A picture pasted from another program is decoded by Qt's own readers. Once
// the editor's window is made they take pictures as large as the editor's
// size limit, here 6000 x 6000 (144 MB, above Qt's default of 128 MB, which
// refuses it).
TEST(PictureLimit, QtReadersTakeLargePicturesOnceTheEditorStarts) {
    // The scope guard puts the old limit back when the test ends, even if an assertion fails.
    const int limit = QImageReader::allocationLimit();
    const auto restore = qScopeGuard([limit] { QImageReader::setAllocationLimit(limit); });
    // 6000 x 6000 RGB32 needs 144,000,000 bytes, above the 134,217,728 bytes of a 128 MB limit, so
    // this decode must fail.
    QImageReader::setAllocationLimit(128);  // Qt's default
    QImage big(6000, 6000, QImage::Format_RGB32);
    big.fill(Qt::white);
    big.setPixel(5999, 5999, qRgb(255, 0, 0));
    QByteArray png;
    QBuffer buffer(&png);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    ASSERT_TRUE(big.save(&buffer, "PNG"));
    EXPECT_TRUE(QImage::fromData(png, "PNG").isNull());

    // Constructing the form raises the reader limit, after which the same data decodes in full
    // with the red corner pixel intact.
    TForm_Main form;
    const QImage back = QImage::fromData(png, "PNG");
    ASSERT_EQ(back.size(), QSize(6000, 6000));
    EXPECT_EQ(back.pixel(5999, 5999), qRgb(255, 0, 0));
}
