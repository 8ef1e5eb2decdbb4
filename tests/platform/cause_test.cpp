// One cause for each errno, one phrase for each cause, and the file layer
// saying the same.
#include <gtest/gtest.h>

#include <cerrno>

#include "platform/core/Cause.h"
#include "platform/installer/Database.h"
#include "platform/installer/Files.h"

namespace platform {
namespace {

// Each row is one errno, checked five ways: its cause, that cause's phrase, whether it counts as
// lack of room, the errno's own description, and the file layer's description, which must match
// it.
TEST(CauseTest, ErrnoToCauseToPhrase) {
    struct Case {
        int err;
        Cause cause;
        const char* phrase;
        // True only for ENOSPC, EDQUOT and EFBIG; every other row expects IsLackOfRoom to be
        // false.
        bool lackOfRoom;
    };
    // clang-format off
    const Case cases[] = {
        {ENOENT,       Cause::NotFound,        "ファイルまたはフォルダーがありません", false},
        {EACCES,       Cause::AccessDenied,    "アクセスが拒否されました",             false},
        {EPERM,        Cause::AccessDenied,    "アクセスが拒否されました",             false},
        {EROFS,        Cause::ReadOnlyDrive,   "読み取り専用のドライブです",           false},
        {ENOSPC,       Cause::DiskFull,        "ディスクの空きが足りません",           true},
        {EDQUOT,       Cause::QuotaExceeded,   "ディスクの割り当てを超えました",       true},
        {EFBIG,        Cause::FileTooLarge,    "ファイルが大きすぎます",               true},
        {EBUSY,        Cause::InUse,           "他のプログラムが使用中です",           false},
        {EAGAIN,       Cause::InUse,           "他のプログラムが使用中です",           false},
        {EISDIR,       Cause::IsADirectory,    "同じ名前のフォルダーがあります",       false},
        {ENOTDIR,      Cause::NotADirectory,   "パスの途中がフォルダーではありません", false},
        {EEXIST,       Cause::AlreadyExists,   "既に存在します",                       false},
        {ENAMETOOLONG, Cause::NameTooLong,     "パスが長すぎます",                     false},
        {EINVAL,       Cause::NotARegularFile, "通常のファイルではありません",         false},
        {EIO,          Cause::IoError,         "入出力エラーです",                     false},
        {ECANCELED,    Cause::Cancelled,       "中止しました",                         false},
    };
    // clang-format on
    for (const Case& c : cases) {
        // Several rows share a cause and a phrase (EACCES and EPERM, EBUSY and EAGAIN), so the
        // errno is traced to tell which row failed.
        SCOPED_TRACE(c.err);
        EXPECT_EQ(CauseOfErrno(c.err), c.cause);
        EXPECT_EQ(Phrase(c.cause), QString::fromUtf8(c.phrase));
        EXPECT_EQ(IsLackOfRoom(c.cause), c.lackOfRoom);
        // The description of a listed errno is exactly its cause's phrase, with nothing added, so
        // the same cause reads the same whichever errno produced it.
        EXPECT_EQ(DescribeErrno(c.err), QString::fromUtf8(c.phrase));
        EXPECT_EQ(DescribeError(c.err), DescribeErrno(c.err)) << "the file layer says the same";
    }
    // A cause not named: the system's own words with the number.
    EXPECT_EQ(CauseOfErrno(EXDEV), Cause::Other);
    // An errno with no named cause falls to Other, and its description begins "エラー N（" with
    // EXDEV's number as N; only this prefix is checked, so the system's wording after it is left
    // free.
    EXPECT_TRUE(DescribeErrno(EXDEV).startsWith(QStringLiteral("エラー %1（").arg(EXDEV)));
    // Zero is no error at all: it gives None, not Other.
    EXPECT_EQ(CauseOfErrno(0), Cause::None);
}

// The database layer's sorting of the engine's answers ends in the same
// causes, so that a database that is in use, damaged or not writable is told
// in the words a file in that state is.
TEST(CauseTest, EngineAnswersNameTheSameCauses) {
    struct OpenCase {
        OpenFailure failure;
        Cause cause;
    };
    // A read-only file maps to AccessDenied while a read-only drive keeps its own cause; a missing
    // client library and a missing engine both map to MissingPackage.
    const OpenCase opens[] = {
        {OpenFailure::Missing, Cause::NotFound},
        {OpenFailure::InUse, Cause::InUse},
        {OpenFailure::NotADatabase, Cause::Damaged},
        {OpenFailure::ReadOnly, Cause::AccessDenied},
        {OpenFailure::ReadOnlyDrive, Cause::ReadOnlyDrive},
        {OpenFailure::NotARegularFile, Cause::NotARegularFile},
        {OpenFailure::OtherStructure, Cause::OtherVersion},
        {OpenFailure::ClientLibrary, Cause::MissingPackage},
        {OpenFailure::EngineMissing, Cause::MissingPackage},
        {OpenFailure::Other, Cause::Other},
    };
    for (const OpenCase& c : opens) {
        // The enum is cast so that the trace prints its number.
        SCOPED_TRACE(static_cast<int>(c.failure));
        EXPECT_EQ(CauseOf(c.failure), c.cause);
    }
    struct StatementCase {
        StatementFailure failure;
        Cause cause;
        // An errno whose cause is the same as this failure's, so the two phrases can be compared;
        // 0 means there is none.
        int errnoOfTheSameCause;  // 0: none
    };
    const StatementCase statements[] = {
        {StatementFailure::DiskFull, Cause::DiskFull, ENOSPC},
        {StatementFailure::NoPermission, Cause::AccessDenied, EACCES},
        {StatementFailure::NoPrivilege, Cause::NoPrivilege, 0},
        {StatementFailure::Cancelled, Cause::Cancelled, ECANCELED},
        {StatementFailure::ReadOnlyDatabase, Cause::Other, 0},
        {StatementFailure::InUse, Cause::InUse, EBUSY},
        {StatementFailure::Damaged, Cause::Damaged, 0},
        {StatementFailure::MissingObject, Cause::Other, 0},
        {StatementFailure::ExistingObject, Cause::Other, 0},
        {StatementFailure::Other, Cause::Other, 0},
    };
    for (const StatementCase& c : statements) {
        SCOPED_TRACE(static_cast<int>(c.failure));
        EXPECT_EQ(CauseOf(c.failure), c.cause);
        // Rows with 0 are checked only for their cause, because no listed errno gives their
        // phrase.
        if (c.errnoOfTheSameCause != 0)
            EXPECT_EQ(Phrase(CauseOf(c.failure)), DescribeErrno(c.errnoOfTheSameCause)) << "one phrase per cause";
    }
    // Damaged, OtherVersion, NoPrivilege and MissingPackage are reached by no errno in the first
    // table, so their phrases are pinned here directly.
    EXPECT_EQ(Phrase(Cause::Damaged), QStringLiteral("壊れているか、別の種類のファイルです"));
    EXPECT_EQ(Phrase(Cause::OtherVersion), QStringLiteral("別のバージョンで作られたファイルです"));
    EXPECT_EQ(Phrase(Cause::NoPrivilege), QStringLiteral("データベースのユーザーに権限がありません"));
    EXPECT_EQ(Phrase(Cause::MissingPackage), QStringLiteral("必要なソフトウェアがインストールされていません"));
}

}  // namespace
}  // namespace platform
