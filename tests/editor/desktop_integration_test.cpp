// The ways in from the desktop: a picture on the command line, a file
// dropped on the window, and the keyboard shortcuts of the buttons. Each
// must end exactly as the button it stands for.
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

#include "FormFixture.h"
#include "editor/window/DesktopIntegration.h"
#include "editor/window/PictureIO.h"
#include "platform/imaging/PictureFile.h"
#include "support/JpegWriter.h"

namespace {

QImage Pattern(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.setPixel(x, y, qRgb(x * 5 & 255, y * 3 & 255, (x + y) & 255));
    return img;
}

void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Everything a load can change, to compare two ways of loading.
struct Outcome {
    QImage picture;
    bool autoSize;
    QString label;
    int undoState;
    bool undoEnabled;
    std::vector<std::pair<platform::BoxKind, QString>> boxes;
    bool operator==(const Outcome&) const = default;
};

class DesktopTest : public FormFixture {
protected:
    void SetUp() override {
        FormFixture::SetUp();
        ASSERT_TRUE(dir.isValid());
        platform::WriteBmpFile(Pattern(300, 200), dir.filePath("good.bmp"));
        platform::WritePngFile(Pattern(90, 70), dir.filePath("good.png"));
        WriteFile(dir.filePath("good.jpg"), MakeJpeg({.width = 40, .height = 30, .quality = 90, .pixel = [](int, int) {
                                                          return std::vector<uint8_t>{0, 0, 255};
                                                      }}));
        WriteFile(dir.filePath("damaged.bmp"), QByteArray("BM not really a bitmap"));
        WriteFile(dir.filePath("damaged.jpg"), QByteArray("\xFF\xD8 cut short"));
        WriteFile(dir.filePath("damaged.png"), QByteArray("\x89PNG\r\n\x1a\n cut"));
        WriteFile(dir.filePath("notes.txt"), QByteArray("plain text"));
        // A phone photo held upright: stored 60 x 40, tagged to be turned a
        // quarter clockwise.
        WriteFile(dir.filePath("portrait.jpg"),
                  MakeJpeg({.width = 60,
                            .height = 40,
                            .quality = 90,
                            .pixel =
                                [](int x, int) {
                                    return x < 30 ? std::vector<uint8_t>{255, 0, 0} : std::vector<uint8_t>{0, 0, 255};
                                },
                            .app1 = ExifOrientation(6)}));
        // Names that tell no kind: a PNG and a GIF.
        platform::WritePngFile(Pattern(50, 20), dir.filePath("photo"));
        WriteFile(dir.filePath("anim.gif"), QByteArray("GIF89a\x01\x00\x01\x00\x00\x00\x00;", 14));
    }
    void TearDown() override {
        editor::SetPictureDialogHook({});
        FormFixture::TearDown();
    }

    Outcome Observe() const {
        Outcome o{form->Image1->Picture().Image(), form->Image1->AutoSize(),
                  form->Label_Size->text(),        form->FUndoState,
                  form->Btn_Undo_1->isEnabled(),   {}};
        for (const auto& b : boxes) o.boxes.emplace_back(b.kind, b.text);
        return o;
    }

    // Two completed edits, so that undo is enabled before the load.
    void TwoEdits() {
        Canvas().SetPixel(1, 1, platform::colors::Red);
        form->TakeUndoSnapshot();
        Canvas().SetPixel(2, 2, platform::colors::Red);
        form->TakeUndoSnapshot();
    }

    void ChooseInDialog(const QString& path) {
        editor::SetPictureDialogHook([path](QFileDialog* d) {
            d->selectFile(path);
            static_cast<QDialog*>(d)->accept();
        });
    }

