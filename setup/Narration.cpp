/*
 * Turns the upgrade runner's result for each step into what the upgrade window shows: memo lines
 * in order, plus message box requests, bundled in a Told. Each public Narration method takes one
 * step's result struct and builds a fresh Told. A database that cannot be opened is told through
 * TellOpenFailure, and a memo database of the wrong engine or kind through TellMemoStructure or
 * TellMemoKind; each adds a memo line and an error box. The anonymous-namespace helpers map check
 * codes and failure enums to fixed Japanese phrases and build the long advice for a database
 * written by another engine version. The only state is the installation folder, used for the paths
 * the user reads, and no method changes it, so the methods may be called in any order.
 */
#include "setup/Narration.h"

#include <QFileInfo>
#include <algorithm>
#include <map>

#include "platform/core/Cause.h"
#include "setup/Installation.h"

namespace upgrade {

namespace {

// What the check tells in the memo for each check code (1: the fields are
// missing, 10: the table, 100: the memo database); any other code means that
// all of them are.
QStringList CheckVerdict(int checkCode) {
    // The map is built once, on the first call. Codes are sums of the digit flags, so fields plus
    // table gives 1 + 10 = 11, which has two lines. A code with no key, such as 111, misses the
    // find and falls through to the single all-updates line.
    static const std::map<int, QStringList> verdicts = {
        {0, {QStringLiteral("アップデートの必要性はありません。")}},
        {1, {QStringLiteral("フィールドの追加が必要です。")}},
        {10, {QStringLiteral("テーブルの追加が必要です。")}},
        {11, {QStringLiteral("フィールドの追加が必要かつ"), QStringLiteral("テーブルの追加が必要です。")}},
        {100, {QStringLiteral("メモデータベースの追加が必要です。")}},
        {101, {QStringLiteral("フィールドの追加が必要かつ "), QStringLiteral("メモデータベースが必要です。")}},
        {110, {QStringLiteral("テーブルの追加が必要かつ"), QStringLiteral("メモデータベースの追加が必要です。")}},
    };
    const auto it = verdicts.find(checkCode);
    // A verdict can be several strings; each becomes its own memo line when Check streams the list
    // into told.lines.
    return it != verdicts.end() ? it->second : QStringList{QStringLiteral("全てのアップデートが必要です。")};
}

// The line with which the check offers the first step it calls for.
QString Offer(Step step) {
    // Any step other than the two named cases falls to the memo-database line through default, so
    // the caller must pass one of the three steps that a check can call for.
    switch (step) {
        case Step::AddFields: return QStringLiteral("フィールドの追加をします。");
        case Step::CreateTable: return QStringLiteral("テーブルの追加をします。");
        default: return QStringLiteral("メモＤＢの追加をします。");
    }
}

// Why CATCHREC.FDB could not be opened, in a few words for the memo: the
// cause's phrase, as any failure on a file is told.
QString OpenFailureReason(platform::OpenFailure failure) {
    // The two library-loading failures have their own phrases and are matched before CauseOf, so
    // the generic cause mapping never words them.
    if (failure == platform::OpenFailure::ClientLibrary)
        return QStringLiteral("データベースのクライアントライブラリを読み込めません");
    if (failure == platform::OpenFailure::EngineMissing) return QStringLiteral("データベースエンジンを読み込めません");
    const platform::Cause cause = platform::CauseOf(failure);
    // A cause with no specific phrase gets a plain database-error wording instead of
    // Phrase(Other).
    if (cause == platform::Cause::Other) return QStringLiteral("データベースのエラーです");
    return platform::Phrase(cause);
}

// The same for the message box: what it is and what to do about it, with
// what can be done from this window.
QString OpenFailureMessage(platform::OpenFailure failure) {
    // Every enumerator has a case and there is no default. OtherStructure and Other break out to
    // the generic could-not-open sentence at the end, as would any enumerator added later without
    // its own case.
    switch (failure) {
        case platform::OpenFailure::Missing:
            return QStringLiteral(
                "「CATCHREC.FDB」が見つかりません。\n"
                "「閉じる」でこの画面を閉じてインストール済みのフォルダーを選び直すか、"
                "このフォルダーに「CATCHREC.FDB」を置いてから、もう一度ボタンを押してください。");
        case platform::OpenFailure::InUse:
            return QStringLiteral(
                "「CATCHREC.FDB」は他のプログラムが使用中です。\n"
                "Catchfile など、このデータベースを使っているプログラムを閉じてから、"
                "もう一度ボタンを押してください。");
        case platform::OpenFailure::NotADatabase:
            return QStringLiteral(
                "「CATCHREC.FDB」はデータベースとして開けません。\n"
                "ファイルが壊れているか、データベースのファイルではありません。");
        case platform::OpenFailure::ReadOnly:
            return QStringLiteral(
                "「CATCHREC.FDB」に書き込めません。\n"
                "読み取り専用の設定やアクセス権を確かめてから、もう一度ボタンを押してください。");
        case platform::OpenFailure::ReadOnlyDrive:
            return QStringLiteral(
                "「CATCHREC.FDB」のあるドライブは読み取り専用のため、データベースを変更できません。\n"
                "フォルダーごと書き込めるドライブにコピーしてから、そのフォルダーを選んでバージョンアップしてください"
                "。");
        case platform::OpenFailure::NotARegularFile:
            return QStringLiteral(
                "「CATCHREC.FDB」は通常のファイルではないため、開きません。\n"
                "その名前のもの（パイプやフォルダーなど）を取り除いて Catchfile のデータベースのファイルを置いてから、"
                "もう一度ボタンを押してください。");
        case platform::OpenFailure::ClientLibrary:
            return QStringLiteral(
                       "データベースのクライアントライブラリを読み込めないため、"
                       "「CATCHREC.FDB」を開けません。\n"
                       "パッケージ「%1」をインストールしてから、もう一度ボタンを押してください。")
                .arg(QLatin1String(platform::kClientPackage));
        case platform::OpenFailure::EngineMissing:
            return QStringLiteral(
                       "データベースエンジン（Firebird 3 の組み込みエンジン）を読み込めないため、"
                       "「CATCHREC.FDB」を開けません。\n"
                       "パッケージ「%1」をインストールしてから、もう一度ボタンを押してください。")
                .arg(QLatin1String(platform::kEnginePackage));
        case platform::OpenFailure::OtherStructure:  // told by StructureMessage
        case platform::OpenFailure::Other: break;
    }
    return QStringLiteral("「CATCHREC.FDB」を開けませんでした。");
}

// A database file written by another engine version: which one, that it is
// unchanged, and a way to bring it to this program's engine that works for
// that version. `path` is the file's real path.
QString StructureMessage(const QString& name, const QString& path, const platform::StructureVersion& v) {
    const QString engine = v.EngineName();
    // Assumes `path` ends in a four-character extension. For C:/x/CATCHREC.FDB, base is
    // C:/x/CATCHREC, the backup is C:/x/CATCHREC.FBK and the restored file is
    // C:/x/CATCHREC_FB3.FDB.
    const QString base = path.left(path.size() - 4);  // without ".FDB"
    const QString backup = platform::QuotedWindowsPath(base + QStringLiteral(".FBK"));
    const QString restored = platform::QuotedWindowsPath(base + QStringLiteral("_FB3.FDB"));
    QString a;
    a = QStringLiteral("「") + name + QStringLiteral("」は ") + engine +
        QStringLiteral(" で作られたデータベースです（ODS ") + v.Text() +
        QStringLiteral(
            "）。\n"
            "このプログラムのデータベースエンジン（Firebird 3）では開けません。"
            "ファイルは何も変更していません。\n\n");
    // Firebird 3 writes ODS major 12, so a Firebird file at ODS 13 takes this branch. Older
    // Firebird structures, and structures from other engines, get the backup-and-restore route
    // below.
    if (v.firebird && v.major > 12) {
        // Newer than Firebird 3: no tool of either engine writes the older
        // structure, and Firebird 3's gbak refuses the newer backup format.
        a += engine + QStringLiteral(" の形式は Firebird 3 の形式に戻せません。") + engine +
             QStringLiteral(
                 " の gbak でとったバックアップも、Firebird 3 の gbak では復元できません"
                 "（バックアップの形式が新しいため）。\n"
                 "Firebird 3 で使うには、次のどちらかをしてください。\n"
                 "・") +
             engine + QStringLiteral(" で開く前のこのファイルのコピー（Catchfile のバックアップなど）を「") + name +
             QStringLiteral(
                 "」として置き、もう一度バージョンアップする。\n"
                 "・") +
             engine +
             QStringLiteral(
                 " の isql で表の定義を書き出し、Firebird 3 で新しいデータベースを作って、"
                 "データを移す。定義の書き出しは：\n"
                 "  isql -x -user tdu -password 9274 ") +
             platform::QuotedWindowsPath(path) + QStringLiteral(" -o ") +
             platform::QuotedWindowsPath(base + QStringLiteral(".SQL")) + QStringLiteral("\n  （") + engine +
             QStringLiteral(
                 " の isql）\n"
                 "データは、両方のエンジンにつなげるツールで移してください。\n"
                 "「ＤＢのバックアップ」でファイルのコピーはとれます。");
        // Returns early so the gbak round-trip advice below, which cannot work for a newer format,
        // is not appended.
        return a;
    }
    // For older structures, two gbak commands are shown: a backup to .FBK with the file's own
    // engine, then a restore to _FB3.FDB with Firebird 3. The user then renames the restored file
    // to the original name and runs the upgrade again.
    a += QStringLiteral("Firebird 3 で使うには、") + engine +
         QStringLiteral(
             " の gbak でバックアップし、Firebird 3 の gbak で戻してください：\n"
             "  gbak -b -user tdu -password 9274 ") +
         platform::QuotedWindowsPath(path) + QLatin1Char(' ') + backup + QStringLiteral("\n  （") + engine +
         QStringLiteral(" の gbak）\n  gbak -c -user tdu -password 9274 ") + backup + QLatin1Char(' ') + restored +
         QStringLiteral(
             "\n  （Firebird 3 の gbak）\n"
             "戻したファイルを「") +
         name +
         QStringLiteral(
             "」の名前に置き換えてから、もう一度バージョンアップしてください。"
             "「ＤＢのバックアップ」でファイルのコピーはとれます。");
    return a;
}

// Why a statement failed, in words, and what to do about it; empty where
// the engine's answer tells nothing certain.
struct FailureWords {
    // An empty `why` makes Statement end its first sentence right after the step name, with no
    // parenthesised cause.
    QString why;
    QString advice;
};

// Most cases keep the cause phrase and add advice. ReadOnlyDatabase, MissingObject and
// ExistingObject replace the phrase with their own words. Cancelled and Damaged give no advice.
// Other returns both fields empty.
FailureWords StatementFailureWords(platform::StatementFailure failure) {
    using F = platform::StatementFailure;
    // Computed before the switch even for the cases that replace it, so every case can reuse it.
    const QString why = platform::Phrase(platform::CauseOf(failure));
    switch (failure) {
        case F::DiskFull: return {why, QStringLiteral("ディスクに空きを作ってから、もう一度やり直してください。")};
        case F::NoPermission: return {why, QStringLiteral("ファイルのアクセス権を確かめてください。")};
        case F::NoPrivilege:
            return {why,
                    QStringLiteral("データベースのユーザー「TDU」に、表を変更・作成する権限がありません"
                                   "（ファイルのアクセス権の問題ではありません）。\n"
                                   "データベースの所有者か SYSDBA が isql-fb などで接続して"
                                   "「GRANT ALTER ANY TABLE TO TDU;」と「GRANT CREATE TABLE TO TDU;」を実行してから、"
                                   "もう一度やり直してください。")};
        case F::ReadOnlyDatabase:
            return {QStringLiteral("データベースが読み取り専用に設定されています"),
                    QStringLiteral("「gfix -mode read_write」でデータベースを書き込み可能にしてから、"
                                   "もう一度やり直してください。")};
        case F::Cancelled: return {why, QString()};
        case F::InUse: return {why, QStringLiteral("そのプログラムを閉じてから、もう一度やり直してください。")};
        case F::MissingObject:
            return {QStringLiteral("想定したデータベースではありません"),
                    QStringLiteral("「CATCHREC.FDB」に、あるはずの表や項目がありません。")};
        case F::ExistingObject:
            return {QStringLiteral("想定したデータベースではありません"),
                    QStringLiteral("追加する項目の一部が、既にデータベースにあります。")};
        case F::Damaged: return {why, QString()};
        case F::Other: break;
    }
    return {};
}

// The columns of the upgrade that are there with another type, a line each.
QStringList WrongTypeLines(const std::vector<WrongType>& wrong) {
    // One line per entry, in the order of the vector; an empty vector yields an empty list, so
    // nothing is appended.
    QStringList lines;
    for (const WrongType& w : wrong)
        lines << QStringLiteral("項目「") + w.column + QStringLiteral("」（") + w.table + QStringLiteral("）は ") +
                     w.expected + QStringLiteral(" ではなく ") + w.found + QStringLiteral(" です。");
    return lines;
}

// What is still missing, named, when it is not the whole of a piece (the
// whole is named by the check's own lines).
QStringList MissingLines(const CheckFindings& found) {
    QStringList lines;
    // Named only when some, but not all, of the new columns are missing. For example, if
    // NewColumns has three entries and one is missing, that one is listed; if all three are
    // missing, the verdict line already covers it.
    if (found.FieldsMissing() && found.missingColumns.size() < NewColumns().size())
        lines << QStringLiteral("足りない項目（FISH_DATA）：") + found.missingColumns.join(QStringLiteral("、"));
    // The SYUBETU columns are listed only when the table itself exists; a missing table is already
    // told by the verdict.
    if (!found.tableMissing && !found.missingTableColumns.isEmpty())
        lines << QStringLiteral("足りない項目（SYUBETU）：") + found.missingTableColumns.join(QStringLiteral("、"));
    return lines;
}

// True if any wrong-type entry is in the given table. Recheck uses it so that a table with a
// mistyped column is never reported as updated.
bool WrongTypeIn(const CheckFindings& found, const QString& table) {
    return std::any_of(found.wrongTypes.begin(), found.wrongTypes.end(),
                       [&](const WrongType& w) { return w.table == table; });
}

}  // namespace

// Used between groups of memo lines as a visual break.
QString Separator() { return QStringLiteral("    "); }

// Every enumerator has a case; the empty return after the switch is reached only by a value
// outside the enum.
QString StepName(Step step) {
    switch (step) {
        case Step::Start: return QStringLiteral("バージョンアップの開始");
        case Step::Backup: return QStringLiteral("ＤＢのバックアップ");
        case Step::Check: return QStringLiteral("ＤＢのチェック");
        case Step::AddFields: return QStringLiteral("フィールド追加");
        case Step::CreateTable: return QStringLiteral("テーブル追加");
        case Step::InitialData: return QStringLiteral("初期データ追加");
        case Step::CopyMemoDb: return QStringLiteral("ＭｅｍｏＤＢの作成");
        case Step::Recheck: return QStringLiteral("ＤＢ再チェック");
    }
    return {};
}

// The folder is kept only to build file paths in Shown and in the Tell helpers.
Narration::Narration(QString instDir) : instDir_(std::move(instDir)) {}

QString Narration::Shown(const QString& name) const {
    // Joins the installation folder and the file name, then converts the result to Windows form
    // for text the user reads.
    return platform::ToWindowsPath(installation::InstFile(instDir_, name));
}

void Narration::TellOpenFailure(Step step, const OpenResult& open, Told& told) const {
    // A detected structure version takes precedence over the failure code, both in the memo reason
    // and in the box text.
    const QString reason = open.structure ? open.structure->EngineName() + QStringLiteral(" のデータベースです")
                                          : OpenFailureReason(open.failure);
    told.lines << QStringLiteral("「CATCHREC.FDB」を開けませんでした（") + reason + QStringLiteral("）");
    platform::MessageBoxRequest r;
    r.kind = platform::BoxKind::Error;
    const QString catchRec = installation::InstFile(instDir_, installation::kCatchRec);
    // Both branches prefix the box with the step's button name and a colon, so the user can see
    // which button led to it.
    if (open.structure) {
        r.text = StepName(step) + QStringLiteral("：") +
                 StructureMessage(installation::kCatchRec, catchRec, *open.structure);
    } else {
        r.text = StepName(step) + QStringLiteral("：") + OpenFailureMessage(open.failure);
    }
    // A missing file is told by where it was looked for, as the installed
    // program names it; the engine would only repeat the real path.
    r.detail = open.failure == platform::OpenFailure::Missing
                   ? QStringLiteral("探した場所：") + Shown(installation::kCatchRec)
                   : platform::WithWindowsPaths(open.engineText);
    r.buttons = {QStringLiteral("OK")};
    told.boxes.push_back(r);
}

void Narration::TellMemoStructure(Step step, const platform::StructureVersion& v, Told& told) const {
    // The memo gets one line plus a separator; the box carries the full advice from
    // StructureMessage, built with the memo database's real path.
    told.lines << QStringLiteral("「TIDEJOURNAL.FDB」は ") + v.EngineName() +
                      QStringLiteral(" のデータベースのため、このままでは使えません。")
               << Separator();
    platform::MessageBoxRequest box;
    box.kind = platform::BoxKind::Error;
    box.text = StepName(step) + QStringLiteral("：") +
               StructureMessage(installation::kMemoDb, installation::InstFile(instDir_, installation::kMemoDb), v);
    box.buttons = {QStringLiteral("OK")};
    told.boxes.push_back(box);
}

void Narration::TellMemoKind(Step step, const QString& kind, Told& told) const {
    told.lines << QStringLiteral("「TIDEJOURNAL.FDB」は") + kind +
                      QStringLiteral("で、データベースのファイルではありません。")
               << Separator();
    platform::MessageBoxRequest box;
    box.kind = platform::BoxKind::Error;
    // The box tells the user to remove the non-file and start again from the check, since the memo
    // copy cannot proceed while it is there.
    box.text = StepName(step) + QStringLiteral("：") + Shown(installation::kMemoDb) + QStringLiteral(" は") + kind +
               QStringLiteral(
                   "で、メモのデータベースのファイルではありません。\n"
                   "これがある間はメモのデータベースをコピーできません。取り除いてから、"
                   "もう一度「ＤＢのチェック」からやり直してください。");
    box.buttons = {QStringLiteral("OK")};
    told.boxes.push_back(box);
}

Told Narration::Start(const StartResult& r) const {
    Told told;
    // A synthesized OpenResult with failure Missing makes TellOpenFailure produce the not-found
    // box, with the search location as its detail. It writes into a scratch Told, so its memo line
    // is discarded and only the box is kept.
    if (!r.catchRecFound) {
        told.lines << QStringLiteral("指定したフォルダにファイルがありません") << QString() << QString();
        OpenResult missing;
        missing.ok = false;
        missing.failure = platform::OpenFailure::Missing;
        Told box;
        TellOpenFailure(Step::Start, missing, box);
        told.boxes = box.boxes;  // the memo has its own line for it
    } else {
        told.lines << QStringLiteral("バージョンアップします。") << QStringLiteral("データはバックアップされます。")
                   << QStringLiteral("旧のプログラム「Catchfile」でも使用可能です。")
                   << QStringLiteral("新しいプログラムは「Tidebook」になります。") << QString();
        // The file exists but could not be opened: the open failure's memo line and box follow the
        // introduction lines.
        if (!r.open.ok) TellOpenFailure(Step::Start, r.open, told);
    }
    // Program copies are reported in both branches, after any open-failure line.
    for (const ProgramCopy& copy : r.copies) {
        const QString shown = platform::ToWindowsPath(copy.target);
        if (copy.result.Ok())
            told.lines << shown + QStringLiteral(" をコピーしました。");
        else
            told.lines << shown + QStringLiteral(" をコピーできませんでした（") + copy.result.error +
                              QStringLiteral("）");
    }
    return told;
}

// Reasons from the folder and from each file take precedence over the summed code below. The lines
// always end with the lead-in to the check, and a failed reopen adds its box.
Told Narration::Backup(const BackupResult& r) const {
    Told told;
    QStringList& lines = told.lines;
    // A copy that failed or was refused is told with its reason; a file that
    // is not there keeps the plain lines.
    QStringList reasons;
    if (!r.folderError.isEmpty())
        reasons << QStringLiteral("「Back」フォルダーを作成できませんでした（") + r.folderError + QStringLiteral("）");
    bool inUse = false;
    // A drive that cannot be written takes no backup in \Back either.
    bool readOnlyDrive = r.folderCause == platform::Cause::ReadOnlyDrive;
    QStringList failed;  // the files to be backed up by hand
    // The data file is visited before the memo file, so its reasons come first in the memo.
    for (const FileBackup* f : {&r.data, &r.memo}) {
        QString reason;
        // `outcome` holds one value, so at most one of the InUse and Failed branches applies to a
        // file.
        if (f->outcome == FileBackup::InUse) {
            inUse = true;
            reason = platform::Phrase(platform::Cause::InUse);
        }
        if (f->outcome == FileBackup::Failed) {
            // Something that is no file has nothing to back up.
            if (f->cause != platform::Cause::NotARegularFile) failed << f->name;
            readOnlyDrive = readOnlyDrive || f->cause == platform::Cause::ReadOnlyDrive;
            reason = f->reason;
        }
        if (!reason.isEmpty())
            reasons << QStringLiteral("「") + f->name + QStringLiteral("」をコピーできませんでした（") + reason +
                           QStringLiteral("）");
    }
    // The branches read BackData and BackMemo as the ones and tens digits. 0 means both copied; 1
    // means only the data file needs a copy by hand; 10 gives the memo-database pair of lines; any
    // other sum, such as 11, is a general failure.
    const int sum = r.BackData() + r.BackMemo();
    if (!reasons.isEmpty()) {
        lines << QStringLiteral("バックアップに失敗しました") << reasons;
        // A file in use is not copied by hand either: a copy of an open
        // database may be torn.
        if (!failed.isEmpty()) {
            // One failed file is named; for two, a wildcard name stands for both.
            const QString file = failed.size() == 1 ? failed.front() : QStringLiteral("****.FDB");
            // On a read-only drive, \Back lies on the same drive and cannot take a copy either, so
            // the advice points to another drive.
            if (readOnlyDrive)
                lines << QStringLiteral("読み取り専用のドライブのため、手動で「") + file +
                             QStringLiteral("」ファイルを別のドライブにコピーしてバックアップしてください");
            else
                lines << QStringLiteral("手動で「") + file +
                             QStringLiteral("」ファイルを \\Back　にバックアップしてください");
        }
        if (inUse)
            lines << QStringLiteral("使用中のプログラムを閉じてから、もう一度「ＤＢのバックアップ」を押してください");
    } else if (sum == 0) {
        lines << QStringLiteral("ファイルはこのフォルダーの \\Back　にバックアップされました");
    } else if (sum == 1) {
        lines << QStringLiteral("手動で「CATCHREC.FDB」ファイルを \\Back　にバックアップしてください");
    } else if (sum == 10) {
        lines << QStringLiteral("「TIDEJOURNAL.FDB」がない場合、新規で作成しました")
              << QStringLiteral("ファイルが有った場合 \\Back　にバックアップされました。");
    } else {
        lines << QStringLiteral("バックアップに失敗しました")
              << QStringLiteral("手動で「****.FDB」ファイルを \\Back　にバックアップしてください");
    }
    // Nothing in Back is lost: the memo says where each earlier copy went.
    for (const FileBackup* f : {&r.data, &r.memo})
        if (!f->keptAs.isEmpty())
            lines << QStringLiteral("以前のバックアップは \\Back\\") + QFileInfo(f->keptAs).fileName() +
                         QStringLiteral(" に残しました");
    // Appended in every branch, so the backup memo always ends by announcing the check.
    lines << Separator() << QStringLiteral("データベースのフィールドをチェックします。") << QString();
    // Another program may have taken the file in the meantime: that is told,
    // and the check tries again.
    if (r.reopened && !r.reopen.ok) TellOpenFailure(Step::Backup, r.reopen, told);
    return told;
}

// An open failure returns early with the box and a could-not-check line, so no verdict or step is
// offered.
Told Narration::Check(const CheckResult& r) const {
    Told told;
    if (!r.open.ok) {
        TellOpenFailure(Step::Check, r.open, told);
        told.lines << QStringLiteral("データベースを開けないため、チェックできませんでした。") << Separator();
        return told;
    }
    // Returns before the verdict, so nothing is offered for the next step and the database is left
    // as it is.
    if (r.found.notCatchRecords) {
        // Nothing of the upgrade belongs in another program's database.
        told.lines << QStringLiteral("「CATCHREC.FDB」は釣果のデータベースではありません（FISH_DATA がありません）。")
                   << QStringLiteral("データベースは変更しません。") << Separator();
        platform::MessageBoxRequest box;
        box.kind = platform::BoxKind::Error;
        box.text = StepName(Step::Check) + QStringLiteral("：「CATCHREC.FDB」は釣果のデータベースではありません。\n") +
                   Shown(installation::kCatchRec) +
                   QStringLiteral(
                       " には釣果の表「FISH_DATA」がありません。別のプログラムのデータベースか、"
                       "メモ用のデータベースがこの名前で置かれています。\n"
                       "データベースは何も変更していません。Catchfile のインストール済みフォルダーを"
                       "選び直してください。");
        box.buttons = {QStringLiteral("OK")};
        told.boxes.push_back(box);
        return told;
    }
    // Nothing to add is not the same as nothing to do when a column has
    // another type.
    if (r.found.Code() != 0 || r.found.wrongTypes.empty()) told.lines << CheckVerdict(r.found.Code());
    told.lines << MissingLines(r.found) << WrongTypeLines(r.found.wrongTypes);
    if (!r.found.wrongTypes.empty()) told.lines << QStringLiteral("型の違う項目は変更しません。");
    told.lines << Separator();
    // A warning rather than an error, because adding whatever is missing can still go on.
    if (!r.found.wrongTypes.empty()) {
        platform::MessageBoxRequest box;
        box.kind = platform::BoxKind::Warning;
        box.text = StepName(Step::Check) + QStringLiteral("：「CATCHREC.FDB」に、型の違う項目があります。\n") +
                   WrongTypeLines(r.found.wrongTypes).join(QLatin1Char('\n')) +
                   QStringLiteral(
                       "\n入っているデータを失わないよう、このプログラムは項目の型を変更しません。"
                       "足りないものの追加は続けられますが、この項目を Tidebook で使うには、"
                       "型を直す必要があります。");
        box.buttons = {QStringLiteral("OK")};
        told.boxes.push_back(box);
    }
    // The memo-database boxes are pushed after the wrong-type box, so the window shows them in
    // that order.
    if (r.found.memoDbStructure) TellMemoStructure(Step::Check, *r.found.memoDbStructure, told);
    if (!r.found.memoDbKind.isEmpty()) TellMemoKind(Step::Check, r.found.memoDbKind, told);
    // Only the first following step is offered; an empty list means there is nothing to offer, so
    // no offer line is added.
    const std::vector<Step> steps = StepsAfterCheck(r.found);
    if (!steps.empty()) told.lines << Offer(steps.front()) << Separator();
    return told;
}

Told Narration::Statement(Step step, const StatementResult& r) const {
    Told told;
    // An open failure returns only TellOpenFailure's line and box, with no step-failed line.
    if (!r.open.ok) {
        TellOpenFailure(step, r.open, told);
        return told;
    }
    const bool fields = step == Step::AddFields;
    if (r.ok) {
        if (fields)
            told.lines << QStringLiteral("フィールドの追加完了") << Separator();
        else
            told.lines << QStringLiteral("テーブルの追加完了") << QStringLiteral("  ");
        return told;
    }
    told.lines << (fields ? QStringLiteral("フィールドの追加失敗しました。")
                          : QStringLiteral("テーブルの追加失敗しました。"))
               << Separator();
    // The box text is the step name and "could not", followed by either a full stop or the cause
    // in brackets and a full stop.
    const FailureWords words = StatementFailureWords(r.failure);
    QString text = StepName(step) + QStringLiteral("ができませんでした");
    text += words.why.isEmpty() ? QStringLiteral("。") : QStringLiteral("（") + words.why + QStringLiteral("）。");
    // What the database holds now, as read back after the roll-back.
    switch (r.left) {
        case StatementResult::Left::Nothing: text += QStringLiteral("\nデータベースは変更前のままです。"); break;
        case StatementResult::Left::Change:
            text += QStringLiteral("\n取り消したはずの変更がデータベースに残っています。");
            break;
        case StatementResult::Left::Unknown:
            text += QStringLiteral("\nデータベースが変更前のままか、確かめられませんでした。");
            break;
    }
    if (!words.advice.isEmpty()) text += QLatin1Char('\n') + words.advice;
    // The engine's own text always closes the box after a blank line, with its paths in Windows
    // form.
    text += QStringLiteral("\n\n") + platform::WithWindowsPaths(r.engineText);
    platform::MessageBoxRequest box;
    box.kind = platform::BoxKind::Message;
    box.text = text;
    box.buttons = {QStringLiteral("OK")};
    told.boxes.push_back(box);
    return told;
}

// Any status other than Copied and TargetExists is told as a failure, with the copy's error text;
// a blank line always follows.
Told Narration::MemoCopy(const platform::CopyResult& r) const {
    Told told;
    switch (r.status) {
        case platform::CopyStatus::Copied: told.lines << QStringLiteral("メモデータベースをコピーしました。"); break;
        case platform::CopyStatus::TargetExists:
            told.lines << QStringLiteral("メモデータベースは既にありますのでコピーはしません。");
            break;
        default:
            told.lines << QStringLiteral("メモデータベースをコピーできませんでした（") + r.error + QStringLiteral("）");
            break;
    }
    told.lines << QString();
    return told;
}

// Each part (fields, table, memo database) is confirmed on its own line, so a partial success
// still shows which parts are done.
Told Narration::Recheck(const RecheckResult& r) const {
    Told told;
    QStringList& lines = told.lines;
    if (!r.open.ok) {
        TellOpenFailure(Step::Recheck, r.open, told);
        lines << QStringLiteral("データベースを開けないため、チェックできませんでした。") << Separator();
        return told;
    }
    // Fields count as done only when none are missing and no FISH_DATA column has another type.
    if (!r.found.FieldsMissing() && !WrongTypeIn(r.found, QStringLiteral("FISH_DATA")))
        lines << QStringLiteral("Timeフィールドは正常にアップデートできました") << Separator();
    if (!r.found.TableIncomplete() && !WrongTypeIn(r.found, QStringLiteral("SYUBETU")))
        lines << QStringLiteral("SyuBetuフィールドは正常にアップデートできました") << Separator();
    // The memo database counts as done only when it exists, has no foreign structure and is not
    // some other kind of file system entry.
    if (!r.found.memoDbMissing && !r.found.memoDbStructure && r.found.memoDbKind.isEmpty())
        lines << QStringLiteral("Memoデータベースは正常にコピーできました。") << Separator();
    if (r.found.memoDbStructure) TellMemoStructure(Step::Recheck, *r.found.memoDbStructure, told);
    if (!r.found.memoDbKind.isEmpty()) TellMemoKind(Step::Recheck, r.found.memoDbKind, told);
    // A complete result returns here, before any advice on missing items or damage.
    if (r.Complete()) {
        lines << QStringLiteral("アップデートは終了しました。") << Separator();
        return told;
    }
    // Without suspected damage, what remains is listed and a further pass is suggested, unless
    // mistyped columns are all that is left.
    if (!r.damageSuspected) {
        const QStringList missing = MissingLines(r.found);
        const QStringList wrong = WrongTypeLines(r.found.wrongTypes);
        // The list and its separator are added only when there is something to name.
        if (!missing.isEmpty() || !wrong.isEmpty()) lines << missing << wrong << Separator();
        // Another pass changes no type: it is named as what stands in the way.
        if (r.found.NothingMissing() && !r.found.memoDbStructure)
            lines << QStringLiteral("型の違う項目があるため、アップデートは終了していません。") << Separator();
        else
            lines << QStringLiteral("再度アップデートをチェックしてください。") << Separator();
        return told;
    }
    // Another pass would add the same again and find it missing again.
    lines << QStringLiteral("追加したものが再チェックで見つかりません。")
          << QStringLiteral("データベースが壊れている可能性があります。") << Separator();
    // This is the only Recheck path that adds a box: damage is an error and carries the engine's
    // text as detail.
    platform::MessageBoxRequest box;
    box.kind = platform::BoxKind::Error;
    box.text = StepName(Step::Recheck) + QStringLiteral(
                                             "：「CATCHREC.FDB」が壊れている可能性があります。\n"
                                             "追加したフィールドやテーブルが、再チェックで見つかりません。"
                                             "もう一度アップデートしても同じ結果になります。\n"
                                             "Back フォルダーのバックアップは残してあります。");
    box.detail = platform::WithWindowsPaths(r.engineText);
    box.buttons = {QStringLiteral("OK")};
    told.boxes.push_back(box);
    return told;
}

platform::MessageBoxRequest Narration::AskChangeWithoutBackup() const {
    platform::MessageBoxRequest ask;
    ask.kind = platform::BoxKind::Warning;
    ask.caption = QStringLiteral("確認");
    ask.text = QStringLiteral(
        "「CATCHREC.FDB」のバックアップがありません。\n"
        "バックアップをとらずにデータベースを変更しますか？\n\n"
        "「いいえ」を選んで「ＤＢのバックアップ」を押すと、先にバックアップできます。");
    ask.buttons = {QStringLiteral("はい(&Y)"), QStringLiteral("いいえ(&N)")};
    // Index 1 selects the second button, "いいえ", so pressing Enter declines the change.
    ask.defaultButton = 1;
    return ask;
}

Told Narration::ChangeRefused() const {
    Told told;
    // Used when the user declines AskChangeWithoutBackup; it reports that nothing in the database
    // was changed.
    told.lines << QStringLiteral("バックアップがないため、データベースは変更しませんでした。") << Separator();
    return told;
}

}  // namespace upgrade
