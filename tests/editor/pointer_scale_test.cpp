// The pointer at any scale factor: a press, move or release lands on the
// bitmap pixel drawn under the pointer's hot spot, wherever in that enlarged
// pixel the hot spot is, and the last column and row can be reached.
//
// Events go in as the window system delivers them (in device pixels, through
// Qt's own choice of the receiving widget), so the rounding Qt applies on the
// way is part of what is tested. The scale factor is fixed when the
// application starts: the sweep runs in this process at its own scale, and
// again in child processes at 1.5 and 2.
#include <QCoreApplication>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <cmath>

#include "FormFixture.h"

namespace {

class PointerSweep : public FormFixture {
protected:
    qreal Ratio() const { return form->windowHandle()->devicePixelRatio(); }

    // Sends `type` at window device pixel (nx, ny): the position the window
    // system reports for a hot spot on that device pixel.
    void Native(QEvent::Type type, int nx, int ny, Qt::MouseButton button, Qt::MouseButtons held) {
        QWindow* window = form->windowHandle();
        const QPointF local(nx / Ratio(), ny / Ratio());
        const QPointF global = window->mapToGlobal(local);
        // The screen cursor stands there too, as near as whole
        // device-independent pixels can say.
        QCursor::setPos(global.toPoint());
        // Far apart in time: no two presses make a double click.
        timestamp_ += 10000;
        qt_handleMouseEvent(window, local, global, held, button, type, Qt::NoModifier, static_cast<int>(timestamp_));
    }
    void PressAt(int nx, int ny) { Native(QEvent::MouseButtonPress, nx, ny, Qt::LeftButton, Qt::LeftButton); }
    void MoveTo(int nx, int ny) { Native(QEvent::MouseMove, nx, ny, Qt::NoButton, Qt::LeftButton); }
    void HoverTo(int nx, int ny) { Native(QEvent::MouseMove, nx, ny, Qt::NoButton, Qt::NoButton); }
    void ReleaseAt(int nx, int ny) { Native(QEvent::MouseButtonRelease, nx, ny, Qt::LeftButton, Qt::NoButton); }

    // The surface's top-left corner in window device-independent pixels.
    QPoint SurfaceOrigin() const { return Surface()->mapTo(form.get(), QPoint(0, 0)); }

    // The device pixels of the window that show surface pixel `p` along one
    // axis whose surface origin is at `origin`: those whose left (top) edge
    // lies in [origin + p, origin + p + 1) device-independent pixels.
    std::vector<int> DevicePixelsOf(int p, int origin) const {
        std::vector<int> out;
        const qreal r = Ratio();
        for (int n = static_cast<int>(std::floor((origin + p) * r)) - 1; n <= (origin + p + 1) * r + 1; ++n) {
            const qreal d = n / r - origin;
            if (d >= p - 1e-9 && d < p + 1 - 1e-9) out.push_back(n);
        }
        return out;
    }

