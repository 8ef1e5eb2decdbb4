// The surface's view: scroll bars inside the surface panel for a picture
// larger than its area, the wheel, the way back to the top-left corner, and
// every tool drawing under the pointer wherever the view is scrolled.
//
// Pointer events go in at window positions, as the window system delivers
// them, so Qt's choice of the receiving widget is part of what is tested.
#include <QClipboard>
#include <QFileDialog>
#include <QPainter>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QtTest/qtestspontaneevent.h>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <QWindow>
#include <functional>

#include "FormFixture.h"
#include "editor/window/SurfaceView.h"
#include "platform/imaging/Bitmap.h"
#include "platform/imaging/PictureFile.h"

namespace {

// Where the view shows the top-left pixel of an unscrolled picture, in the
// window: the surface panel's top-left (0, 59) and the surface's place on it.
constexpr QPoint kRigOrigin(6, 59 + 6);

const platform::Color kGrey{192, 192, 192};

class SurfaceViewTest : public FormFixture {
protected:
    TSurfaceView* View() const { return form->Scroll_Image; }
    QPoint Offset() const { return View()->Offset(); }
    QPoint MaxOffset() const {
        return {View()->horizontalScrollBar()->maximum(), View()->verticalScrollBar()->maximum()};
    }
    bool BarsShown() const {
        return View()->horizontalScrollBar()->isVisible() || View()->verticalScrollBar()->isVisible();
    }

    // A w x h picture of one colour, as an import gives it.
    void UsePicture(int w, int h, platform::Color c = kGrey) {
        QImage picture(w, h, QImage::Format_RGB32);
        picture.fill(QColor(c.r, c.g, c.b));
        Surface()->SetPicture(picture);
        Surface()->SetAutoSize(true);
        QApplication::processEvents();
    }

    // Pointer events at window position `at`.
    void Native(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
        QWindow* window = form->windowHandle();
        const QPointF global = window->mapToGlobal(QPointF(at));
        QCursor::setPos(global.toPoint());
        timestamp_ += 10000;
        qt_handleMouseEvent(window, QPointF(at), global, held, button, type, Qt::NoModifier,
                            static_cast<int>(timestamp_));
        QApplication::processEvents();
    }
    void PressAt(QPoint at) { Native(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton); }
    void MoveTo(QPoint at) { Native(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton); }
    void ReleaseAt(QPoint at) { Native(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton); }

    // A wheel turn with the pointer over the surface's pixel `at` (`delta`
    // in eighths of a degree; negative turns towards the user), as the
    // window system gives it to the window.
    void Wheel(QPoint at, int delta, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        const QPointF inWindow(Surface()->mapTo(form.get(), at));
        QWheelEvent e(inWindow, form->windowHandle()->mapToGlobal(inWindow), QPoint(), QPoint(0, delta), Qt::NoButton,
                      mods, Qt::NoScrollPhase, false);
        // Spontaneous, as QTest sends its mouse events: only such a wheel
        // event goes on to the parents that the widget under it leaves it
        // to.
        QSpontaneKeyEvent::setSpontaneous(&e);
        qApp->notify(form->windowHandle(), &e);
        QApplication::processEvents();
    }