    // A drag of `data` entering the window at the surface, then dropped;
    // whether the enter and the drop were accepted.
    std::pair<bool, bool> DragAndDrop(QMimeData* data) {
        const QPoint at = form->Image1->mapTo(form.get(), QPoint(50, 50));
        QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        enter.setAccepted(false);
        QApplication::sendEvent(form.get(), &enter);
        QDropEvent drop(QPointF(at), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        drop.setAccepted(false);
        QApplication::sendEvent(form.get(), &drop);
        QApplication::processEvents();
        return {enter.isAccepted(), drop.isAccepted()};
    }

    QTemporaryDir dir;
};

// Loaded from the command line, from a drop or with the file button, every
// kind of file gives the same picture, sizing, label, undo state and boxes.
TEST_F(DesktopTest, CommandLineAndDropLoadExactlyAsTheFileButton) {
    const char* files[] = {"good.bmp",    "good.png",    "good.jpg",     "damaged.bmp", "damaged.jpg",
                           "damaged.png", "missing.bmp", "portrait.jpg", "photo",       "anim.gif"};
    for (const char* name : files) {
        SCOPED_TRACE(name);
        const QString path = dir.filePath(QString::fromLatin1(name));

        form = std::make_unique<TForm_Main>();
        form->show();
        boxes.clear();
        TwoEdits();
        ChooseInDialog(path);
        Click(form->Button4);
        const Outcome byButton = Observe();

        form = std::make_unique<TForm_Main>();
        form->show();
        boxes.clear();
        TwoEdits();
        editor::OpenPictureAtStart(*form, path);
        EXPECT_TRUE(Observe() == byButton) << "command line";

        // Every one file is taken at the door; what it cannot load is told
        // at the drop in the box the button shows.
        form = std::make_unique<TForm_Main>();
        form->show();
        boxes.clear();
        TwoEdits();
        auto* data = new QMimeData;
        data->setUrls({QUrl::fromLocalFile(path)});
        EXPECT_EQ(DragAndDrop(data), std::make_pair(true, true));
        delete data;
        EXPECT_TRUE(Observe() == byButton) << "drop";
    }
}

// At start-up: a good picture fills the surface with no message; a damaged
// one gives the error box or the format message and leaves the white
// 500 x 500 surface of a fresh start.
TEST_F(DesktopTest, CommandLinePictureAtStart) {
    struct Case {
        const char* name;
        QSize size;
        std::optional<platform::BoxKind> box;
        QString text;
    };
    const Case cases[] = {
        {"good.bmp", {300, 200}, std::nullopt, {}},
        {"good.png", {90, 70}, std::nullopt, {}},
        {"damaged.bmp", {500, 500}, platform::BoxKind::Error, {}},
        {"damaged.jpg", {500, 500}, platform::BoxKind::Message, QStringLiteral("対応していないフォーマットです")},
        // No load branch for the name: the same box, not silence.
        {"notes.txt", {500, 500}, platform::BoxKind::Message, QStringLiteral("対応していないフォーマットです")},
        {"missing.gif",
         {500, 500},
         platform::BoxKind::Message,
         "ファイル「" + dir.filePath("missing.gif") + "」を開けません（ファイルまたはフォルダーがありません）"},
        {"anim.gif", {500, 500}, platform::BoxKind::Message, QStringLiteral("対応していないフォーマットです")},
        // Read by content: a PNG named without extension; a photo stands.
        {"photo", {50, 20}, std::nullopt, {}},
        {"portrait.jpg", {40, 60}, std::nullopt, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        form = std::make_unique<TForm_Main>();
        form->show();
        boxes.clear();
        const auto path = editor::PicturePathFromArguments({"Tacklepad", dir.filePath(QString::fromLatin1(c.name))});
        ASSERT_TRUE(path);
        editor::OpenPictureAtStart(*form, *path);
        EXPECT_EQ(form->Image1->Picture().Image().size(), c.size);
        EXPECT_EQ(form->Label_Size->text(),
                  QStringLiteral("BitMapのサイズ　%1 * %2").arg(c.size.width()).arg(c.size.height()));
        // A picture loaded is the first change: its snapshot is taken, and
        // undo waits for the next.
        EXPECT_EQ(form->FUndoState, c.box ? TForm_Main::kNoSnapshot : TForm_Main::kTwoSnapshots);
        EXPECT_FALSE(form->Btn_Undo_1->isEnabled());
        if (!c.box) {
            EXPECT_TRUE(boxes.empty());
            if (QString(c.name).endsWith(QLatin1String(".jpg"))) {
                // Red on top, blue below: the left half of the stored photo
                // is its top when it stands.
                EXPECT_GT(PixelAt(20, 5), 0xF00000) << std::hex << PixelAt(20, 5);
                EXPECT_LT(PixelAt(20, 55), 0x000100) << std::hex << PixelAt(20, 55);
                EXPECT_GT(PixelAt(20, 55), 0x0000F0) << std::hex << PixelAt(20, 55);
            } else {
                EXPECT_EQ(form->Image1->Picture().Image(), Pattern(c.size.width(), c.size.height()));
            }
            continue;
        }
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].kind, *c.box);
        if (!c.text.isEmpty()) {
            EXPECT_EQ(boxes[0].text.section(QLatin1Char('\n'), 0, 0), c.text);
        }
        for (int y = 0; y < 500; y += 9)
            for (int x = 0; x < 500; x += 9) ASSERT_EQ(PixelAt(x, y), 0xFFFFFF) << x << "," << y;
    }
}

TEST_F(DesktopTest, PictureArgumentIsTheFirstAfterTheProgramName) {
    EXPECT_FALSE(editor::PicturePathFromArguments({"Tacklepad"}));
    EXPECT_FALSE(editor::PicturePathFromArguments({"Tacklepad", ""}));
    EXPECT_EQ(editor::PicturePathFromArguments({"Tacklepad", "/tmp/a b.bmp", "other"}), QStringLiteral("/tmp/a b.bmp"));
    EXPECT_EQ(editor::PicturePathFromArguments({"Tacklepad", "file:///tmp/%E6%B3%A2.png"}),
              QStringLiteral("/tmp/波.png"));
    EXPECT_EQ(editor::PicturePathFromArguments({"Tacklepad", "rel.jpg"}), QDir::current().absoluteFilePath("rel.jpg"));
}

// A drag of files is taken even when the window cannot load what it
// carries: the drop explains why in a box (several files, a folder, a file
// on another computer, a file that is no picture) and changes nothing. A
// drag without files is refused at the door, without a word.
TEST_F(DesktopTest, DropsThatLoadNothingAreExplained) {
    Canvas().SetPixel(3, 3, platform::colors::Red);
    const QImage before = form->Image1->Picture().Image();
    QDir(dir.path()).mkdir("album.bmp");
    struct Case {
        const char* name;
        std::function<void(QMimeData*)> fill;
        QString box;  // empty: the drag is refused
    };
    const Case cases[] = {
        {"text file", [&](QMimeData* d) { d->setUrls({QUrl::fromLocalFile(dir.filePath("notes.txt"))}); },
         editor::NotAPictureText(dir.filePath("notes.txt"))},
        {"two pictures",
         [&](QMimeData* d) {
             d->setUrls({QUrl::fromLocalFile(dir.filePath("good.bmp")), QUrl::fromLocalFile(dir.filePath("good.png"))});
         },
         QStringLiteral("読み込めるのは一度に一つのファイルです（2 個のファイルがドロップされました）。\n"
                        "読み込むファイルを一つだけドロップしてください。")},
        {"folder named like a picture",
         [&](QMimeData* d) { d->setUrls({QUrl::fromLocalFile(dir.filePath("album.bmp"))}); },
         QStringLiteral("フォルダーは読み込めません。\nフォルダー「%1」").arg(dir.filePath("album.bmp"))},
        {"remote picture", [&](QMimeData* d) { d->setUrls({QUrl("https://example.org/a.bmp")}); },
         QStringLiteral("このコンピューターにないファイルは読み込めません。\n「https://example.org/a.bmp」\n"
                        "いったん保存してから、そのファイルを読み込んでください。")},
        {"plain text", [&](QMimeData* d) { d->setText(dir.filePath("good.bmp")); }, {}},
        {"image data", [&](QMimeData* d) { d->setImageData(Pattern(10, 10)); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        QMimeData data;
        c.fill(&data);
        const bool taken = !c.box.isEmpty();
        EXPECT_EQ(DragAndDrop(&data), std::make_pair(taken, taken));
        if (taken) {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, c.box);
            EXPECT_EQ(boxes[0].caption, QStringLiteral("仕掛けエディター"));
        } else {
            EXPECT_TRUE(boxes.empty());
        }
        EXPECT_EQ(form->Image1->Picture().Image(), before);
        EXPECT_EQ(form->FUndoState, TForm_Main::kNoSnapshot);
    }
}

// Each shortcut does what a click of its button does; with a text box open
// the keys belong to the text.
TEST_F(DesktopTest, ShortcutsClickTheirButtons) {
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    QFileDialog* shownDialog = nullptr;
    editor::SetPictureDialogHook([&](QFileDialog* d) {
        shownDialog = d;
        d->reject();
    });
    auto press = [&](Qt::Key key) {
        shownDialog = nullptr;
        boxes.clear();
        QTest::keyClick(form->focusWidget() ? form->focusWidget() : form.get(), key, Qt::ControlModifier);
        QApplication::processEvents();
    };

    press(Qt::Key_S);
    EXPECT_EQ(shownDialog, form->SavePictureDialog1());
    press(Qt::Key_O);
    EXPECT_EQ(shownDialog, form->OpenPicDialog1());

    Canvas().SetPixel(4, 4, platform::colors::Blue);
    press(Qt::Key_C);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("クリップボードにコピーしました"));
    EXPECT_EQ(QApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32),
              form->Image1->Picture().Image());