    ulong timestamp_ = 1000;
};

TEST_F(PointerSweep, EveryPixelOfARowAndAColumnIsHitExactly) {
    const QByteArray wanted = qgetenv("QT_SCALE_FACTOR");
    if (!wanted.isEmpty()) {
        ASSERT_DOUBLE_EQ(Ratio(), wanted.toDouble());
    }
    const QPoint o = SurfaceOrigin();
    const int row = 250, column = 250;
    const int rowY = DevicePixelsOf(row, o.y()).back();
    const int columnX = DevicePixelsOf(column, o.x()).front();

    // At every device pixel of one row and one column, in rig mode with no
    // tool: a press and its release, then a move with no button held (after
    // a press inside, so that moves are handled).
    struct Axis {
        const char* name;
        bool horizontal;
    };
    for (Axis axis : {Axis{"row", true}, Axis{"column", false}}) {
        SCOPED_TRACE(axis.name);
        int hits = 0;
        for (int p = 0; p < 500; ++p) {
            for (int n : DevicePixelsOf(p, axis.horizontal ? o.x() : o.y())) {
                const int nx = axis.horizontal ? n : columnX;
                const int ny = axis.horizontal ? rowY : n;
                const TPoint expected = axis.horizontal ? TPoint{p, row} : TPoint{column, p};
                PressAt(nx, ny);
                ASSERT_EQ(form->FDrag.DownPos, expected) << "press at device pixel " << n;
                ReleaseAt(nx, ny);
                ASSERT_EQ(form->FDrag.StrokeEnd, expected) << "release at device pixel " << n;
                PressAt(columnX, rowY);
                ReleaseAt(columnX, rowY);
                HoverTo(nx, ny);
                ASSERT_EQ(form->FDrag.LastPt, expected) << "move at device pixel " << n;
                ++hits;
            }
        }
        EXPECT_GE(hits, static_cast<int>(500 * Ratio()) - 1);
    }
}

TEST_F(PointerSweep, TheLastColumnAndRowTakeDrawingInBothModes) {
    const QPoint o = SurfaceOrigin();
    // The right or bottom part of the last pixel: the device pixel Qt's
    // rounding hands to the panel around the surface.
    const int lastX = DevicePixelsOf(499, o.x()).back();
    int lastY = DevicePixelsOf(499, o.y()).back();
    const int midX = DevicePixelsOf(200, o.x()).back();
    const int midY = DevicePixelsOf(200, o.y()).back();

    // Rig mode: a thin vertical line down the last column, a thin
    // horizontal one along the last row.
    Click(form->RigButton(27));
    PressAt(lastX, midY);
    MoveTo(lastX, lastY);
    ReleaseAt(lastX, lastY);
    EXPECT_EQ(PixelAt(499, 300), 0x000000);
    EXPECT_EQ(PixelAt(498, 300), 0xFFFFFF);
    Click(form->RigButton(28));
    PressAt(midX, lastY);
    MoveTo(lastX, lastY);
    ReleaseAt(lastX, lastY);
    EXPECT_EQ(PixelAt(300, 499), 0x000000);
    EXPECT_EQ(PixelAt(300, 498), 0xFFFFFF);

    // A stamp pressed on the last pixel is placed there.
    Click(form->RigButton(8));  // horizontal sinker, hot spot at its left eye
    PressAt(lastX, midY);
    EXPECT_EQ(form->FDrag.DownPos, (TPoint{499, 200}));
    EXPECT_EQ(form->FRigTool, 0);  // stamped
    ReleaseAt(lastX, midY);

    // Point-map mode (the surface sits one pixel lower): the press that
    // starts a drag.
    Click(form->Btn_Shikake_Or_Point);
    ASSERT_FALSE(form->IsRigMode());
    lastY = DevicePixelsOf(499, SurfaceOrigin().y()).back();
    PressAt(lastX, lastY);
    EXPECT_EQ(form->FDrag.StartPt, (TPoint{499, 499}));
    EXPECT_EQ(form->FDrag.DownPos, (TPoint{499, 499}));
    ReleaseAt(lastX, lastY);
    EXPECT_FALSE(form->FDrag.MouseIsDown);
}

TEST_F(PointerSweep, APressJustLeftOfTheSurfaceStaysOnThePanel) {
    // The device pixel before column 0: Qt's rounding may hand it to the
    // surface, but it shows the panel, and the panel does nothing with it.
    const QPoint o = SurfaceOrigin();
    const int before = DevicePixelsOf(0, o.x()).front() - 1;
    const int y = DevicePixelsOf(100, o.y()).front();
    Click(form->RigButton(21));
    PressAt(before, y);
    EXPECT_EQ(form->FDrag.Stroke, editor::StrokeKind::None);
    ReleaseAt(before, y);
}

TEST_F(PointerSweep, ToolCursorsKeepTheirSizeAgainstTheDrawing) {
    const qreal ratio = QGuiApplication::primaryScreen()->devicePixelRatio();
    for (int code : {1, 8, 21, 25}) {
        SCOPED_TRACE(code);
        const QCursor c = editor::Screen::CursorFor(code);
        const QPixmap pm = c.pixmap();
        ASSERT_FALSE(pm.isNull());
        EXPECT_DOUBLE_EQ(pm.devicePixelRatio(), ratio);
        EXPECT_EQ(pm.deviceIndependentSize().toSize(), QSize(32, 32));
        EXPECT_EQ(pm.size(), QSize(qRound(32 * ratio), qRound(32 * ratio)));
    }
    // Hot spots stay in the picture's own pixels.
    EXPECT_EQ(editor::Screen::CursorFor(21).hotSpot(), QPoint(0, 31));
    EXPECT_EQ(editor::Screen::CursorFor(25).hotSpot(), QPoint(15, 15));
}

// The same tests in a child process at each scale factor.
class PointerAtScale : public ::testing::TestWithParam<const char*> {};

TEST_P(PointerAtScale, SweepPasses) {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::fromLatin1(GetParam()));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=PointerSweep.*")});
    ASSERT_TRUE(child.waitForFinished(120000));
    const QByteArray out = child.readAll();
    EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
    EXPECT_TRUE(out.contains("[  PASSED  ] 4 tests")) << out.toStdString();
}

INSTANTIATE_TEST_SUITE_P(ScaleFactors, PointerAtScale, ::testing::Values("1", "1.5", "2"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return QString::fromLatin1(info.param).replace('.', '_').toStdString();
                         });

}  // namespace
