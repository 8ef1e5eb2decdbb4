// The upgrade window on a disk that fills up during a step: the failed step
// leaves the database as it was and says so, tells the full disk as a full
// disk, lets go of the file, stays pressable while the chain waits, and goes
// through once there is room again.
#include "vup_faults.h"

namespace vup {
namespace {

TEST_F(VUpTest, DiskFullDuringTheFieldStep) {
    // The engine's end of the work fails on a full disk: the commit, and the
    // roll-backs too when `rollbacks` is set (the attachment must then be
    // dropped for the engine to let go of the work and the file).
    bool armed = false;
    const auto fullDisk = [&armed](bool rollbacks) -> platform::firebird::FaultHook {
        return [&armed, rollbacks](const char* call, const QString&) {
            const std::string c = call;
            const bool ending =
                c == "commit_retaining" || (rollbacks && (c == "rollback_retaining" || c == "rollback"));
            return armed && ending ? ENOSPC : 0;
        };
    };
    struct Case {
        const char* name;
        bool rollbacks;  // the roll-backs fail as well
    } cases[] = {{"failing commit", false}, {"failing commit and roll-backs", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(StartAfresh());
        MakeInstallation(false, false, false);
        const QString catchRec = Inst(QStringLiteral("CATCHREC.FDB"));
        Click("Btn_V_Up");
        Click("Btn_DBBack");
        Click("Btn_DBCheck");
        ASSERT_EQ(Window().CheckCode(), 111);
        NewLines();
        boxes_.clear();

        armed = true;
        std::unique_ptr<FaultGuard> fault = std::make_unique<FaultGuard>(fullDisk(c.rollbacks));
        Click("Btn_FieldAdd");
        ASSERT_EQ(boxes_.size(), 1u);
        const Box failed = boxes_.back();
        EXPECT_EQ(failed.text.section(QLatin1Char('\n'), 0, 2),
                  QStringLiteral("フィールド追加ができませんでした（ディスクの空きが足りません）。\n"
                                 "データベースは変更前のままです。\n"
                                 "ディスクに空きを作ってから、もう一度やり直してください。"));
        EXPECT_FALSE(failed.text.contains(QStringLiteral("壊れ"))) << failed.text.toStdString();
        EXPECT_FALSE(failed.text.contains(inst_)) << "paths shown as Windows paths";
        EXPECT_EQ(NewLines(), (QStringList{QStringLiteral("フィールドの追加失敗しました。"), kSep}));
        EXPECT_EQ(Enabled(), "Btn_V_Up Btn_FieldAdd Btn_Close");
        // The file is free for another program, and holds no new column.
        EXPECT_EQ(Look(catchRec).fishData.size(), 3) << Look(catchRec).fishData.join(' ').toStdString();

        armed = false;
        fault.reset();
        boxes_.clear();
        Click("Btn_FieldAdd");
        EXPECT_TRUE(boxes_.empty());
        EXPECT_EQ(NewLines(), (QStringList{QStringLiteral("フィールドの追加完了"), kSep}));
        EXPECT_EQ(Enabled(), "Btn_V_Up Btn_TableAdd Btn_Close");
        for (const char* step : {"Btn_TableAdd", "Btn_DataAdd", "Btn_MemoAdd", "Btn_AllCheck"}) Click(step);
        EXPECT_TRUE(Window().UpgradeCompleted());
        CloseWindow();
        const Snapshot after = Look(catchRec);
        EXPECT_EQ(after.fishData, UpgradedFishDataColumns());
        EXPECT_EQ(after.rows, OldRows());
    }
}

}  // namespace
}  // namespace vup
