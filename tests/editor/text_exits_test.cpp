// Typed text is drawn, not lost: whatever the user does next with text in an
// open box (a press elsewhere, another tool, a save, a copy, a paste, a
// load), the text is drawn first as Return draws it, in both modes. And the
// box stays whole in view near the surface's edges.
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QTemporaryDir>
#include <functional>

#include "editor/map/MapCodes.h"
#include "editor/window/PictureIO.h"
#include "map_fixture.h"
#include "platform/imaging/Bitmap.h"
#include "platform/imaging/PictureFile.h"

namespace {

const QString kText = QStringLiteral("天秤");

class TextExits : public MapFixture {
protected:
    void TearDown() override {
        editor::SetPictureDialogHook({});
        MapFixture::TearDown();
    }
    // The next file dialog answers `path`.
    void Answer(const QString& path) {
        editor::SetPictureDialogHook([path](QFileDialog* d) {
            d->selectFile(path);
            static_cast<QDialog*>(d)->accept();
        });
    }
    // Opens the text box of the mode in use at (x, y) and types kText.
    QLineEdit* TypeAt(bool rig, int x, int y) {
        if (rig) {
            Click(form->RigButton(29));
        } else {
            ChooseSet(2);
            ChooseTool(8);
        }
        Press(x, y);
        Release(x, y);
        QLineEdit* box = rig ? form->Edit_X : form->Edit_Y;
        box->insert(kText);  // as the input method commits it
        return box;
    }
    QImage Picture() const { return form->Image1->Picture().Image().copy(); }

    QTemporaryDir dir;
};

TEST_F(TextExits, EveryWayOutDrawsTheTypedText) {
    ASSERT_TRUE(dir.isValid());
    const QString other = dir.filePath(QStringLiteral("other.bmp"));
    platform::WriteBmpFile(platform::Bitmap(40, 30).Image(), other);

    struct Case {
        const char* exit;
        bool rig;
        std::function<void()> act;
        // The picture that holds the text once the exit is done: the
        // surface, a saved file, the clipboard, or what 戻る puts back after
        // a load or paste replaced the surface.
        std::function<QImage()> result;
    };
    auto surface = [this] { return Picture(); };
    auto undone = [this] {
        Click(form->Btn_Undo_1);
        return Picture();
    };
    auto saved = [this] { return platform::ReadBmpFile(dir.filePath(QStringLiteral("rig.bmp"))); };
    auto clipboard = [] { return QApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32); };
    auto save = [this] {
        Answer(dir.filePath(QStringLiteral("rig.bmp")));
        QFile::remove(dir.filePath(QStringLiteral("rig.bmp")));
        Click(form->Btn_File);
    };
    auto load = [this, other] {
        Answer(other);
        Click(form->Button4);
    };
    auto paste = [this] {
        QApplication::clipboard()->setImage(platform::Bitmap(40, 30).Image());
        Click(form->Btn_ClipBord);
    };
    const Case cases[] = {
        {"press elsewhere", true, [this] { Press(300, 300), Release(300, 300); }, surface},
        {"another tool", true, [this] { Click(form->RigButton(21)); }, surface},
        {"the no-tool button", true, [this] { Click(form->S_Btn_Default); }, surface},
        {"save", true, save, saved},
        {"copy", true, [this] { Click(form->Btn_Clip); }, clipboard},
        {"load", true, load, undone},
        {"paste", true, paste, undone},
        {"press elsewhere", false, [this] { Press(300, 300), Release(300, 300); }, surface},
        {"another tool", false, [this] { ChooseTool(2); }, surface},
        {"another set", false, [this] { ChooseSet(1); }, surface},
        {"save", false, save, saved},
        {"copy", false, [this] { Click(form->Btn_Clip); }, clipboard},
        {"load", false, load, undone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.rig ? "rig: " : "map: ") + c.exit);
        // A fresh drawing in the mode, with one edit before the text so that
        // the text's own change can be undone.
        if (c.rig != form->IsRigMode()) Click(form->Btn_Shikake_Or_Point);
        Click(form->Button_Clear);
        form->SurfaceCanvas().SetPixel(1, 1, platform::colors::Red);
        form->TakeUndoSnapshot();
        const QImage before = Picture();
        platform::Bitmap want(before);
        want.GetCanvas().TextOut(100, 142, kText);
        ASSERT_NE(want.Image(), before);

        QLineEdit* box = TypeAt(c.rig, 100, 150);
        ASSERT_EQ(box->text(), kText);
        c.act();
        // Closed, or opened afresh and empty at the new point.
        EXPECT_TRUE(box->isHidden() || box->text().isEmpty());
        EXPECT_EQ(c.result(), want.Image());
    }
    EXPECT_TRUE(boxes.size() >= 2u);  // the save and copy messages, no error
    for (const auto& b : boxes) EXPECT_FALSE(b.text.contains(QStringLiteral("失敗"))) << b.text.toStdString();
}

// A box opened near the right or bottom edge lies whole on the surface the
// user can see (the palette covers the panel's right end), and the text is
// drawn where the box showed it. Away from the edges it opens as always.
TEST_F(TextExits, TheBoxStaysWholeInView) {
    struct Case {
        int x, y;
        QRect box;  // panel coordinates
    };
    Click(form->Btn_Shikake_Or_Point);  // the rig mode
    ASSERT_TRUE(form->IsRigMode());
    const Case cases[] = {
        {100, 100, {106, 96, 150, 15}}, {480, 100, {356, 96, 150, 15}}, {499, 499, {356, 491, 150, 15}},
        {200, 2, {206, 6, 150, 15}},    {0, 0, {6, 6, 150, 15}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        Click(form->Button_Clear);
        QLineEdit* box = TypeAt(true, c.x, c.y);
        EXPECT_EQ(box->geometry(), c.box);
        const QRect seen =
            form->Image1->geometry() & QRect(0, 0, form->Panel_Shikake->x(), form->Panel_Image->height());
        EXPECT_TRUE(seen.contains(box->geometry()));
        platform::Bitmap want(500, 500);
        // Where the box shows it: at the press point when the box is there.
        want.GetCanvas().TextOut(c.box.left() - 6, c.box.top() - 4, kText);
        QTest::keyClick(box, Qt::Key_Return);
        EXPECT_EQ(Picture(), want.Image());
    }
}

}  // namespace
