// "変更を保存しますか？" before a changed picture is let go: on 閉じる, on the
// window's close button and on the mode switch. Which changes count, and
// what each answer does.
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QWindow>
#include <functional>

#include "FormFixture.h"
#include "platform/imaging/PictureFile.h"

namespace {

const QString kQuestion = QStringLiteral("変更を保存しますか？");

// Each test builds its own form, so the shared `boxes` and `saveAnswer` are reset by the test
// itself before every trigger it checks.
class SaveQuestionTest : public FormFixture {
protected:
    void SetUp() override {
        FormFixture::SetUp();
        // Every save and load path below is resolved inside this folder, so nothing can run
        // without it.
        ASSERT_TRUE(dir.isValid());
    }

    // The next save dialog: `name` in the test's folder and OK; empty:
    // cancelled.
    void Choose(const QString& name) {
        // The count is reset with each new hook, so `dialogs` tells how many dialogs the trigger
        // just checked opened.
        dialogs = 0;
        editor::SetPictureDialogHook([this, name](QFileDialog* d) {
            ++dialogs;
            // An empty name rejects the dialog, which the editor sees as a cancelled save.
            if (name.isEmpty()) {
                d->reject();
                return;
            }
            // Absolute paths such as `file` are used as given and others are joined onto the
            // folder; "no such folder/rig.bmp" thus names a file in a missing subfolder, so the
            // write fails.
            d->selectFile(name.startsWith(QLatin1Char('/')) ? name : dir.filePath(name));
            static_cast<QDialog*>(d)->accept();
        });
    }

    // Only boxes with the save question count, so other boxes raised on the way do not change the
    // result.
    int Questions() const {
        return static_cast<int>(
            std::count_if(boxes.begin(), boxes.end(), [](const auto& b) { return b.text == kQuestion; }));
    }

    // Rig button 5 followed by a press and release at one point puts down a single stamp, the
    // smallest edit that makes the picture changed.
    void Stamp(int x, int y) {
        Click(form->RigButton(5));
        Press(x, y);
        Release(x, y);
    }

