// Picture import, export and clearing through the window's handlers, with
// the file dialogs answered by a hook and the offscreen clipboard.
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QListView>
#include <QMimeData>
#include <QTemporaryDir>
#include <csignal>
#include <functional>
#include <map>
#include <sys/resource.h>
#include <unistd.h>

#include "FormFixture.h"
#include "editor/window/PictureIO.h"
#include "platform/imaging/PictureFile.h"
#include "support/JpegWriter.h"

namespace {

const QString kFailed = QStringLiteral("エラー発生　失敗");
const QString kNoPicture = QStringLiteral("クリップボードに画像がありません");
const QString kUnsupported = QStringLiteral("対応していないフォーマットです");

QString SizeText(int w, int h) { return QStringLiteral("BitMapのサイズ　%1 * %2").arg(w).arg(h); }

// A test picture whose every pixel differs from its neighbours.
QImage Pattern(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.setPixel(x, y, qRgb(x * 7 & 255, y * 11 & 255, (x * y) & 255));
    return img;
}

// A plain JPEG of one colour.
QByteArray SolidJpeg(int w, int h, QRgb colour) {
    return MakeJpeg(
        {.width = w, .height = h, .quality = 75, .pixel = [colour](int, int) {
             return std::vector<uint8_t>{uint8_t(qRed(colour)), uint8_t(qGreen(colour)), uint8_t(qBlue(colour))};
         }});
}

void WriteFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

QByteArray ReadFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

// Everything in a folder, with the content of each file.
QMap<QString, QByteArray> FolderState(const QString& dir) {
    QMap<QString, QByteArray> state;
    for (const QFileInfo& fi : QDir(dir).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        state[fi.fileName()] = fi.isDir() ? QByteArray("<dir>") : ReadFile(fi.filePath());
    return state;
}

class PictureIOTest : public FormFixture {
protected:
    void SetUp() override {
        FormFixture::SetUp();
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override {
        editor::SetPictureDialogHook({});
        FormFixture::TearDown();
    }

    // The next dialog: the user types `name` (relative to the folder the
    // test chooses, or absolute) and confirms; an empty name cancels.
    // `filter`, when given, is the filter the user picks first (by the
    // start of its shown text).
    void Choose(const QString& name, const QString& filter = QString()) {
        editor::SetPictureDialogHook([this, name, filter](QFileDialog* d) {
            lastDialog = d;
            if (name.isEmpty()) {
                d->reject();
                return;
            }
            if (!filter.isEmpty()) {
                // With the keyboard on the list of types, as a user would.
                auto* combo = d->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
                ASSERT_NE(combo, nullptr);
                QTest::keyClick(combo, Qt::Key_Home);
                for (int i = 0; i < combo->count() && !combo->currentText().startsWith(filter); ++i)
                    QTest::keyClick(combo, Qt::Key_Down);
                ASSERT_TRUE(combo->currentText().startsWith(filter));
            }
            d->setDirectory(dir.path());
            d->selectFile(name);
            static_cast<QDialog*>(d)->accept();  // QFileDialog's own checks run
        });
    }

    QImage SurfaceImage() const { return form->Image1->Picture().Image(); }

    // A drawing that is not blank: the pattern over the whole surface.
    void DrawPattern() {
        const QImage p = Pattern(500, 500);
        for (int y = 0; y < 500; y += 1)
            for (int x = 0; x < 500; x += 1) {
                const QRgb c = p.pixel(x, y);
                Canvas().SetPixel(x, y, {uchar(qRed(c)), uchar(qGreen(c)), uchar(qBlue(c))});
            }
    }

    void Save(const QString& name) {
        Choose(name);
        Click(form->Btn_File);
    }
    void Load(const QString& name) {
        Choose(name);
        Click(form->Button4);
    }

    QStringList Texts() const {
        QStringList t;
        for (const auto& b : boxes) t << b.text;
        return t;
    }

    QTemporaryDir dir;
    QFileDialog* lastDialog = nullptr;
};

TEST_F(PictureIOTest, SaveThenLoadGivesTheSamePixels) {
    DrawPattern();
    const QImage before = SurfaceImage();
    Save(QStringLiteral("drawing"));  // typed without extension
    const QString path = dir.filePath(QStringLiteral("drawing.bmp"));
    ASSERT_EQ(Texts(), QStringList{QStringLiteral("ファイルに保存しました") + path});
    EXPECT_EQ(boxes[0].caption, QStringLiteral("仕掛けエディター"));
    EXPECT_EQ(boxes[0].kind, platform::BoxKind::Message);
    EXPECT_EQ(SurfaceImage(), before);  // saving changes nothing

    Click(form->Button_Clear);
    Load(path);
    EXPECT_EQ(SurfaceImage(), before);
    EXPECT_TRUE(form->Image1->AutoSize());
    EXPECT_EQ(form->Label_Size->text(), SizeText(500, 500));
    EXPECT_EQ(boxes.size(), 1u);  // no message for a load
}

// Saving onto an existing file asks first, naming the file, with No as the
// default. No brings the dialog back (here the user then cancels) and leaves
// the file alone; Yes replaces it.
TEST_F(PictureIOTest, SavingOverAnExistingFileAsksFirst) {
    const QString path = dir.filePath(QStringLiteral("old.bmp"));
    const QByteArray older("an older drawing of that name");
    DrawPattern();
    struct Case {
        const char* answer;
        int button;
        QByteArray fileAfter;  // empty: the drawing
        QStringList boxesAfterQuestion;
    };
    const Case cases[] = {
        {"No", 1, older, {}},
        {"Yes", 0, {}, {QStringLiteral("ファイルに保存しました") + path}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        WriteFile(path, older);
        boxes.clear();
        platform::SetMessageBoxHook([&](const platform::MessageBoxRequest& r) {
            boxes.push_back(r);
            return r.buttons.size() == 2 ? c.button : 0;
        });
        int dialogs = 0;
        editor::SetPictureDialogHook([&](QFileDialog* d) {
            // The first time the user names the old file; a dialog that
            // comes back is cancelled.
            if (++dialogs > 1) return d->reject();
            d->setDirectory(dir.path());
            d->selectFile(QStringLiteral("old.bmp"));
            static_cast<QDialog*>(d)->accept();
        });
        Click(form->Btn_File);
        ASSERT_GE(boxes.size(), 1u);
        const platform::MessageBoxRequest& question = boxes[0];
        EXPECT_EQ(question.text, QStringLiteral("「%1」はすでにあります。\n上書きしますか？").arg(path));
        EXPECT_EQ(question.buttons, (QStringList{QStringLiteral("はい"), QStringLiteral("いいえ")}));
        EXPECT_EQ(question.defaultButton, 1);
        EXPECT_EQ(question.caption, QStringLiteral("仕掛けエディター"));
        EXPECT_EQ(dialogs, c.button == 1 ? 2 : 1) << "No returns to the dialog";
        QStringList after;
        for (size_t k = 1; k < boxes.size(); ++k) after << boxes[k].text;
        EXPECT_EQ(after, c.boxesAfterQuestion);
        if (c.fileAfter.isEmpty())
            EXPECT_EQ(platform::ReadBmpFile(path), SurfaceImage());
        else
            EXPECT_EQ(ReadFile(path), c.fileAfter);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("old.bmp")});
    }
    // A new name is saved without a question.
    boxes.clear();
    platform::SetMessageBoxHook([this](const platform::MessageBoxRequest& r) {
        boxes.push_back(r);
        return 0;
    });
    Save(QStringLiteral("new.bmp"));
    EXPECT_EQ(Texts(), QStringList{QStringLiteral("ファイルに保存しました") + dir.filePath(QStringLiteral("new.bmp"))});
}

// The PNG filter writes a PNG; a typed ".bmp" still gets a bitmap; the
// bitmap filter, chosen again, writes a bitmap. A name without extension
// gets the filter's own.
TEST_F(PictureIOTest, SaveWithThePngFilterWritesAPngThatReadsBackPixelForPixel) {
    DrawPattern();
    const QImage drawing = SurfaceImage();
    struct Case {
        const char* filter;
        const char* typed;
        const char* written;
        const char* magic;
    };
    const Case cases[] = {
        {"PNG", "drawing", "drawing.png", "\x89PNG"},
        {"PNG", "named.bmp", "named.bmp", "BM"},
        {"ビットマップ", "again", "again.bmp", "BM"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        boxes.clear();
        Choose(QString::fromLatin1(c.typed), QString::fromUtf8(c.filter));
        Click(form->Btn_File);
        const QString path = dir.filePath(QString::fromLatin1(c.written));
        EXPECT_EQ(Texts(), QStringList{QStringLiteral("ファイルに保存しました") + path});
        EXPECT_TRUE(ReadFile(path).startsWith(c.magic));
        const QImage back = ReadFile(path).startsWith("BM") ? platform::ReadBmpFile(path) : platform::ReadPngFile(path);
        EXPECT_EQ(back, drawing);
    }
    EXPECT_EQ(SurfaceImage(), drawing);
    // Only the finished files: no temporary left behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral("again.bmp"), QStringLiteral("drawing.png"), QStringLiteral("named.bmp")}));
}

// A save that fails shows the error text, leaves the drawing as it is and
// the target folder exactly as it was: no half-written file, no stray
// temporary file, an existing file of that name unharmed.
TEST_F(PictureIOTest, FailedSaveShowsErrorAndLeavesTheFolderUntouched) {
    DrawPattern();
    const QImage drawing = SurfaceImage();
    const QString existing = dir.filePath(QStringLiteral("keep/picture.bmp"));
    WriteFile(existing, QByteArray("precious older picture"));
    const QString keepDir = dir.filePath(QStringLiteral("keep"));

    struct Case {
        const char* name;
        std::function<QString()> target;  // prepares and returns the path
        std::function<void()> undo;
    };
    rlimit savedLimit{};
    const std::vector<Case> cases = {
        {"folder does not exist", [&] { return dir.filePath(QStringLiteral("missing/folder/x.bmp")); }, [] {}},
        {"folder is a file",
         [&] {
             WriteFile(dir.filePath("plain"), "x");
             return dir.filePath(QStringLiteral("plain/x.bmp"));
         },
         [] {}},
        // The write itself fails half-way (as on a full disk): a file size
        // limit smaller than the picture. Works for root too.
        {"write fails midway",
         [&] {
             getrlimit(RLIMIT_FSIZE, &savedLimit);
             signal(SIGXFSZ, SIG_IGN);
             rlimit small = savedLimit;
             small.rlim_cur = 64 * 1024;
             setrlimit(RLIMIT_FSIZE, &small);
             return existing;
         },
         [&] {
             setrlimit(RLIMIT_FSIZE, &savedLimit);
             signal(SIGXFSZ, SIG_DFL);
         }},
        // Root ignores folder permissions, so this one only means something
        // for an ordinary user.
        {"read-only folder",
         [&] {
             if (geteuid() == 0) return QString();
             QFile::setPermissions(keepDir, QFile::ReadOwner | QFile::ExeOwner);
             return existing;
         },
         [&] { QFile::setPermissions(keepDir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString target = c.target();
        if (target.isEmpty()) continue;
        const auto before = FolderState(keepDir);
        const auto top = FolderState(dir.path());
        boxes.clear();
        Save(target);
        c.undo();
        // Over an existing file the question comes first (answered Yes).
        if (QFile::exists(target) && !boxes.empty() && boxes[0].buttons.size() == 2) boxes.erase(boxes.begin());
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_TRUE(boxes[0].text.startsWith(kFailed + QLatin1Char('\n'))) << boxes[0].text.toStdString();
        EXPECT_EQ(FolderState(keepDir), before);
        EXPECT_EQ(FolderState(dir.path()).keys(), top.keys());
        EXPECT_EQ(SurfaceImage(), drawing);
    }
}

TEST_F(PictureIOTest, CancelledDialogsChangeNothing) {
    DrawPattern();
    const QImage drawing = SurfaceImage();
    const QString label = form->Label_Size->text();
    Save(QString());
    Load(QString());
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(SurfaceImage(), drawing);
    EXPECT_FALSE(form->Image1->AutoSize());
    EXPECT_EQ(form->Label_Size->text(), label);
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

TEST_F(PictureIOTest, ClipboardCopyAndPasteRoundTrip) {
    DrawPattern();
    const QImage drawing = SurfaceImage();
    Click(form->Btn_Clip);
    EXPECT_EQ(Texts(), QStringList{QStringLiteral("クリップボードにコピーしました")});
    EXPECT_EQ(QApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32), drawing);

    Click(form->Button_Clear);
    // Paste keeps the bitmap object: a pen colour set before stays.
    Canvas().SetPenColor(platform::colors::Red);
    Click(form->Btn_ClipBord);
    EXPECT_EQ(SurfaceImage(), drawing);
    EXPECT_EQ(Canvas().PenColor(), platform::colors::Red);
    EXPECT_TRUE(form->Image1->AutoSize());
    EXPECT_EQ(form->Label_Size->text(), SizeText(500, 500));
}

TEST_F(PictureIOTest, PasteOfAnotherSizeResizesTheSurface) {
    QApplication::clipboard()->setImage(Pattern(123, 45));
    Click(form->Btn_ClipBord);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(SurfaceImage(), Pattern(123, 45));
    EXPECT_EQ(form->Image1->size(), QSize(123, 45));
    EXPECT_EQ(form->Label_Size->text(), SizeText(123, 45));
}

// A picture with transparency is pasted over white, exactly as loading the
// same picture from a PNG file puts it: clear pixels white, translucent ones
// mixed with white, opaque ones as they are.
TEST_F(PictureIOTest, TranslucentPasteIsComposedOntoWhiteAsALoadIs) {
    QImage translucent(30, 10, QImage::Format_ARGB32);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 30; ++x) translucent.setPixel(x, y, qRgba(200, 0, 40, x < 10 ? 0 : x < 20 ? 128 : 255));
    ASSERT_TRUE(translucent.save(dir.filePath("translucent.png"), "PNG"));

    QApplication::clipboard()->setImage(translucent);
    Click(form->Btn_ClipBord);
    ASSERT_TRUE(boxes.empty());
    const QImage pasted = SurfaceImage().copy();
    EXPECT_EQ(PixelAt(5, 5), 0xFFFFFF);
    EXPECT_EQ(PixelAt(15, 5), (long(227) << 16) | (127 << 8) | 147);
    EXPECT_EQ(PixelAt(25, 5), (long(200) << 16) | 40);

    Click(form->Button_Clear);
    Load(QStringLiteral("translucent.png"));
    EXPECT_EQ(SurfaceImage(), pasted);
}

TEST_F(PictureIOTest, PasteWithOnlyTextOnTheClipboardSaysSoAndChangesNothing) {
    DrawPattern();
    const QImage drawing = SurfaceImage();
    QApplication::clipboard()->setText(QStringLiteral("just words"));
    Click(form->Btn_ClipBord);
    EXPECT_EQ(Texts(), QStringList{kNoPicture});
    EXPECT_EQ(boxes[0].caption, QStringLiteral("仕掛けエディター"));
    EXPECT_EQ(SurfaceImage(), drawing);
    EXPECT_FALSE(form->Image1->AutoSize());
}

// Which branch a load takes depends on substrings of the upper-cased path.
TEST_F(PictureIOTest, LoadBranchFollowsSubstringsOfTheUpperCasedPath) {
    platform::WriteBmpFile(Pattern(300, 200), dir.filePath("small.BmP"));
    WriteFile(dir.filePath("photo.JpEg"), SolidJpeg(64, 40, qRgb(0, 0, 255)));
    WriteFile(dir.filePath("photo.jpg"), SolidJpeg(64, 40, qRgb(0, 0, 255)));
    WriteFile(dir.filePath("album.bmp/photo.jpg"), SolidJpeg(64, 40, qRgb(0, 0, 255)));
    platform::WriteBmpFile(Pattern(300, 200), dir.filePath("picture.gif"));
    platform::WritePngFile(Pattern(120, 80), dir.filePath("drawing.PnG"));
    // A bitmap named .png takes the PNG branch, which reads it by its content.
    platform::WriteBmpFile(Pattern(300, 200), dir.filePath("picture.png"));
    WriteFile(dir.filePath("cut.jpg"), SolidJpeg(64, 40, qRgb(0, 0, 255)).left(200));
    WriteFile(dir.filePath("notes.txt.jpg"), QByteArray("plain text"));

    WriteFile(dir.filePath("anim.gif"), QByteArray("GIF89a\x01\x00\x01\x00\x00\x00\x00;", 14));

    enum class Outcome { Loaded, Unsupported, NotFound, ErrorBox };
    struct Case {
        const char* file;
        Outcome outcome;
        QSize size;  // picture size afterwards
    };
    const Case cases[] = {
        {"small.BmP", Outcome::Loaded, {300, 200}},
        {"photo.JpEg", Outcome::Loaded, {64, 40}},
        {"photo.jpg", Outcome::Loaded, {64, 40}},
        // ".BMP" in the folder name: the bitmap branch, which reads the
        // file by its content, a JPEG.
        {"album.bmp/photo.jpg", Outcome::Loaded, {64, 40}},
        // No substring matches: the file is read by its content, a bitmap;
        // a real GIF is a kind the editor does not read, and says so.
        {"picture.gif", Outcome::Loaded, {300, 200}},
        {"anim.gif", Outcome::Unsupported, {500, 500}},
        {"drawing.PnG", Outcome::Loaded, {120, 80}},
        {"picture.png", Outcome::Loaded, {300, 200}},
        {"missing.png", Outcome::NotFound, {500, 500}},
        {"cut.jpg", Outcome::Unsupported, {500, 500}},
        {"notes.txt.jpg", Outcome::Unsupported, {500, 500}},
        {"missing.jpg", Outcome::NotFound, {500, 500}},
        {"missing.bmp", Outcome::ErrorBox, {500, 500}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Click(form->Button_Clear);
        Canvas().SetPixel(1, 1, platform::colors::Red);
        Canvas().SetPenWidth(3);
        boxes.clear();
        Load(QString::fromLatin1(c.file));
        EXPECT_EQ(SurfaceImage().size(), c.size);
        switch (c.outcome) {
            case Outcome::Loaded:
                EXPECT_TRUE(boxes.empty());
                EXPECT_EQ(Canvas().PenWidth(), 1);  // a new bitmap: fresh canvas
                if (c.size == QSize(300, 200) || c.size == QSize(120, 80)) {
                    EXPECT_EQ(SurfaceImage(), Pattern(c.size.width(), c.size.height()));
                } else {
                    EXPECT_NEAR(qBlue(SurfaceImage().pixel(30, 20)), 255, 4);
                }
                break;
            case Outcome::Unsupported:
                ASSERT_EQ(boxes.size(), 1u);
                EXPECT_TRUE(boxes[0].text.startsWith(kUnsupported + QLatin1Char('\n'))) << boxes[0].text.toStdString();
                EXPECT_EQ(PixelAt(1, 1), 0xFF0000);
                break;
            case Outcome::ErrorBox:
                ASSERT_EQ(boxes.size(), 1u);
                EXPECT_EQ(boxes[0].kind, platform::BoxKind::Error);
                EXPECT_EQ(PixelAt(1, 1), 0xFF0000);
                EXPECT_EQ(Canvas().PenWidth(), 3);
                break;
            case Outcome::NotFound:
                // The cause alone, in the branch's own box.
                ASSERT_EQ(boxes.size(), 1u);
                EXPECT_EQ(boxes[0].text,
                          QStringLiteral("ファイル「%1」を開けません（ファイルまたはフォルダーがありません）")
                              .arg(dir.filePath(QString::fromLatin1(c.file))));
                EXPECT_EQ(boxes[0].kind, platform::BoxKind::Message);
                EXPECT_EQ(PixelAt(1, 1), 0xFF0000);
                break;
        }
        // Sizing and label: refreshed on every branch but the error box.
        EXPECT_EQ(form->Image1->AutoSize(), c.outcome != Outcome::ErrorBox);
        EXPECT_EQ(form->Label_Size->text(), SizeText(c.size.width(), c.size.height()));
        EXPECT_EQ(form->Image1->size(), c.size);
    }
}

TEST_F(PictureIOTest, PressesOutsideASmallerPictureDoNotReachTheSurface) {
    platform::WriteBmpFile(Pattern(300, 200), dir.filePath("small.bmp"));
    Load(QStringLiteral("small.bmp"));
    ASSERT_EQ(form->Image1->size(), QSize(300, 200));
    const QSize windowSize = form->size();

    Click(form->RigButton(1));  // small swivel stamp
    ASSERT_EQ(form->FRigTool, 1);
    // On the surface panel, beside and below the picture.
    for (QPoint p : {QPoint(400, 100), QPoint(100, 300), QPoint(450, 450)}) {
        QCursor::setPos(form->Panel_Image->mapToGlobal(p));
        QTest::mouseClick(form->Panel_Image, Qt::LeftButton, Qt::NoModifier, p);
        EXPECT_EQ(form->FRigTool, 1) << p.x() << "," << p.y();
        EXPECT_FALSE(form->Btn_Undo_1->isEnabled()) << "no edit after the load";
    }
    // On the picture the stamp is drawn.
    Press(100, 100);
    Release(100, 100);
    EXPECT_EQ(form->FRigTool, 0);
    EXPECT_NE(SurfaceImage(), Pattern(300, 200));
    EXPECT_EQ(form->size(), windowSize);
}

TEST_F(PictureIOTest, LargerPictureIsShownCutButSavedWhole) {
    platform::WriteBmpFile(Pattern(1024, 768), dir.filePath("big.bmp"));
    const QSize windowSize = form->size();
    Load(QStringLiteral("big.bmp"));
    EXPECT_EQ(form->Image1->size(), QSize(1024, 768));
    EXPECT_EQ(form->size(), windowSize);
    // What can be seen of the surface: its top-left part inside the panel.
    const QRect visible = form->Image1->visibleRegion().boundingRect();
    EXPECT_EQ(visible.topLeft(), QPoint(0, 0));
    EXPECT_LE(visible.width(), 514);
    EXPECT_LE(visible.height(), 509);

    Save(QStringLiteral("copy.bmp"));
    EXPECT_EQ(platform::ReadBmpFile(dir.filePath("copy.bmp")), Pattern(1024, 768));
    Click(form->Btn_Clip);
    EXPECT_EQ(QApplication::clipboard()->image().size(), QSize(1024, 768));
}

// Loading, pasting and the rod templates are changes like every edit: 戻る
// takes back the last step alone, whatever it was, and the size label
// follows the picture put back.
TEST_F(PictureIOTest, UndoTakesBackExactlyTheLastChange) {
    platform::WriteBmpFile(Pattern(300, 200), dir.filePath("small.bmp"));
    const std::map<std::string, std::function<void()>> steps = {
        {"stamp A",
         [&] {
             Click(form->RigButton(3));
             Press(40, 60), Release(40, 60);
         }},
        {"stamp B",
         [&] {
             Click(form->RigButton(7));
             Press(120, 90), Release(120, 90);
         }},
        {"stamp C",
         [&] {
             Click(form->RigButton(11));
             Press(100, 60), Release(100, 60);
         }},
        {"load", [&] { Load(QStringLiteral("small.bmp")); }},
        {"paste",
         [&] {
             QApplication::clipboard()->setImage(Pattern(250, 120));
             Click(form->Btn_ClipBord);
         }},
        {"spinning rod", [&] { Click(form->RigButton(13)); }},
        {"revolving rod", [&] { Click(form->RigButton(14)); }},
        {"press after the rod", [&] { Press(300, 300), Release(300, 300); }},
    };
    struct Case {
        std::vector<std::string> steps;
        QString labelAfterUndo;
    };
    const Case cases[] = {
        {{"stamp A", "stamp B", "load", "stamp C"}, SizeText(300, 200)},
        {{"stamp A", "load"}, SizeText(500, 500)},
        {{"stamp A", "stamp B", "paste", "stamp C"}, SizeText(250, 120)},
        {{"stamp A", "paste"}, SizeText(500, 500)},
        {{"load", "paste"}, SizeText(300, 200)},
        {{"stamp A", "stamp B", "spinning rod"}, SizeText(500, 500)},
        {{"stamp A", "revolving rod"}, SizeText(500, 500)},
        {{"stamp A", "spinning rod", "stamp C"}, SizeText(500, 500)},
        {{"stamp A", "spinning rod", "press after the rod", "stamp C"}, SizeText(500, 500)},
    };
    for (const Case& c : cases) {
        std::string trace;
        for (const std::string& s : c.steps) trace += s + ", ";
        SCOPED_TRACE(trace);
        Click(form->Button_Clear);
        QApplication::clipboard()->clear();
        QImage beforeLast;
        for (const std::string& s : c.steps) {
            beforeLast = SurfaceImage().copy();
            steps.at(s)();
        }
        const QImage last = SurfaceImage().copy();
        ASSERT_NE(last, beforeLast);
        ASSERT_TRUE(form->Btn_Undo_1->isEnabled());
        Click(form->Btn_Undo_1);
        EXPECT_EQ(SurfaceImage(), beforeLast);
        EXPECT_EQ(form->Label_Size->text(), c.labelAfterUndo);
        EXPECT_EQ(form->Image1->size(), beforeLast.size());
        EXPECT_FALSE(form->Btn_Undo_1->isEnabled());
    }
    // The first change after start or clear is not undone, a load or a
    // paste no more than a stamp.
    for (const char* first : {"load", "paste", "spinning rod"}) {
        SCOPED_TRACE(first);
        Click(form->Button_Clear);
        steps.at(first)();
        EXPECT_FALSE(form->Btn_Undo_1->isEnabled());
    }
}

TEST_F(PictureIOTest, ClearAfterALoadBringsBackABlankSurfaceAndDisablesUndo) {
    platform::WriteBmpFile(Pattern(800, 600), dir.filePath("big.bmp"));
    Load(QStringLiteral("big.bmp"));
    form->Image1->move(20, 30);
    Canvas().SetPixel(1, 1, platform::colors::Red);
    form->TakeUndoSnapshot();
    Canvas().SetPixel(2, 2, platform::colors::Red);
    form->TakeUndoSnapshot();
    const QString mode = form->Btn_Shikake_Or_Point->text();
    Click(form->RigButton(15));

    Click(form->Button_Clear);
    EXPECT_TRUE(boxes.empty());  // no question
    EXPECT_EQ(form->Image1->geometry(), QRect(6, 6, 500, 500));
    EXPECT_FALSE(form->Image1->AutoSize());
    EXPECT_EQ(SurfaceImage().size(), QSize(500, 500));
    for (int y = 0; y < 500; y += 7)
        for (int x = 0; x < 500; x += 7) ASSERT_EQ(PixelAt(x, y), 0xFFFFFF) << x << "," << y;
    EXPECT_EQ(form->Label_Size->text(), SizeText(500, 500));
    EXPECT_EQ(form->FUndoState, TForm_Main::kNoSnapshot);
    EXPECT_TRUE(form->FUndoCurrent.IsEmpty());
    EXPECT_FALSE(form->Btn_Undo_1->isEnabled());
    EXPECT_FALSE(form->Btn_Undo_2->isEnabled());
    EXPECT_EQ(form->Btn_Shikake_Or_Point->text(), mode);
    EXPECT_EQ(form->FRigTool, 15);
}

// The open dialog lists the files of each filter, whatever case their
// names are in (phones name theirs IMG_0001.HEIC).
TEST_F(PictureIOTest, OpenDialogListsThePicturesOfTheChosenFilter) {
    const char* names[] = {"a.bmp", "b.JPG", "c.jpeg", "d.png",     "IMG_0001.HEIC", "f.heif",   "g.webp",
                           "h.Gif", "i.tif", "j.TIFF", "notes.txt", "k.svg",         "l.bmp.txt"};
    for (const char* n : names) WriteFile(dir.filePath(QString::fromLatin1(n)), "x");
    QFileDialog* open = form->OpenPicDialog1();
    open->setDirectory(dir.path());
    // The files the list shows, once it shows `expected` or after a while
    // (the folder is read and filtered in the background).
    auto listed = [&](const QStringList& expected) {
        auto* view = open->findChild<QListView*>(QStringLiteral("listView"));
        QStringList files;
        for (int tries = 0; view && tries < 100 && files != expected; ++tries) {
            QTest::qWait(20);
            const QModelIndex root = view->rootIndex();
            files.clear();
            for (int r = 0; r < view->model()->rowCount(root); ++r)
                files << view->model()->index(r, 0, root).data().toString();
            files.sort(Qt::CaseInsensitive);
        }
        return files;
    };
    struct Case {
        QString filter;
        QStringList files;
    };
    const Case cases[] = {
        {QStringLiteral("すべての画像"),
         {"a.bmp", "b.JPG", "c.jpeg", "d.png", "f.heif", "g.webp", "h.Gif", "i.tif", "IMG_0001.HEIC", "j.TIFF"}},
        {QStringLiteral("ビットマップ"), {"a.bmp"}},
        {QStringLiteral("写真 jpg"), {"b.JPG", "c.jpeg"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter.toStdString());
        for (const QString& f : open->nameFilters())
            if (f.startsWith(c.filter)) open->selectNameFilter(f);
        ASSERT_TRUE(open->selectedNameFilter().startsWith(c.filter));
        EXPECT_EQ(listed(c.files), c.files);
    }
}

TEST_F(PictureIOTest, DialogsOfferTheirFiltersAndShowAPreview) {
    QFileDialog* open = form->OpenPicDialog1();
    QFileDialog* save = form->SavePictureDialog1();
    EXPECT_EQ(open->acceptMode(), QFileDialog::AcceptOpen);
    EXPECT_EQ(save->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(open->fileMode(), QFileDialog::AnyFile);  // no existence check
    EXPECT_TRUE(save->testOption(QFileDialog::DontConfirmOverwrite));
    EXPECT_EQ(save->defaultSuffix(), QStringLiteral("bmp"));
    EXPECT_TRUE(open->defaultSuffix().isEmpty());
    // The filters as the list shows them. Both start with the bitmap; the
    // open dialog ends with every kind of picture the editor reads.
    auto shown = [](QFileDialog* d) {
        QStringList texts;
        auto* combo = d->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        for (int i = 0; combo && i < combo->count(); ++i) texts << combo->itemText(i);
        return texts;
    };
    EXPECT_EQ(shown(open), (QStringList{QStringLiteral("ビットマップ (*.bmp)"), QStringLiteral("写真 jpg"),
                                        QStringLiteral("PNG (*.png)"), QStringLiteral("すべての画像")}));
    EXPECT_EQ(shown(save), (QStringList{QStringLiteral("ビットマップ (*.bmp)"), QStringLiteral("PNG (*.png)"),
                                        QStringLiteral("JPEG (*.jpg *.jpeg)")}));
    EXPECT_TRUE(save->selectedNameFilter().startsWith(QStringLiteral("ビットマップ")));
    EXPECT_TRUE(open->selectedNameFilter().startsWith(QStringLiteral("ビットマップ")));

    // The highlighted file shows in the preview pane, scaled to fit.
    platform::WriteBmpFile(Pattern(600, 300), dir.filePath("wide.bmp"));
    emit open->currentChanged(dir.filePath("wide.bmp"));
    QPixmap preview;
    bool sizeShown = false;
    for (QLabel* l : open->findChildren<QLabel*>()) {
        if (!l->pixmap().isNull()) preview = l->pixmap();
        if (l->text() == QStringLiteral("600 x 300")) sizeShown = true;
    }
    ASSERT_FALSE(preview.isNull());
    EXPECT_LE(preview.width(), 160);
    EXPECT_EQ(preview.width(), preview.height() * 2);
    EXPECT_TRUE(sizeShown);
    // Something that is not a picture empties the pane.
    emit open->currentChanged(dir.path());
    for (QLabel* l : open->findChildren<QLabel*>()) EXPECT_TRUE(l->pixmap().isNull());
}

}  // namespace
