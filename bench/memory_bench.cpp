// Resident memory once a large photo is let go. A 12,000 x 9,000 photo is
// loaded, drawn on, cleared (全消去) and the mode switched, so that neither
// the picture nor the undo refers to it any more; then a small map is drawn.
// A fresh process draws the same map. Each runs in a process of its own
// (this program, started again), which reports its resident set (VmRSS).
//
// Reported: fresh_MB, loaded_MB (the photo on the surface), replaced_MB (after
// the photo was replaced by the map) and replaced_vs_fresh, the medians of
// three runs each.
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/child_process.h"
#include "editor/map/MapCodes.h"
#include "platform/imaging/PictureFile.h"
#include "qt_bench_main.h"
#include "surface_bench.h"

namespace {

constexpr int kPhotoWidth = 12000, kPhotoHeight = 9000;

// Resident set of this process in kB, from /proc/self/status.
long ResidentKb() {
    long kb = -1;
    if (std::FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, f))
            if (std::sscanf(line, "VmRSS: %ld kB", &kb) == 1) break;
        std::fclose(f);
    }
    return kb;
}

// A photo-like picture: smooth gradients with some grain.
void WritePhoto(const QString& path) {
    QImage photo(kPhotoWidth, kPhotoHeight, QImage::Format_RGB32);
    for (int y = 0; y < kPhotoHeight; ++y) {
        auto* row = reinterpret_cast<QRgb*>(photo.scanLine(y));
        for (int x = 0; x < kPhotoWidth; ++x) {
            const int grain = ((x * 7919) ^ (y * 104729)) & 15;
            row[x] = qRgb((x / 50 + grain) & 255, (y / 40 + grain) & 255, ((x + y) / 90) & 255);
        }
    }
    platform::WriteJpegFile(photo, path);
}

// Ten map symbols on the map now on the surface, as a user places them.
void DrawSmallMap(BenchSurface& surface) {
    TForm_Main& form = surface.Form();
    form.R_Group1->setItemIndex(editor::kPartsSet);
    for (int i = 0; i < 10; ++i) {
        form.S2_Btn_Click(form.MapButton(1 + i % 7));
        const QPoint p(60 + (i % 5) * 90, 80 + (i / 5) * 200);
        surface.Press(p);
        surface.Release(p);
        QApplication::processEvents();
    }
}

// The child's work; writes "<loaded kB> <after kB>" to `out`.
int RunChild(const std::string& what, const char* out, const char* photo) {
    BenchSurface surface;
    TForm_Main& form = surface.Form();
    long loaded = 0;
    if (what == "replaced") {
        if (!form.LoadPictureFile(QString::fromLocal8Bit(photo))) return 3;
        // Drawn on, so that the undo holds the photo too.
        form.FRigTool = 8;
        surface.Press(QPoint(200, 200));
        surface.Release(QPoint(200, 200));
        QApplication::processEvents();
        loaded = ResidentKb();
        form.Button_ClearClick();
    }
    form.Btn_Shikake_Or_PointClick();
    QApplication::processEvents();
    DrawSmallMap(surface);
    const long after = ResidentKb();
    std::FILE* f = std::fopen(out, "w");
    if (!f) return 4;
    std::fprintf(f, "%ld %ld\n", loaded, after);
    std::fclose(f);
    return 0;
}

struct Figures {
    double loaded = 0, after = 0;
};

bool RunChildProcess(const std::string& what, const QString& dir, const QString& photo, Figures* figures) {
    const std::string out =
        (dir + QStringLiteral("/") + QString::fromStdString(what) + QStringLiteral(".txt")).toStdString();
    if (!RunProgram({"/proc/self/exe", "--child=" + what, out, photo.toStdString()})) return false;
    long loaded = 0, after = 0;
    std::FILE* f = std::fopen(out.c_str(), "r");
    if (!f) return false;
    const bool ok = std::fscanf(f, "%ld %ld", &loaded, &after) == 2;
    std::fclose(f);
    figures->loaded = double(loaded) / 1024.0;
    figures->after = double(after) / 1024.0;
    return ok;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void BM_ResidentAfterALargePhoto(benchmark::State& state) {
    QTemporaryDir dir;
    const QString photo = dir.filePath(QStringLiteral("photo.jpg"));
    WritePhoto(photo);
    for (auto _ : state) {
        std::vector<double> fresh, loaded, replaced;
        for (int run = 0; run < 3; ++run) {
            Figures f, r;
            if (!RunChildProcess("fresh", dir.path(), photo, &f) ||
                !RunChildProcess("replaced", dir.path(), photo, &r)) {
                state.SkipWithError("a child process failed");
                return;
            }
            fresh.push_back(f.after);
            loaded.push_back(r.loaded);
            replaced.push_back(r.after);
        }
        state.counters["fresh_MB"] = Median(fresh);
        state.counters["loaded_MB"] = Median(loaded);
        state.counters["replaced_MB"] = Median(replaced);
        state.counters["replaced_vs_fresh"] = Median(replaced) / Median(fresh);
    }
}

}  // namespace

BENCHMARK(BM_ResidentAfterALargePhoto)->Iterations(1)->Unit(benchmark::kSecond);

int main(int argc, char** argv) {
    if (argc >= 4 && std::strncmp(argv[1], "--child=", 8) == 0) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        platform::Application app(argc, argv);
        platform::SetMessageBoxHook([](const platform::MessageBoxRequest& r) -> int {
            std::fprintf(stderr, "message box: %s\n", qPrintable(r.text));
            std::exit(2);
        });
        return RunChild(argv[1] + 8, argv[2], argv[3]);
    }
    return RunQtBenchmarks(argc, argv);
}
