// Highlighting a bitmap in the open dialog's preview: the preview of a
// 10,000 x 10,000 file (and of a 150-megapixel 1-bit one) against the full
// decode of a 500 x 500 file, the reference run of this process. Reported
// as vs_decode_500 = time / reference time; the goal is that the preview
// does not grow with the picture beyond its header and the rows it samples.
// The full decode of the large file is there to show what a preview that
// decodes everything would cost.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtEndian>
#include <chrono>
#include <cstdlib>
#include <vector>

#include "platform/imaging/PictureFile.h"

namespace {

constexpr int kPane = 156;

void Put(QByteArray& b, quint32 v, int bytes) {
    char c[4];
    qToLittleEndian(v, c);
    b.append(c, bytes);
}

// A bottom-up BMP of width x height (24 or 1 bits) with a diagonal pattern,
// written row by row.
QString WriteBmp(const QString& path, int width, int height, int bpp) {
    const qint64 rowBytes = (qint64(width) * bpp + 31) / 32 * 4;
    const int paletteBytes = bpp == 1 ? 8 : 0;
    QByteArray head("BM");
    Put(head, quint32(14 + 40 + paletteBytes + rowBytes * height), 4);
    Put(head, 0, 4);
    Put(head, 14 + 40 + paletteBytes, 4);
    Put(head, 40, 4), Put(head, quint32(width), 4), Put(head, quint32(height), 4), Put(head, 1, 2),
        Put(head, quint32(bpp), 2);
    for (int i = 0; i < 6; ++i) Put(head, 0, 4);
    if (bpp == 1) Put(head, 0, 4), Put(head, 0xFFFFFF, 4);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) std::abort();
    f.write(head);
    QByteArray row(rowBytes, '\0');
    for (int y = 0; y < height; ++y) {
        for (qint64 i = 0; i < rowBytes; ++i) row[i] = char((i + y) * 7);
        if (f.write(row) != rowBytes) std::abort();
    }
    return path;
}

struct Files {
    QTemporaryDir dir;
    QString small, large, mono;
    Files() {
        small = WriteBmp(dir.filePath("small.bmp"), 500, 500, 24);
        large = WriteBmp(dir.filePath("large.bmp"), 10000, 10000, 24);
        mono = WriteBmp(dir.filePath("mono.bmp"), 12000, 12500, 1);
    }
};

Files& TheFiles() {
    static Files f;
    return f;
}

double g_referenceSeconds = 0;

template <typename F>
double MeanSeconds(benchmark::State& state, F&& f) {
    double total = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        QImage img = f();
        benchmark::DoNotOptimize(img.constBits());
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (img.isNull()) state.SkipWithError("no picture");
    }
    return total / static_cast<double>(state.iterations());
}

void Report(benchmark::State& state, double seconds) {
    if (g_referenceSeconds > 0) state.counters["vs_decode_500"] = seconds / g_referenceSeconds;
}

void BM_Decode500_Reference(benchmark::State& state) {
    const QString path = TheFiles().small;
    g_referenceSeconds = MeanSeconds(state, [&] { return platform::ReadBmpFile(path); });
}
BENCHMARK(BM_Decode500_Reference)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same preview of each file: the 500 x 500 one, the 10,000 x 10,000
// one and the 150-megapixel 1-bit one.
void BM_Preview(benchmark::State& state, QString Files::*file) {
    const QString path = TheFiles().*file;
    Report(state, MeanSeconds(state, [&] { return platform::ReadPreview(path, kPane, kPane); }));
}
BENCHMARK_CAPTURE(BM_Preview, 500, &Files::small)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Preview, 10000, &Files::large)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Preview, 150MegapixelMono, &Files::mono)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FullDecode10000(benchmark::State& state) {
    const QString path = TheFiles().large;
    Report(state, MeanSeconds(state, [&] { return platform::ReadBmpFile(path); }));
}
BENCHMARK(BM_FullDecode10000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
