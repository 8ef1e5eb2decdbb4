// The upgrade without its window: what the backup keeps, when it refuses to
// copy, and a failed change undone so that it can be made again.
#include <QFileInfo>

#include "setup/Upgrade.h"
#include "vup_faults.h"

namespace vup {
namespace {

const QDateTime kFirst(QDate(2026, 12, 13), QTime(10, 15, 2));
const QDateTime kSecond(QDate(2026, 12, 13), QTime(10, 47, 31));

class UpgradeTest : public VUpTest {
protected:
    QString Back(const QString& name) const { return Inst(QStringLiteral("Back/") + name); }
};

// A damaged CATCHREC.FDB beside a good backup: the backup copies the damaged
// file, as it is all there is, and keeps the good copy under its dated name.
TEST_F(UpgradeTest, DamagedDatabaseNeverCostsTheGoodBackup) {
    MakeInstallation(false, false, true);
    const QString catchRec = Inst(QStringLiteral("CATCHREC.FDB"));
    ASSERT_TRUE(QDir().mkpath(Inst(QStringLiteral("Back"))));
    ASSERT_TRUE(QFile::copy(catchRec, Back(QStringLiteral("CATCHREC.FDB"))));
    const QByteArray good = ReadBytes(catchRec);
    WriteBytes(catchRec, good.left(100000));

    upgrade::Runner runner(inst_, start_);
    const upgrade::StartResult start = runner.Start();
    EXPECT_FALSE(start.open.ok);
    EXPECT_EQ(start.open.failure, platform::OpenFailure::NotADatabase);

    const upgrade::BackupResult backup = runner.Backup(kFirst);
    EXPECT_EQ(backup.data.outcome, upgrade::FileBackup::Copied);
    EXPECT_EQ(backup.data.keptAs, Back(QStringLiteral("CATCHREC_20261213-101502.FDB")));
    EXPECT_EQ(ReadBytes(backup.data.keptAs), good);
    EXPECT_EQ(ReadBytes(Back(QStringLiteral("CATCHREC.FDB"))), good.left(100000));
    EXPECT_EQ(FilesIn(Inst(QStringLiteral("Back"))),
              (QStringList{QStringLiteral("CATCHREC.FDB"), QStringLiteral("CATCHREC_20261213-101502.FDB"),
                           QStringLiteral("TIDEJOURNAL.FDB")}));
    EXPECT_EQ(Look(backup.data.keptAs).rows, OldRows());
}

// Two passes: the copy made before any change survives the second backup,
// which holds the changed database; a third pass in the same second gets a
// name of its own.
TEST_F(UpgradeTest, EveryPassKeepsTheCopyItReplaces) {
    MakeInstallation(false, false, true);
    {
        upgrade::Runner runner(inst_, start_);
        runner.Start();
        EXPECT_EQ(runner.Backup(kFirst).data.keptAs, QString());
        ASSERT_EQ(runner.Check().found.Code(), 11);
        ASSERT_TRUE(runner.AddFields().ok);
        const upgrade::BackupResult second = runner.Backup(kSecond);
        EXPECT_EQ(second.data.keptAs, Back(QStringLiteral("CATCHREC_20261213-104731.FDB")));
        EXPECT_EQ(second.memo.keptAs, Back(QStringLiteral("TIDEJOURNAL_20261213-104731.FDB")));
        EXPECT_TRUE(second.reopened && second.reopen.ok);
        const upgrade::BackupResult third = runner.Backup(kSecond);
        EXPECT_EQ(third.data.keptAs, Back(QStringLiteral("CATCHREC_20261213-104731-2.FDB")));
    }
    const Snapshot first = Look(Back(QStringLiteral("CATCHREC_20261213-104731.FDB")));
    EXPECT_EQ(first.fishData.size(), 3) << "the copy made before any change";
    EXPECT_EQ(first.rows, OldRows());
    EXPECT_EQ(Look(Back(QStringLiteral("CATCHREC.FDB"))).fishData, UpgradedFishDataColumns());
    EXPECT_EQ(Look(Back(QStringLiteral("CATCHREC_20261213-104731-2.FDB"))).fishData, UpgradedFishDataColumns());
}

// Another program holds CATCHREC.FDB: no copy of it is made, the memo
// database is backed up all the same, and once the other program is closed
// the backup goes through.
TEST_F(UpgradeTest, DatabaseHeldByAnotherProgramIsNotCopied) {
    MakeInstallation(false, false, true);
    const QString catchRec = Inst(QStringLiteral("CATCHREC.FDB"));
    upgrade::Runner runner(inst_, start_);
    Holder holder;
    ASSERT_TRUE(holder.Hold(catchRec));
    EXPECT_EQ(runner.Start().open.failure, platform::OpenFailure::InUse);

    const upgrade::BackupResult refused = runner.Backup(kFirst);
    EXPECT_EQ(refused.data.outcome, upgrade::FileBackup::InUse);
    // The backup stays open to the user beside the check.
    EXPECT_TRUE(runner.Available(upgrade::Step::Backup));
    EXPECT_TRUE(runner.Available(upgrade::Step::Check));
    EXPECT_EQ(refused.memo.outcome, upgrade::FileBackup::Copied);
    EXPECT_TRUE(refused.WorthRetrying());
    EXPECT_FALSE(runner.BackupMade());
    EXPECT_EQ(FilesIn(Inst(QStringLiteral("Back"))), QStringList{QStringLiteral("TIDEJOURNAL.FDB")});

    holder.Release();
    const upgrade::BackupResult retried = runner.Backup(kSecond);
    EXPECT_EQ(retried.data.outcome, upgrade::FileBackup::Copied);
    EXPECT_FALSE(retried.WorthRetrying());
    EXPECT_FALSE(runner.Available(upgrade::Step::Backup));
    EXPECT_TRUE(runner.BackupMade());
    EXPECT_EQ(ReadBytes(Back(QStringLiteral("CATCHREC.FDB"))), ReadBytes(catchRec));
}

// The field addition fails as on a full disk, in its commit and in the
// roll-back that keeps the context: the step says why, nothing of it stays
// pending, and pressing it again adds the fields.
TEST_F(UpgradeTest, FailedFieldAdditionIsRolledBackAndGoesThroughAgain) {
    MakeInstallation(false, false, true);
    upgrade::Runner runner(inst_, start_);
    runner.Start();
    runner.Backup(kFirst);
    ASSERT_EQ(runner.Check().found.Code(), 11);
    int failing = 0;
    {
        FaultGuard guard(FullDiskAtCommit(&failing));
        const upgrade::StatementResult failed = runner.AddFields();
        EXPECT_FALSE(failed.ok);
        EXPECT_EQ(failed.failure, platform::StatementFailure::DiskFull);
        EXPECT_TRUE(failed.engineText.contains(QStringLiteral("No space left on device")))
            << failed.engineText.toStdString();
    }
    EXPECT_EQ(failing, 0);
    const upgrade::StatementResult retried = runner.AddFields();
    EXPECT_TRUE(retried.ok) << retried.engineText.toStdString();
    EXPECT_FALSE(runner.Recheck().found.FieldsMissing());
    runner.Connection().Disconnect();
    EXPECT_EQ(Look(Inst(QStringLiteral("CATCHREC.FDB"))).fishData, UpgradedFishDataColumns());
}

}  // namespace
}  // namespace vup
