// One pointer move of a rig stroke on the real surface (event, handler,
// repaint of what changed), on the 500 x 500 start picture and on an
// imported 4000 x 3000 picture, shown from its top-left corner and scrolled
// to its far corner. Nothing a move does should grow with the
// picture: each large run reports vs_500 = its time per move / the time per
// move of the same stroke on 500 x 500, run first in the same process.
#include "qt_bench_main.h"
#include "surface_bench.h"

namespace {

constexpr int kRecordedCode = 15;  // thin line: recorded stroke with marks
constexpr int kFreeCode = 21;      // thin free line

void BM_StrokeMove(benchmark::State& state) {
    const int code = static_cast<int>(state.range(0));
    const int w = static_cast<int>(state.range(1)), h = static_cast<int>(state.range(2));
    BenchSurface surface;
    surface.UsePicture(w, h);
    if (state.range(3)) surface.ScrollToFarCorner();
    surface.Form().FRigTool = code;
    const QPoint origin = QPoint(100, 100) + surface.Shift();
    surface.Press(origin);
    int64_t i = 0;
    int recorded = 0;
    double seconds = 0;
    for (auto _ : state) {
        if (code == kRecordedCode && ++recorded == TForm_Main::kStrokeCapacity - 1) {
            // The buffer is nearly full: finish the stroke and start another
            // one outside the timing, so every timed move is recorded.
            state.PauseTiming();
            surface.Release(SquarePath(i, origin));
            surface.Press(SquarePath(i, origin));
            recorded = 0;
            state.ResumeTiming();
        }
        seconds += surface.TimedMove(SquarePath(++i, origin));
    }
    surface.Release(SquarePath(i, origin));
    ReportVs500(state, std::to_string(code), w, h, seconds / static_cast<double>(state.iterations()));
}

}  // namespace
// Recorded stroke and free line, each on 500 x 500 (the reference) and then
// on 4000 x 3000, unscrolled and scrolled.
BENCHMARK(BM_StrokeMove)->ArgNames({"code", "w", "h", "scrolled"})->Apply([](benchmark::internal::Benchmark* b) {
    SmallThenLarge(b, {kRecordedCode, kFreeCode});
});

int main(int argc, char** argv) { return RunQtBenchmarks(argc, argv); }