    QApplication::clipboard()->setImage(Pattern(64, 32));
    press(Qt::Key_V);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(form->Image1->Picture().Image(), Pattern(64, 32));
    QApplication::clipboard()->setText(QStringLiteral("words"));
    press(Qt::Key_V);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("クリップボードに画像がありません"));

    // Undo: nothing while the button is disabled, an undo when it is not.
    form->ResetUndo();  // the paste above was an edit too
    Canvas().SetPixel(5, 5, platform::colors::Red);
    form->TakeUndoSnapshot();  // first edit: undo still disabled
    const QImage afterFirst = form->Image1->Picture().Image();
    Canvas().SetPixel(6, 6, platform::colors::Red);
    const QImage unchanged = form->Image1->Picture().Image();
    press(Qt::Key_Z);
    EXPECT_EQ(form->Image1->Picture().Image(), unchanged);
    form->TakeUndoSnapshot();
    ASSERT_TRUE(form->Btn_Undo_1->isEnabled());
    press(Qt::Key_Z);
    EXPECT_EQ(form->Image1->Picture().Image(), afterFirst);
    EXPECT_FALSE(form->Btn_Undo_1->isEnabled());
    // After the undo the state is still 2 but the button is disabled.
    Canvas().SetPixel(7, 7, platform::colors::Red);
    const QImage drawn = form->Image1->Picture().Image();
    press(Qt::Key_Z);
    EXPECT_EQ(form->Image1->Picture().Image(), drawn);

    // A text box with the keyboard keeps every one of the keys.
    form->OpenTextBox(form->Edit_X, 20, 20);
    form->Edit_X->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), form->Edit_X);
    for (Qt::Key key : {Qt::Key_S, Qt::Key_O, Qt::Key_C, Qt::Key_V}) {
        press(key);
        EXPECT_EQ(shownDialog, nullptr) << key;
        EXPECT_TRUE(boxes.empty()) << key;
    }
    EXPECT_EQ(form->Image1->Picture().Image(), drawn);
}

