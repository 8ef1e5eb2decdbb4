// The upgrade window on a small and a large catch-record database.
//
// Chain: the whole upgrade of an older installation (start, backup, check,
// fields, table, initial data, memo database, recheck), clicked through on a
// FISH_DATA of 1,000 rows and of 1,000,000 rows. The large run reports
//   vs_1000        its chain time / the chain time on 1,000 rows;
//   schema_vs_1000 the same for the database steps alone (check, add fields,
//                  create table, recheck), which must not grow with the rows
//                  (a column added to a table writes a new table format; the
//                  rows are converted only when next read).
// The backup, a copy of the file, grows with the file by nature.
//
// Backup: the backup step on the 1,000,000-row database file against `cp`
// of the same file in a child process, run beside it as reference:
//   vs_cp       backup time / cp time;
//   vs_cp_sync  backup time / time of cp followed by `sync FILE` (the backup
//               flushes its copy to disk before it replaces an older one);
//               at most 1.1 is the aim.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <chrono>
#include <cstdlib>
#include <map>

#include "bench/child_process.h"
#include "platform/core/Application.h"
#include "platform/core/Dialogs.h"
#include "setup/Main_F.h"
#include "setup/Upgrade.h"
#include "setup/VUp_F.h"
#include "tests/support/TestDatabase.h"

namespace {

using Clock = std::chrono::steady_clock;

QTemporaryDir* g_dir = nullptr;
std::map<int, QString> g_templates;                     // rows -> database of the older program
std::map<int, double> g_chainSeconds, g_schemaSeconds;  // rows -> mean per chain

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// An older catch-record database with `rows` catches, made once.
const QString& Template(int rows) {
    QString& path = g_templates[rows];
    if (!path.isEmpty()) return path;
    path = g_dir->filePath(QStringLiteral("old_%1.FDB").arg(rows));
    MakeDatabase(path,
                 {QStringLiteral("create table FISH_DATA (F_NO integer not null primary key, F_DATE date, "
                                 "F_PLACE varchar(40), F_FISH varchar(20), F_SIZE numeric(5,1), F_COUNT integer, "
                                 "F_MEMO varchar(200))"),
                  QStringLiteral("execute block as declare i integer = 0; begin while (i < %1) do begin "
                                 "insert into FISH_DATA values (:i, dateadd(mod(:i, 5000) day to date '2000-01-01'), "
                                 "'North harbour east pier', 'Mebaru', 12.5 + mod(:i, 200) / 10.0, mod(:i, 30), "
                                 "'Evening rise, light wind from the sea'); i = i + 1; end end")
                      .arg(rows)});
    return path;
}

void Copy(const QString& from, const QString& to) {
    QFile::remove(to);
    if (!QFile::copy(from, to)) std::abort();
}

void Click(TVUpF& w, const char* name) {
    QPushButton* b = w.findChild<QPushButton*>(QString::fromLatin1(name));
    if (!b || !b->isEnabled()) std::abort();  // the chain went another way
    b->click();
}

void BM_Chain(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    const QString source = Template(rows);
    const QString root = g_dir->filePath(QStringLiteral("chain"));
    Start_Dir = root + QStringLiteral("/start");
    Inst_Dir = root + QStringLiteral("/inst");
    double chain = 0, schema = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QDir(root).removeRecursively();
        QDir().mkpath(Start_Dir + QStringLiteral("/CopyFiles"));
        QDir().mkpath(Inst_Dir);
        for (const char* f : {"Tidebook.exe", "Tacklepad.exe"}) {
            QFile out(Start_Dir + QStringLiteral("/CopyFiles/") + QLatin1String(f));
            out.open(QIODevice::WriteOnly);
            out.write(QByteArray(512 * 1024, 'p'));
        }
        Copy(Template(1000), Start_Dir + QStringLiteral("/CopyFiles/TIDEJOURNAL.FDB"));
        Copy(source, Inst_Dir + QStringLiteral("/CATCHREC.FDB"));
        state.ResumeTiming();

        const auto t0 = Clock::now();
        {
            TVUpF w;
            w.show();
            Click(w, "Btn_V_Up");
            Click(w, "Btn_DBBack");
            const auto s0 = Clock::now();
            Click(w, "Btn_DBCheck");
            Click(w, "Btn_FieldAdd");
            Click(w, "Btn_TableAdd");
            const auto s1 = Clock::now();
            Click(w, "Btn_DataAdd");
            Click(w, "Btn_MemoAdd");
            const auto s2 = Clock::now();
            Click(w, "Btn_AllCheck");
            const auto s3 = Clock::now();
            if (!w.UpgradeCompleted()) std::abort();
            schema += Seconds(s1 - s0) + Seconds(s3 - s2);
        }  // closing the window detaches
        chain += Seconds(Clock::now() - t0);
    }
    const double n = static_cast<double>(state.iterations());
    g_chainSeconds[rows] = chain / n;
    g_schemaSeconds[rows] = schema / n;
    state.counters["schema_ms"] = 1000 * schema / n;
    if (rows != 1000 && g_chainSeconds.count(1000)) {
        state.counters["vs_1000"] = g_chainSeconds[rows] / g_chainSeconds[1000];
        state.counters["schema_vs_1000"] = g_schemaSeconds[rows] / g_schemaSeconds[1000];
    }
    state.counters["file_MB"] = static_cast<double>(QFileInfo(source).size()) / 1e6;
}