    ulong timestamp_ = 1000;
};

TEST_F(SurfaceViewTest, ScrollBarsOnlyForAPictureLargerThanTheArea) {
    struct Case {
        QSize picture;
        bool across, down;
    };
    const Case cases[] = {
        {{500, 500}, false, false}, {{506, 506}, false, false}, {{300, 200}, false, false},
        {{1024, 300}, true, false}, {{300, 1024}, false, true}, {{4000, 3000}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.picture.width() << " x " << c.picture.height());
        UsePicture(c.picture.width(), c.picture.height());
        EXPECT_EQ(View()->horizontalScrollBar()->isVisible(), c.across);
        EXPECT_EQ(View()->verticalScrollBar()->isVisible(), c.down);
        // The scroll bars lie inside the panel, left of the palette, and
        // the window keeps its size.
        EXPECT_TRUE(QRect(0, 0, form->Panel_Shikake->x(), form->height() - form->Panel_Image->y())
                        .contains(View()->geometry()));
        EXPECT_EQ(form->size(), QSize(712, 571));
        EXPECT_EQ(Surface()->mapTo(form.get(), QPoint(0, 0)), kRigOrigin);
    }
    // A 500 x 500 picture lies where the panel always showed it, the
    // panel's colour around it.
    Click(form->Button_Clear);
    EXPECT_FALSE(BarsShown());
    EXPECT_EQ(Surface()->geometry(), QRect(6, 6, 500, 500));
    const QImage shot = form->grab().toImage();
    EXPECT_EQ(shot.pixelColor(kRigOrigin + QPoint(-3, 250)), QColor(192, 220, 192));
    EXPECT_EQ(shot.pixelColor(kRigOrigin + QPoint(503, 503)), QColor(192, 220, 192));
    EXPECT_EQ(shot.pixelColor(kRigOrigin + QPoint(499, 499)), QColor(Qt::white));
}

TEST_F(SurfaceViewTest, TheWheelScrollsDownShiftWheelAcross) {
    UsePicture(1600, 1300);
    const int step = TSurfaceView::WheelStep();
    ASSERT_GT(step, 0);
    struct Turn {
        int delta;
        Qt::KeyboardModifiers mods;
        QPoint offset;
    };
    const Turn turns[] = {
        {-120, Qt::NoModifier, {0, step}},
        {-120, Qt::NoModifier, {0, 2 * step}},
        {120, Qt::NoModifier, {0, step}},
        {-120, Qt::ShiftModifier, {step, step}},
        {-240, Qt::ShiftModifier, {3 * step, step}},
        {120, Qt::ShiftModifier, {2 * step, step}},
        {360, Qt::NoModifier, {2 * step, 0}},
        {360, Qt::NoModifier, {2 * step, 0}},
    };
    for (const Turn& t : turns) {
        Wheel(QPoint(100, 100) + Offset(), t.delta, t.mods);
        EXPECT_EQ(Offset(), t.offset) << t.delta << (t.mods ? " with Shift" : "");
    }
    // Far enough, the bottom-right corner: the picture's last pixel in view.
    for (int i = 0; i < 100; ++i) Wheel(QPoint(100, 100) + Offset(), -120);
    for (int i = 0; i < 100; ++i) Wheel(QPoint(100, 100) + Offset(), -120, Qt::ShiftModifier);
    EXPECT_EQ(Offset(), MaxOffset());
    const QPoint corner = Surface()->mapTo(View()->viewport(), QPoint(1599, 1299));
    EXPECT_TRUE(View()->viewport()->rect().contains(corner));
}

// Load, paste, undo, clear and the mode switch show the new picture from its
// top-left corner.
TEST_F(SurfaceViewTest, ANewPictureIsShownFromTheTopLeft) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("large.bmp"));
    platform::WriteBmpFile(platform::Bitmap(1400, 1100).Image(), file);
    QImage clip(1300, 1000, QImage::Format_RGB32);
    clip.fill(Qt::white);

    struct Step {
        const char* name;
        std::function<void()> act;
    };
    const Step steps[] = {
        {"load",
         [&]() {
             editor::SetPictureDialogHook([&](QFileDialog* d) {
                 d->selectFile(file);
                 static_cast<QDialog*>(d)->accept();
             });
             Click(form->Button4);
         }},
        {"paste",
         [&]() {
             QApplication::clipboard()->setImage(clip);
             Click(form->Btn_ClipBord);
         }},
        {"undo", [&]() { Click(form->Btn_Undo_1); }},
        {"clear", [&]() { Click(form->Button_Clear); }},
        {"mode switch", [&]() { Click(form->Btn_Shikake_Or_Point); }},
    };
    UsePicture(1500, 1200);
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        // Two edits make the undo possible.
        Click(form->RigButton(5));
        Press(700, 600);
        Release(700, 600);
        Click(form->RigButton(5));
        Press(710, 620);
        Release(710, 620);
        if (!form->IsRigMode()) form->Btn_Shikake_Or_PointClick();
        if (Surface()->width() < 1000) UsePicture(1500, 1200);
        View()->ScrollTo({600, 500});
        ASSERT_NE(Offset(), QPoint(0, 0));
        s.act();
        EXPECT_EQ(Offset(), QPoint(0, 0));
    }
}