TEST_F(DesktopTest, ButtonsWithoutAHintOfTheirOwnNameTheirShortcut) {
    EXPECT_TRUE(form->Btn_Undo_1->toolTip().contains("Ctrl+Z"));
    EXPECT_TRUE(form->Btn_Undo_2->toolTip().contains("Ctrl+Z"));
    EXPECT_TRUE(form->Btn_File->toolTip().contains("Ctrl+S"));
    EXPECT_TRUE(form->Button4->toolTip().contains("Ctrl+O"));
    EXPECT_TRUE(form->Btn_Clip->toolTip().contains("Ctrl+C"));
    EXPECT_TRUE(form->Btn_ClipBord->toolTip().contains("Ctrl+V"));
    // The tool buttons keep the hints they have.
    EXPECT_FALSE(form->RigButton(1)->toolTip().contains("Ctrl"));
}

// A picture handed over by the desktop gives the surface the keyboard, so a
// stray Space or Return cannot press the mode button (which blanks the
// picture); without a picture, or when it could not be read, the mode
// button keeps the focus the form gives it.
TEST_F(DesktopTest, APictureHandedOverTakesTheKeyboardToTheSurface) {
    struct Case {
        const char* how;
        const char* name;  // none: no picture
        bool surfaceFocused;
    };
    const Case cases[] = {
        {"start without a file", nullptr, false},
        {"command line", "good.bmp", true},
        {"command line, by content", "photo", true},
        {"command line, damaged", "damaged.jpg", false},
        {"drop", "good.png", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        form = std::make_unique<TForm_Main>();
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        boxes.clear();
        if (c.name && QString(c.how).startsWith(QLatin1String("drop"))) {
            QMimeData data;
            data.setUrls({QUrl::fromLocalFile(dir.filePath(QString::fromLatin1(c.name)))});
            ASSERT_EQ(DragAndDrop(&data), std::make_pair(true, true));
        } else if (c.name) {
            editor::OpenPictureAtStart(*form, dir.filePath(QString::fromLatin1(c.name)));
        }
        QWidget* focused = QApplication::focusWidget();
        EXPECT_EQ(focused, c.surfaceFocused ? static_cast<QWidget*>(form->Image1)
                                            : static_cast<QWidget*>(form->Btn_Shikake_Or_Point));
        const QImage picture = form->Image1->Picture().Image();
        QTest::keyClick(focused, Qt::Key_Space);
        QTest::keyClick(focused, Qt::Key_Return);
        if (c.surfaceFocused) {
            EXPECT_EQ(form->Image1->Picture().Image(), picture) << "the picture stays";
            EXPECT_TRUE(form->IsRigMode());
        }
    }
}

}  // namespace