// The backup step on the 1,000,000-row database, each run between two
// reference runs on the same file and disk made just before it: `cp` alone,
// and `cp` followed by `sync FILE` (an fsync of the copy, as the backup makes
// one before it replaces the earlier backup). Interleaved, so that a busy
// machine slows the backup and its references alike.
void BM_Backup(benchmark::State& state) {
    const QString source = Template(1000000);
    Inst_Dir = g_dir->filePath(QStringLiteral("backup"));
    QDir(Inst_Dir).removeRecursively();
    QDir().mkpath(Inst_Dir);
    const QString catchRec = Inst_Dir + QStringLiteral("/CATCHREC.FDB");
    Copy(source, catchRec);
    const std::string from = catchRec.toStdString();
    const std::string to = (Inst_Dir + QStringLiteral("/cp_copy.FDB")).toStdString();
    const auto reference = [&](bool sync) {
        const auto t0 = Clock::now();
        if (!RunProgram({"cp", from, to})) std::abort();
        if (sync && !RunProgram({"sync", to})) std::abort();
        const double seconds = Seconds(Clock::now() - t0);
        std::remove(to.c_str());
        return seconds;
    };
    upgrade::Runner runner(Inst_Dir, Start_Dir);  // not attached: the step is the copy into Back
    double backup = 0, cp = 0, cpSync = 0;
    for (auto _ : state) {
        state.PauseTiming();
        cp += reference(false);
        cpSync += reference(true);
        state.ResumeTiming();
        const auto t0 = Clock::now();
        const upgrade::BackupResult r = runner.Backup();
        backup += Seconds(Clock::now() - t0);
        if (r.BackData() != 0) std::abort();
        // The earlier backup that each run keeps would fill the disk.
        state.PauseTiming();
        if (!r.data.keptAs.isEmpty()) QFile::remove(r.data.keptAs);
        state.ResumeTiming();
    }
    state.counters["vs_cp"] = backup / cp;
    state.counters["vs_cp_sync"] = backup / cpSync;
    state.counters["file_MB"] = static_cast<double>(QFileInfo(source).size()) / 1e6;
}

// The small chain first: the large one divides by it.
BENCHMARK(BM_Chain)->Arg(1000)->Arg(1000000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Backup)->Iterations(8)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    platform::Application app(argc, argv);
    platform::SetMessageBoxHook([](const platform::MessageBoxRequest&) -> int { std::abort(); });
    QTemporaryDir dir;
    g_dir = &dir;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_dir = nullptr;
    return 0;
}
