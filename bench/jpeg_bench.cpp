// Loading a 4000 x 3000 and a 12000 x 9000 JPEG file with the program's
// reader, against libjpeg-turbo's own djpeg decoding the same file in a child
// process. Reported as vs_djpeg = our time / djpeg's time (below 1 is
// faster), for each size: a cost that grows faster than the picture shows
// as a higher ratio for the larger one. A third file is the 4000 x 3000
// photo tagged as a phone writes a portrait one (turned a quarter on
// loading; djpeg leaves it lying), so its ratio holds the turning's cost.
// A fourth is the same 4000 x 3000 photo carrying a Display P3 profile, as
// phones write it: vs_untagged = its load time / the untagged photo's, the
// cost of bringing its colours to sRGB; cpu_vs_untagged the same for the
// processor time of the whole process (a large picture is converted on a
// second thread while it is decoded, so the two differ).
#include <benchmark/benchmark.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "bench/child_process.h"
#include "platform/imaging/PictureFile.h"
#include "tests/support/ColourFixtures.h"
#include "tests/support/JpegWriter.h"

namespace {

struct Size {
    int width, height;
};
constexpr Size kSizes[] = {{4000, 3000}, {12000, 9000}, {4000, 3000}, {4000, 3000}};
constexpr int kTurned = 2;   // the index of the photo tagged to be turned
constexpr int kProfile = 3;  // the index of the photo with a Display P3 profile

// A photo-like picture: smooth gradients with fine texture, quality 90,
// 4:2:0 chroma, as cameras write them.
QByteArray MakePhotoJpeg(Size size, const QByteArray& app1 = {}) {
    unsigned seed = 12345;
    const int w = size.width, h = size.height;
    return MakeJpeg({.width = w,
                     .height = h,
                     .quality = 90,
                     .pixel =
                         [&seed, w, h](int x, int y) {
                             seed = seed * 1103515245u + 12345u;
                             const int noise = static_cast<int>((seed >> 16) & 15) - 8;
                             return std::vector<uint8_t>{
                                 static_cast<uint8_t>(std::clamp(x * 255 / w + noise, 0, 255)),
                                 static_cast<uint8_t>(std::clamp(y * 255 / h + noise, 0, 255)),
                                 static_cast<uint8_t>(std::clamp(((x / 40 + y / 40) % 2) * 120 + 60 + noise, 0, 255))};
                         },
                     .app1 = app1});
}

struct Fixture {
    QTemporaryDir dir;
    QString path;
    explicit Fixture(Size size, const QByteArray& app1 = {}, const QByteArray& profile = {}) {
        path = dir.filePath(QStringLiteral("photo_%1x%2.jpg").arg(size.width).arg(size.height));
        QFile f(path);
        const QByteArray jpeg = MakePhotoJpeg(size, app1);
        if (!f.open(QIODevice::WriteOnly) || f.write(profile.isEmpty() ? jpeg : WithJpegProfile(jpeg, profile)) < 0)
            std::abort();
    }
};

Fixture& Photo(int index) {
    static Fixture small(kSizes[0]);
    if (index == 0) return small;
    if (index == kTurned) {
        static Fixture turned(kSizes[kTurned], ExifOrientation(6));
        return turned;
    }
    if (index == kProfile) {
        static Fixture p3(kSizes[kProfile], {}, DisplayP3Profile());
        return p3;
    }
    static Fixture large(kSizes[1]);
    return large;
}

double g_djpegSeconds[4] = {0, 0, 0, 0};   // mean per decode, from the reference runs
double g_ourSeconds[4] = {0, 0, 0, 0};     // mean per load, from our runs
double g_ourCpuSeconds[4] = {0, 0, 0, 0};  // processor time of the process per load

double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

void RunDjpeg(const std::string& path) {
    if (!RunProgram({"djpeg", "-outfile", "/dev/null", path})) std::abort();
}

void BM_Djpeg_Reference(benchmark::State& state) {
    const int index = static_cast<int>(state.range(0));
    const std::string path = Photo(index).path.toStdString();
    double total = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        RunDjpeg(path);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    g_djpegSeconds[index] = total / static_cast<double>(state.iterations());
}

void BM_ReadJpegFile(benchmark::State& state);

// Each size's reference just before its own measurement.
void Register() {
    for (int index : {0, 1, kTurned, kProfile}) {
        const std::string size = std::to_string(kSizes[index].width) + "x" + std::to_string(kSizes[index].height) +
                                 (index == kTurned    ? "_turned"
                                  : index == kProfile ? "_display_p3"
                                                      : "");
        benchmark::RegisterBenchmark(("BM_Djpeg_Reference/" + size).c_str(), BM_Djpeg_Reference)
            ->Arg(index)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->MinTime(2.0);
        benchmark::RegisterBenchmark(("BM_ReadJpegFile/" + size).c_str(), BM_ReadJpegFile)
            ->Arg(index)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->MinTime(2.0);
    }
}

// The loads of a series of photos, one after another. The first load of a
// process takes fresh memory from the system and is reported on its own
// (first_vs_djpeg); vs_djpeg is the mean of the loads after it.
void BM_ReadJpegFile(benchmark::State& state) {
    const int index = static_cast<int>(state.range(0));
    const QString path = Photo(index).path;
    const Size size = index == kTurned ? Size{kSizes[index].height, kSizes[index].width} : kSizes[index];
    static double firstSeconds[4] = {0, 0, 0, 0};
    if (firstSeconds[index] == 0) {
        const auto t0 = std::chrono::steady_clock::now();
        const QImage first = platform::ReadJpegFile(path);
        firstSeconds[index] = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (first.size() != QSize(size.width, size.height)) state.SkipWithError("wrong size");
    }
    double total = 0, cpu = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const double c0 = ProcessCpuSeconds();
        QImage img = platform::ReadJpegFile(path);
        benchmark::DoNotOptimize(img.constBits());
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        cpu += ProcessCpuSeconds() - c0;
        if (img.width() != size.width || img.height() != size.height) state.SkipWithError("wrong size");
    }
    g_ourSeconds[index] = total / static_cast<double>(state.iterations());
    g_ourCpuSeconds[index] = cpu / static_cast<double>(state.iterations());
    if (g_djpegSeconds[index] > 0) {
        state.counters["vs_djpeg"] = g_ourSeconds[index] / g_djpegSeconds[index];
        state.counters["first_vs_djpeg"] = firstSeconds[index] / g_djpegSeconds[index];
    }
    if (index == kProfile && g_ourSeconds[0] > 0) {
        state.counters["vs_untagged"] = g_ourSeconds[index] / g_ourSeconds[0];
        state.counters["cpu_vs_untagged"] = g_ourCpuSeconds[index] / g_ourCpuSeconds[0];
    }
}

}  // namespace

int main(int argc, char** argv) {
    Register();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
