#pragma once
// The pieces shared by the benchmarks that time one pointer move on the real
// drawing surface: an offscreen editor window, pointer events on its surface,
// a path that wanders over a square, and the vs_500 ratio against the same
// tool on the 500 x 500 picture, run first in the same process. The large
// picture is timed twice: shown from its top-left corner, and with the view
// scrolled to its far corner (the points of the path then lie as far into
// the picture, at the same places of the view).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCursor>
#include <QImage>
#include <QMouseEvent>
#include <QScrollBar>
#include <chrono>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>

#include "editor/Main.h"
#include "editor/window/Controls.h"
#include "editor/window/Surface.h"
#include "editor/window/SurfaceView.h"

class BenchSurface {
public:
    BenchSurface() : form_(std::make_unique<TForm_Main>()) {
        form_->show();
        QApplication::processEvents();
    }
    TForm_Main& Form() { return *form_; }

    // A white w x h picture, as an import gives it: the surface takes its size.
    void UsePicture(int w, int h) {
        if (w == 500 && h == 500) return;
        QImage picture(w, h, QImage::Format_RGB32);
        picture.fill(Qt::white);
        form_->Image1->SetPicture(picture);
        form_->Image1->SetAutoSize(true);
        QApplication::processEvents();
    }

    // The view scrolled to the picture's bottom-right corner.
    void ScrollToFarCorner() {
        TSurfaceView* view = form_->Scroll_Image;
        view->ScrollTo({view->horizontalScrollBar()->maximum(), view->verticalScrollBar()->maximum()});
        QApplication::processEvents();
    }
    // How far the view is scrolled: add it to a point of the view's to get
    // the picture's point shown there.
    QPoint Shift() const { return form_->Scroll_Image->Offset(); }

    void Press(QPoint p) { Send(QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton); }
    void Move(QPoint p) { Send(QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton); }
    void Release(QPoint p) { Send(QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton); }

    // One move with the repaint of what it changed, in seconds.
    double TimedMove(QPoint p) {
        const auto t0 = std::chrono::steady_clock::now();
        Move(p);
        QApplication::processEvents();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }

private:
    void Send(QEvent::Type type, QPoint p, Qt::MouseButton b, Qt::MouseButtons held) {
        TImage* s = form_->Image1;
        const QPointF local(p);
        const QPointF global = s->mapToGlobal(local);
        if (type == QEvent::MouseButtonPress) QCursor::setPos(global.toPoint());
        QMouseEvent e(type, local, local, global, b, held, Qt::NoModifier);
        QApplication::sendEvent(s, &e);
    }
    std::unique_ptr<TForm_Main> form_;
};

// The i-th point of a walk over a 200 x 200 square from `origin`, one pixel
// per move along alternate rows; visible on both picture sizes.
inline QPoint SquarePath(int64_t i, QPoint origin) {
    const int k = static_cast<int>(i % 40000);
    const int row = k / 200, col = k % 200;
    return origin + QPoint((row & 1) ? 199 - col : col, row);
}

// Remembers the time of `what` (a tool, a step) on 500 x 500 and reports a
// larger picture's time as vs_500 against it.
inline void ReportVs500(benchmark::State& state, const std::string& what, int w, int h, double seconds) {
    static std::map<std::string, double> small;
    if (w == 500 && h == 500)
        small[what] = seconds;
    else if (small.count(what))
        state.counters["vs_500"] = seconds / small[what];
}

// The runs of a benchmark: on the 500 x 500 picture (the reference), then
// on 4000 x 3000 from its top-left corner and scrolled to its far corner
// (scrolled 1), timed in microseconds of real time. Arguments (w, h,
// scrolled), or (tool, w, h, scrolled) for each of `tools`.
inline void SmallThenLarge(benchmark::internal::Benchmark* b) {
    b->ArgNames({"w", "h", "scrolled"})->Args({500, 500, 0})->Args({4000, 3000, 0})->Args({4000, 3000, 1});
    b->Unit(benchmark::kMicrosecond)->UseRealTime();
}
inline void SmallThenLarge(benchmark::internal::Benchmark* b, std::initializer_list<int> tools) {
    for (int tool : tools) b->Args({tool, 500, 500, 0})->Args({tool, 4000, 3000, 0})->Args({tool, 4000, 3000, 1});
    b->Unit(benchmark::kMicrosecond)->UseRealTime();
}
