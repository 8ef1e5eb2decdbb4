// The undo's cost on the real surface: one stamp press with the snapshot it
// takes, and one undo, each with the repaint of what changed, on the
// 500 x 500 start picture and on an imported 4000 x 3000 picture, shown from
// its top-left corner and scrolled to its far corner. Neither
// should grow with the picture: each large run reports vs_500 = its time /
// the time of the same on 500 x 500, run first in the same process.
//
// BM_MemoryAfterTenStamps reports the resident memory that ten stamps on a
// 4000 x 3000 picture leave above the window's start-up footprint, as a
// multiple of the picture's own pixel bytes (rss_vs_pixels; 1 is the
// picture alone), and the pixel bytes the two snapshots keep of their own.
#include <unistd.h>

#include <cstdio>

#include "qt_bench_main.h"
#include "surface_bench.h"

namespace {

constexpr int kStampCode = 8;  // a sinker: a filled figure of some size

// Resident memory of this process, in bytes.
double ResidentBytes() {
    long pages = 0, resident = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE));
}

// Stamp positions that walk over the visible part of the surface, so that
// each press draws over tiles not yet kept; `shift` is how far the view is
// scrolled.
QPoint StampPoint(int64_t i, QPoint shift = {}) {
    const int k = static_cast<int>(i % 100);
    return QPoint(40 + (k % 10) * 40, 40 + (k / 10) * 40) + shift;
}

// One stamp as the user places it: the tool chosen, a press and a release
// on the surface, the repaint. Gives the seconds from press to repaint.
double TimedStamp(BenchSurface& surface, QPoint p) {
    surface.Form().FRigTool = kStampCode;
    const auto t0 = std::chrono::steady_clock::now();
    surface.Press(p);
    surface.Release(p);
    QApplication::processEvents();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_StampWithSnapshot(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    BenchSurface surface;
    surface.UsePicture(w, h);
    if (state.range(2)) surface.ScrollToFarCorner();
    const QPoint shift = surface.Shift();
    // From the second edit on, every edit moves a snapshot along.
    TimedStamp(surface, StampPoint(0, shift));
    TimedStamp(surface, StampPoint(1, shift));
    int64_t i = 2;
    double seconds = 0;
    for (auto _ : state) seconds += TimedStamp(surface, StampPoint(i++, shift));
    ReportVs500(state, "stamp", w, h, seconds / static_cast<double>(state.iterations()));
}

void BM_Undo(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    BenchSurface surface;
    surface.UsePicture(w, h);
    // The undo shows the picture from its top-left corner again: the view
    // is scrolled anew before each.
    const bool scrolled = state.range(2) != 0;
    if (scrolled) surface.ScrollToFarCorner();
    const QPoint shift = surface.Shift();
    TimedStamp(surface, StampPoint(0, shift));
    int64_t i = 1;
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (scrolled) surface.ScrollToFarCorner();
        TimedStamp(surface, StampPoint(i++, shift));  // the edit to take back
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        surface.Form().Btn_Undo_1Click();
        QApplication::processEvents();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    ReportVs500(state, "undo", w, h, seconds / static_cast<double>(state.iterations()));
}

void BM_MemoryAfterTenStamps(benchmark::State& state) {
    for (auto _ : state) {
        BenchSurface surface;
        const double start = ResidentBytes();
        surface.UsePicture(4000, 3000);
        for (int i = 0; i < 10; ++i) TimedStamp(surface, StampPoint(i));
        const double after = ResidentBytes();
        const double pixels = double(surface.Form().Image1->Picture().Image().sizeInBytes());
        state.counters["rss_vs_pixels"] = (after - start) / pixels;
        state.counters["start_MB"] = start / 1e6;
        state.counters["after_MB"] = after / 1e6;
        state.counters["snapshots_kB"] =
            double(surface.Form().FUndoCurrent.OwnBytes() + surface.Form().FUndoPrevious.OwnBytes()) / 1e3;
    }
}

}  // namespace

// The memory first, while the process holds nothing from other runs.
BENCHMARK(BM_MemoryAfterTenStamps)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StampWithSnapshot)->Apply(SmallThenLarge);
BENCHMARK(BM_Undo)->Apply(SmallThenLarge);

int main(int argc, char** argv) { return RunQtBenchmarks(argc, argv); }