// Every kind of tool draws under the pointer wherever the view is scrolled:
// the same gesture at the same place of the view draws the same figure,
// moved by the scroll offset, and nothing else, both while the drag is in
// progress (rubber bands, the eraser's ring) and when it is done.
TEST_F(SurfaceViewTest, EveryToolDrawsUnderThePointerWhereverTheViewIsScrolled) {
    struct Tool {
        const char* name;
        bool rig;
        int set, code;             // map button set and code, or rig code
        std::vector<QPoint> path;  // press, moves, release (view positions)
        const char* typed;         // text typed and entered, for text tools
    };
    const std::vector<QPoint> drag = {{150, 160}, {190, 200}, {240, 230}, {260, 290}};
    const std::vector<QPoint> click = {{150, 160}, {150, 160}};
    const Tool tools[] = {
        {"rig stamp", true, 0, 5, click, nullptr},         {"rig recorded line", true, 0, 15, drag, nullptr},
        {"rig arc", true, 0, 19, drag, nullptr},           {"rig free line", true, 0, 22, drag, nullptr},
        {"rig vertical line", true, 0, 23, drag, nullptr}, {"rig eraser", true, 0, 25, drag, nullptr},
        {"rig arrow", true, 0, 30, drag, nullptr},         {"rig text", true, 0, 29, click, "Ab"},
        {"breakwater", false, 0, 105, drag, nullptr},      {"map rectangle", false, 1, 107, drag, nullptr},
        {"map ellipse", false, 1, 109, drag, nullptr},     {"map free line", false, 1, 104, drag, nullptr},
        {"map symbol", false, 2, 106, click, nullptr},     {"map eraser", false, 2, 109, drag, nullptr},
        {"map text", false, 2, 108, click, "Ab"},
    };
    // Scroll offsets: none (the reference), across, down, and the far
    // corner of the picture.
    const QSize picture(1600, 1300);
    for (const Tool& t : tools) {
        SCOPED_TRACE(t.name);
        if (form->IsRigMode() != t.rig) form->Btn_Shikake_Or_PointClick();
        QImage reference;
        QImage referenceMidDrag;
        for (QPoint offset : {QPoint(0, 0), QPoint(640, 0), QPoint(0, 480), QPoint(-1, -1)}) {
            SCOPED_TRACE(testing::Message() << "offset " << offset.x() << "," << offset.y());
            UsePicture(picture.width(), picture.height());
            if (offset == QPoint(-1, -1)) offset = MaxOffset();
            View()->ScrollTo(offset);
            ASSERT_EQ(Offset(), offset);
            if (t.rig) {
                Click(form->RigButton(t.code));
            } else {
                if (form->R_Group1->ItemIndex() != t.set) Click(form->R_Group1->Button(t.set));
                if (t.set == 0) form->UpDown1->setPosition(40);
                Click(form->MapButton(t.code - 100));
            }
            const QPoint viewAt = form->Panel_Image->mapTo(form.get(), QPoint(0, 0));
            const auto windowPos = [&](QPoint p) { return viewAt + p; };
            PressAt(windowPos(t.path.front()));
            for (size_t i = 1; i + 1 < t.path.size(); ++i) MoveTo(windowPos(t.path[i]));
            // The picture while the drag is in progress, moved back by the
            // offset.
            const QImage midDrag = Surface()->Picture().Image().copy(QRect(offset, QSize(484, 484)));
            ReleaseAt(windowPos(t.path.back()));
            if (t.typed) {
                QLineEdit* box = t.rig ? form->Edit_X : form->Edit_Y;
                ASSERT_TRUE(box->isVisible());
                // The box shows just above the press point in the window, as
                // it lies above it on the panel (10 pixels, one more in the
                // map mode, where the surface lies a pixel lower).
                const QPoint boxAt = box->mapTo(form.get(), QPoint(0, 0));
                EXPECT_EQ(boxAt, windowPos(t.path.front()) + QPoint(0, -4 - Surface()->y()));
                QTest::keyClicks(box, QString::fromLatin1(t.typed));
                QTest::keyClick(box, Qt::Key_Return);
                QApplication::processEvents();
            }
            const QImage& now = Surface()->Picture().Image();
            const QRect inView(offset, QSize(484, 484));
            const QImage seen = now.copy(inView);
            // Nothing outside the part in view changed.
            QImage outside = now.copy();
            QImage grey(picture, QImage::Format_RGB32);
            grey.fill(QColor(kGrey.r, kGrey.g, kGrey.b));
            {
                QPainter p(&outside);
                p.fillRect(inView, QColor(kGrey.r, kGrey.g, kGrey.b));
            }
            EXPECT_EQ(outside, grey);
            if (offset == QPoint(0, 0)) {
                reference = seen;
                referenceMidDrag = midDrag;
                // The tool drew something.
                EXPECT_NE(seen, grey.copy(inView));
            } else {
                EXPECT_EQ(seen, reference);
                EXPECT_EQ(midDrag, referenceMidDrag);
            }
        }
    }
}

// A drag that leaves the view scrolls it and goes on drawing where the
// pointer lies over the picture.
TEST_F(SurfaceViewTest, ADragBeyondTheViewScrollsItAndGoesOn) {
    UsePicture(1600, 1300, platform::colors::White);
    Click(form->RigButton(21));  // free line, thin
    const QPoint viewAt = form->Panel_Image->mapTo(form.get(), QPoint(0, 0));
    PressAt(viewAt + QPoint(300, 200));
    MoveTo(viewAt + QPoint(480, 200));
    // Past the right edge of the view, the button held.
    MoveTo(viewAt + QPoint(560, 200));
    QTest::qWait(400);
    const QPoint scrolled = Offset();
    EXPECT_GT(scrolled.x(), 0);
    EXPECT_EQ(scrolled.y(), 0);
    // The line reaches on to the pointer's place over the picture.
    const int reached = 560 - 6 + scrolled.x();
    const QImage& img = Surface()->Picture().Image();
    EXPECT_NE(img.pixel(reached - 1, 194), qRgb(255, 255, 255));
    ReleaseAt(viewAt + QPoint(560, 200));
    QTest::qWait(100);
    EXPECT_EQ(Offset(), scrolled) << "the scrolling stops with the release";
}

}  // namespace
