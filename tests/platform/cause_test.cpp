// One cause for each errno, one phrase for each cause, and the file layer
// saying the same.
#include <gtest/gtest.h>

#include <cerrno>

#include "platform/installer/Files.h"
#include "platform/core/Cause.h"

namespace platform {
namespace {

TEST(CauseTest, ErrnoToCauseToPhrase) {
    struct Case {
        int err;
        Cause cause;
        const char* phrase;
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
        {EBUSY,        Cause::InUse,           "使用中です",                           false},
        {EAGAIN,       Cause::InUse,           "使用中です",                           false},
        {EISDIR,       Cause::IsADirectory,    "同じ名前のフォルダーがあります",       false},
        {ENOTDIR,      Cause::NotADirectory,   "パスの途中がフォルダーではありません", false},
        {EEXIST,       Cause::AlreadyExists,   "既に存在します",                       false},
        {ENAMETOOLONG, Cause::NameTooLong,     "パスが長すぎます",                     false},
        {EINVAL,       Cause::NotARegularFile, "通常のファイルではありません",         false},
        {EIO,          Cause::IoError,         "入出力エラーです",                     false},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.err);
        EXPECT_EQ(CauseOfErrno(c.err), c.cause);
        EXPECT_EQ(Phrase(c.cause), QString::fromUtf8(c.phrase));
        EXPECT_EQ(IsLackOfRoom(c.cause), c.lackOfRoom);
        EXPECT_EQ(DescribeErrno(c.err), QString::fromUtf8(c.phrase));
        EXPECT_EQ(DescribeError(c.err), DescribeErrno(c.err)) << "the file layer says the same";
    }
    // A cause not named: the system's own words with the number.
    EXPECT_EQ(CauseOfErrno(EXDEV), Cause::Other);
    EXPECT_TRUE(DescribeErrno(EXDEV).startsWith(QStringLiteral("エラー %1（").arg(EXDEV)));
    EXPECT_EQ(CauseOfErrno(0), Cause::None);
}

}  // namespace
}  // namespace platform