    QTemporaryDir dir;
    int dialogs = 0;
};

// The ways the picture is let go; each says whether it went on.
struct Trigger {
    const char* name;
    std::function<bool(TForm_Main&)> act;
};

// Each act reports whether the picture was let go: 閉じる by the window being hidden, the close
// button by close() returning true, the switch by leaving rig mode.
const Trigger kTriggers[] = {
    {"閉じる",
     [](TForm_Main& f) {
         // processEvents lets the close triggered by the click run before visibility is read.
         QTest::mouseClick(f.Button1, Qt::LeftButton);
         QApplication::processEvents();
         return !f.isVisible();
     }},
    {"the window's close button", [](TForm_Main& f) { return f.windowHandle()->close(); }},
    {"the mode switch",
     [](TForm_Main& f) {
         QTest::mouseClick(f.Btn_Shikake_Or_Point, Qt::LeftButton);
         QApplication::processEvents();
         return !f.IsRigMode();
     }},
};

// Three triggers times five answers gives fifteen runs, each on a fresh form with one stamp on it.
TEST_F(SaveQuestionTest, EachAnswerForCloseAndSwitch) {
    struct Answer {
        const char* name;
        // The index picks from the box's buttons list, checked below as はい, いいえ, キャンセル.
        int button;          // 0 はい, 1 いいえ, 2 キャンセル
        const char* saveAs;  // what the save dialog is given ("" cancels it)
        bool goesOn, saved;
    };
    const Answer answers[] = {
        {"はい, saved", 0, "rig.bmp", true, true},
        {"はい, dialog cancelled", 0, "", false, false},
        {"はい, the save fails", 0, "no such folder/rig.bmp", false, false},
        {"いいえ", 1, nullptr, true, false},
        {"キャンセル", 2, nullptr, false, false},
    };
    for (const Trigger& t : kTriggers) {
        for (const Answer& a : answers) {
            SCOPED_TRACE(testing::Message() << t.name << ", " << a.name);
            // A new form for each run keeps the state of one answer, such as a switched mode or a
            // closed window, from reaching the next.
            form = std::make_unique<TForm_Main>();
            form->show();
            QApplication::processEvents();
            // A file left from an earlier run would make the exists check below pass for the wrong
            // answer.
            QFile::remove(dir.filePath(QStringLiteral("rig.bmp")));
            Stamp(200, 200);
            // The copy freezes the picture as it is now, so it can be compared with both the saved
            // file and the surface after staying.
            const QImage drawn = Surface()->Picture().Image().copy();
            saveAnswer = a.button;
            Choose(a.saveAs ? QString::fromUtf8(a.saveAs) : QString());
            // Cleared only now, so the box list holds just what the trigger raises.
            boxes.clear();

            EXPECT_EQ(t.act(*form), a.goesOn);

            // ASSERT stops the run before front() is read on an empty list.
            ASSERT_GE(boxes.size(), 1u);
            const platform::MessageBoxRequest& q = boxes.front();
            EXPECT_EQ(q.text, kQuestion);
            EXPECT_EQ(q.caption, QStringLiteral("仕掛けエディター"));
            EXPECT_EQ(q.buttons,
                      (QStringList{QStringLiteral("はい"), QStringLiteral("いいえ"), QStringLiteral("キャンセル")}));
            EXPECT_EQ(q.defaultButton, 0);
            EXPECT_EQ(q.escapeButton, 2);
            EXPECT_EQ(Questions(), 1);
            // Only はい opens the save dialog; いいえ and キャンセル must not.
            EXPECT_EQ(dialogs, a.button == 0 ? 1 : 0);
            EXPECT_EQ(QFile::exists(dir.filePath(QStringLiteral("rig.bmp"))), a.saved);
            if (a.saved) {
                EXPECT_EQ(platform::ReadBmpFile(dir.filePath(QStringLiteral("rig.bmp"))), drawn);
            }
            if (!a.goesOn) {
                // Staying keeps the drawing, and asks again next time.
                EXPECT_TRUE(form->isVisible());
                EXPECT_TRUE(form->IsRigMode());
                EXPECT_EQ(Surface()->Picture().Image(), drawn);
                // The second round answers キャンセル, so the trigger must ask once more and refuse
                // again.
                saveAnswer = 2;
                boxes.clear();
                EXPECT_FALSE(t.act(*form));
                EXPECT_EQ(Questions(), 1);
            }
        }
    }
}

// Which changes count: every kind of edit; a save, a copy, a load, a paste,
// a clear and the mode switch leave a picture that is kept elsewhere (or
// blank), and then close and switch act at once.
TEST_F(SaveQuestionTest, WhichChangesBringTheQuestion) {
    // The picture is still the blank start, so loading this file later replaces the stamp with a
    // picture that is kept on disk.
    const QString file = dir.filePath(QStringLiteral("kept.bmp"));
    platform::WriteBmpFile(Surface()->Picture().Image(), file);
    // The slot is called directly and only in rig mode; on a fresh, unchanged form it switches
    // without a question.
    const auto toMap = [&]() {
        if (form->IsRigMode()) form->Btn_Shikake_Or_PointClick();
    };
    struct Case {
        const char* name;
        std::function<void()> act;
        bool asks;
    };
    const Case cases[] = {
        {"nothing", [&]() {}, false},
        {"a stamp", [&]() { Stamp(100, 100); }, true},
        {"a line",
         [&]() {
             Click(form->RigButton(18));
             Drag({{50, 50}, {120, 90}, {200, 150}});
         },
         true},
        {"a rod template", [&]() { Click(form->RigButton(13)); }, true},
        {"a text",
         [&]() {
             Click(form->RigButton(29));
             Press(60, 60);
             Release(60, 60);
             QTest::keyClicks(form->Edit_X, QStringLiteral("Ab"));
             QTest::keyClick(form->Edit_X, Qt::Key_Return);
         },
         true},
        {"a text typed, not yet entered",
         [&]() {
             Click(form->RigButton(29));
             Press(60, 60);
             Release(60, 60);
             QTest::keyClicks(form->Edit_X, QStringLiteral("Ab"));
         },
         true},
        {"a map symbol",
         [&]() {
             toMap();
             Click(form->R_Group1->Button(2));
             Click(form->MapButton(1));
             Press(150, 150);
             Release(150, 150);
         },
         true},
        {"a breakwater",
         [&]() {
             toMap();
             Click(form->MapButton(4));
             Drag({{100, 100}, {150, 200}, {200, 300}});
         },
         true},
        {"an undo after a save",
         [&]() {
             // Two stamps, a save, then an undo: the picture differs from the saved one, so the
             // question is expected.
             Stamp(100, 100);
             Stamp(200, 100);
             Choose(QStringLiteral("undo.bmp"));
             Click(form->Btn_File);
             Click(form->Btn_Undo_1);
         },
         true},
        {"a stamp, then saved",
         [&]() {
             Stamp(100, 100);
             Choose(QStringLiteral("saved.bmp"));
             Click(form->Btn_File);
         },
         false},
        {"a stamp, then the save cancelled",
         [&]() {
             Stamp(100, 100);
             // An empty name cancels the save dialog, so the stamp stays unsaved.
             Choose(QString());
             Click(form->Btn_File);
         },
         true},
        {"a stamp, then copied",
         [&]() {
             Stamp(100, 100);
             Click(form->Btn_Clip);
         },
         false},
        {"a stamp after the copy",
         [&]() {
             // The copy comes first, so the later stamp is still an unsaved change.
             Click(form->Btn_Clip);
             Stamp(100, 100);
         },
         true},
        {"a stamp, then a picture loaded",
         [&]() {
             Stamp(100, 100);
             Choose(file);
             Click(form->Button4);
         },
         false},
        {"a stamp, then a picture pasted",
         [&]() {
             Stamp(100, 100);
             // A 40 x 30 red image on the clipboard gives the paste button something to paste.
             QImage clip(40, 30, QImage::Format_RGB32);
             clip.fill(Qt::red);
             QApplication::clipboard()->setImage(clip);
             Click(form->Btn_ClipBord);
         },
         false},
        {"a stamp, then cleared",
         [&]() {
             Stamp(100, 100);
             Click(form->Button_Clear);
         },
         false},
        {"back to the rig mode (the heading)",
         [&]() {
             // Switching to the map mode and back leaves only a fresh heading, which counts as no
             // change.
             toMap();
             form->Btn_Shikake_Or_PointClick();
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        form = std::make_unique<TForm_Main>();
        form->show();
        QApplication::processEvents();
        c.act();
        boxes.clear();
        // Any question is answered キャンセル, so a case that asks keeps both the form and its mode.
        saveAnswer = 2;
        const bool rig = form->IsRigMode();
        // The mode switch first: キャンセル keeps the mode when it asks.
        Click(form->Btn_Shikake_Or_Point);
        EXPECT_EQ(Questions(), c.asks ? 1 : 0);
        // Example: after "a stamp" the question appears and the mode stays rig; after "nothing"
        // the switch goes through and the mode flips.
        EXPECT_EQ(form->IsRigMode(), c.asks ? rig : !rig);
        boxes.clear();
        if (c.asks) {
            // The pending change asks again on close, and キャンセル makes close() return false.
            EXPECT_FALSE(form->close());
            EXPECT_EQ(Questions(), 1);
        } else {
            EXPECT_TRUE(form->close());
            EXPECT_TRUE(boxes.empty());
        }
    }
}

}  // namespace
