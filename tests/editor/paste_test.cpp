// Pasting what other programs put on the clipboard: a picture's own bytes
// (a phone photo copied as its JPEG file stands as it does when the file is
// loaded) and files copied in a file manager (the first picture among them).
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>
#include <cerrno>
#include <functional>

#include "FormFixture.h"
#include "editor/window/PictureIO.h"
#include "platform/imaging/FailureTexts.h"
#include "platform/imaging/PictureFile.h"
#include "support/BmpBytes.h"
#include "support/JpegWriter.h"

namespace {

const QString kNoPicture = QStringLiteral("クリップボードに画像がありません");
const QString kUnsupported = QStringLiteral("対応していないフォーマットです");

QImage Pattern(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.setPixel(x, y, qRgb(x * 7 & 255, y * 11 & 255, (x * y) & 255));
    return img;
}

QByteArray PngBytes(const QImage& image) {
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return out;
}

// A phone photo held upright, stored 60 x 40 (left half red, right half
// blue) with the orientation tag `orientation`.
QByteArray PhonePhoto(int orientation, bool bigEndian = false) {
    return MakeJpeg({.width = 60,
                     .height = 40,
                     .quality = 90,
                     .pixel =
                         [](int x, int) {
                             return x < 30 ? std::vector<uint8_t>{255, 0, 0} : std::vector<uint8_t>{0, 0, 255};
                         },
                     .app1 = ExifOrientation(orientation, bigEndian)});
}

void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

class PasteTest : public FormFixture {
protected:
    void SetUp() override {
        FormFixture::SetUp();
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override {
        editor::SetPictureDialogHook({});
        FormFixture::TearDown();
    }

    QImage SurfaceImage() const { return form->Image1->Picture().Image(); }
    QStringList Texts() const {
        QStringList t;
        for (const auto& b : boxes) t << b.text;
        return t;
    }

    // The picture "ファイルから" makes of `path`, on a window of its own.
    QImage LoadedByTheFileButton(const QString& path) {
        auto other = std::make_unique<TForm_Main>();
        editor::SetPictureDialogHook([path](QFileDialog* d) {
            d->selectFile(path);
            static_cast<QDialog*>(d)->accept();
        });
        QTest::mouseClick(other->Button4, Qt::LeftButton);
        editor::SetPictureDialogHook({});
        return other->Image1->Picture().Image().copy();
    }

    // Pastes with `data` (taken over by the clipboard) on the clipboard, on
    // a drawing whose canvas has a red pen.
    void Paste(QMimeData* data) {
        boxes.clear();
        QApplication::clipboard()->setMimeData(data);
        Click(form->Btn_ClipBord);
    }

    QString Path(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }

    QTemporaryDir dir;
};

// The bytes of a JPEG on the clipboard are read as the file is: the photo
// stands as its tag says (Qt's own decoding of the clipboard leaves it on
// its side), and the surface holds exactly what loading the file gives.
// With several types of one picture the lossless PNG wins; a type that
// cannot be read gives way to the next.
TEST_F(PasteTest, PictureBytesOnTheClipboardPasteAsTheSameFileLoads) {
    const QImage pattern = Pattern(50, 30);
    WriteFile(Path("pattern.png"), PngBytes(pattern));
    QByteArray webp;
    {
        QBuffer buffer(&webp);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(pattern.save(&buffer, "WEBP", 100));
    }
    WriteFile(Path("pattern.webp"), webp);
    WriteFile(Path("turned3.jpg"), PhonePhoto(3));
    WriteFile(Path("turned6.jpg"), PhonePhoto(6));
    WriteFile(Path("turned8.jpg"), PhonePhoto(8, true));
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, QByteArray>> types;
        const char* sameAsFile;  // the file that loads as the paste must come out
        QSize size;
    };
    const Case cases[] = {
        {"phone photo, turned a quarter clockwise", {{"image/jpeg", PhonePhoto(6)}}, "turned6.jpg", {40, 60}},
        {"phone photo, a quarter the other way (MM)", {{"image/jpeg", PhonePhoto(8, true)}}, "turned8.jpg", {40, 60}},
        {"phone photo, upside down", {{"image/jpeg", PhonePhoto(3)}}, "turned3.jpg", {60, 40}},
        {"PNG and JPEG of one picture: the PNG",
         {{"image/jpeg", PhonePhoto(6)}, {"image/png", PngBytes(pattern)}},
         "pattern.png",
         {50, 30}},
        {"a bitmap", {{"image/bmp", BmpBytes(pattern)}}, "pattern.png", {50, 30}},
        {"a WebP only", {{"image/webp", webp}}, "pattern.webp", {50, 30}},
        {"damaged PNG, good JPEG",
         {{"image/png", QByteArray("\x89PNG\r\n\x1a\n cut")}, {"image/jpeg", PhonePhoto(6)}},
         "turned6.jpg",
         {40, 60}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        form = std::make_unique<TForm_Main>();
        form->show();
        Canvas().SetPenColor(platform::colors::Red);
        auto* data = new QMimeData;
        for (const auto& [type, bytes] : c.types) data->setData(QLatin1String(type), bytes);
        Paste(data);
        EXPECT_TRUE(boxes.empty()) << Texts().join("|").toStdString();
        EXPECT_EQ(SurfaceImage().size(), c.size);
        EXPECT_EQ(SurfaceImage(), LoadedByTheFileButton(Path(c.sameAsFile)));
        // A paste keeps the canvas and is an edit like any other.
        EXPECT_EQ(Canvas().PenColor(), platform::colors::Red);
        EXPECT_TRUE(form->Image1->AutoSize());
        EXPECT_EQ(form->Label_Size->text(),
                  QStringLiteral("BitMapのサイズ　%1 * %2").arg(c.size.width()).arg(c.size.height()));
        EXPECT_EQ(form->FUndoState, TForm_Main::kTwoSnapshots);
    }
    // Standing: red on top, blue below.
    form = std::make_unique<TForm_Main>();
    form->show();
    auto* data = new QMimeData;
    data->setData(QStringLiteral("image/jpeg"), PhonePhoto(6));
    Paste(data);
    EXPECT_GT(PixelAt(20, 5), 0xF00000) << std::hex << PixelAt(20, 5);
    EXPECT_LT(PixelAt(20, 55), 0x000100) << std::hex << PixelAt(20, 55);
}

// Picture bytes that no reader takes: the box says why, names the
// clipboard's type, and the drawing stays.
TEST_F(PasteTest, DamagedPictureBytesAreToldAndChangeNothing) {
    Canvas().SetPixel(3, 3, platform::colors::Red);
    const QImage before = SurfaceImage().copy();
    struct Case {
        const char* type;
        QByteArray bytes;
        QString cause;
    };
    const Case cases[] = {
        {"image/jpeg", PhonePhoto(6).left(300), platform::TruncatedPictureText(platform::PictureKind::Jpeg)},
        {"image/jpeg", QByteArray("plain words"), platform::DamagedPictureText(platform::PictureKind::Unknown)},
        {"image/bmp", QByteArray("BM not really"), platform::DamagedPictureText(platform::PictureKind::Bmp)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        auto* data = new QMimeData;
        data->setData(QLatin1String(c.type), c.bytes);
        Paste(data);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, kUnsupported + QStringLiteral("\nクリップボードの画像（%1）\n").arg(c.type) + c.cause);
        EXPECT_EQ(SurfaceImage(), before);
        EXPECT_FALSE(form->Image1->AutoSize());
        EXPECT_EQ(form->FUndoState, TForm_Main::kNoSnapshot);
    }
}

// Files copied in a file manager: GNOME's list ("copy" or "cut", then a URL
// a line) or the URI list others use. The first file that is a picture by
// its content is pasted, exactly as loading it gives it.
TEST_F(PasteTest, CopiedFilesPasteTheFirstPictureAmongThem) {
    WriteFile(Path("portrait.jpg"), PhonePhoto(6));
    platform::WritePngFile(Pattern(70, 20), Path("釣り場 2024.png"));
    platform::WriteBmpFile(Pattern(30, 40), Path("photo"));  // no extension
    WriteFile(Path("notes.txt"), "plain text");
    WriteFile(Path("notes.jpg.txt"), "plain text");
    QDir(dir.path()).mkdir("album");
    auto url = [this](const char* name) { return QUrl::fromLocalFile(Path(name)); };
    auto gnome = [](const QByteArray& action, const QList<QUrl>& urls, const QByteArray& end = {}) {
        QByteArray text = action;
        for (const QUrl& u : urls) text += '\n' + u.toEncoded();
        return text + end;
    };
    struct Case {
        const char* what;
        std::function<void(QMimeData*)> fill;
        const char* pasted;
    };
    const Case cases[] = {
        {"GNOME, copied",
         [&](QMimeData* d) { d->setData("x-special/gnome-copied-files", gnome("copy", {url("portrait.jpg")})); },
         "portrait.jpg"},
        {"GNOME, cut, NUL at the end, CR LF",
         [&](QMimeData* d) {
             d->setData("x-special/gnome-copied-files", gnome("cut\r", {url("portrait.jpg")}, QByteArray("\r\n\0", 3)));
         },
         "portrait.jpg"},
        {"URI list, a name with a space and Japanese", [&](QMimeData* d) { d->setUrls({url("釣り場 2024.png")}); },
         "釣り場 2024.png"},
        {"the first picture comes second",
         [&](QMimeData* d) {
             d->setData("x-special/gnome-copied-files",
                        gnome("copy", {url("notes.jpg.txt"), url("album"), url("photo"), url("portrait.jpg")}));
         },
         "photo"},
        {"URI list with the first picture last",
         [&](QMimeData* d) {
             d->setUrls({QUrl("https://example.org/a.png"), url("notes.txt"), url("portrait.jpg")});
         },
         "portrait.jpg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        form = std::make_unique<TForm_Main>();
        form->show();
        Canvas().SetPenColor(platform::colors::Blue);
        auto* data = new QMimeData;
        c.fill(data);
        Paste(data);
        EXPECT_TRUE(boxes.empty()) << Texts().join("|").toStdString();
        EXPECT_EQ(SurfaceImage(), LoadedByTheFileButton(Path(c.pasted)));
        EXPECT_EQ(Canvas().PenColor(), platform::colors::Blue);
        EXPECT_EQ(form->FUndoState, TForm_Main::kTwoSnapshots);
    }
}

// When no copied file is a picture the box names them, tells what each is
// and which kinds the editor reads; a picture file that cannot be read gets
// the box its load gets. The drawing stays.
TEST_F(PasteTest, CopiedFilesWithoutAPictureAreNamed) {
    WriteFile(Path("notes.txt"), "plain text");
    WriteFile(Path("cut.jpg"), PhonePhoto(6).left(300));
    QDir(dir.path()).mkdir("album.png");
    for (int i = 0; i < 7; ++i) WriteFile(Path(QString("n%1.txt").arg(i).toUtf8()), "text");
    const QString kinds = platform::DamagedPictureText(platform::PictureKind::Unknown);
    auto file = [this](const char* name) { return QStringLiteral("ファイル「%1」").arg(Path(name)); };
    struct Case {
        const char* what;
        QStringList names;
        QString text;
    };
    const Case cases[] = {
        {"one text file",
         {"notes.txt"},
         QStringLiteral("コピーされたファイルは画像ではありません\n") + file("notes.txt") + "\n" + kinds},
        {"a folder, a text file, a file gone since",
         {"album.png", "notes.txt", "gone.png"},
         QStringLiteral("コピーされたファイルはどれも画像ではありません\nフォルダー「%1」\n").arg(Path("album.png")) +
             file("notes.txt") + "\n" + platform::ReadFailureText(Path("gone.png"), ENOENT) + "\n" + kinds},
        {"many",
         {"n0.txt", "n1.txt", "n2.txt", "n3.txt", "n4.txt", "n5.txt", "n6.txt"},
         QStringLiteral("コピーされたファイルはどれも画像ではありません\n") + file("n0.txt") + "\n" + file("n1.txt") +
             "\n" + file("n2.txt") + "\n" + file("n3.txt") + "\n" + file("n4.txt") +
             QStringLiteral("\nほか 2 個のファイル\n") + kinds},
        {"a damaged JPEG",
         {"notes.txt", "cut.jpg"},
         editor::LoadFailureText(Path("cut.jpg"), platform::TruncatedPictureText(platform::PictureKind::Jpeg))},
    };
    Canvas().SetPixel(3, 3, platform::colors::Red);
    const QImage before = SurfaceImage().copy();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QList<QUrl> urls;
        for (const QString& n : c.names) urls << QUrl::fromLocalFile(Path(n.toUtf8()));
        for (bool asGnome : {false, true}) {
            auto* data = new QMimeData;
            if (asGnome) {
                QByteArray text("copy");
                for (const QUrl& u : urls) text += '\n' + u.toEncoded();
                data->setData("x-special/gnome-copied-files", text);
            } else {
                data->setUrls(urls);
            }
            Paste(data);
            EXPECT_EQ(Texts(), QStringList{c.text});
            EXPECT_EQ(SurfaceImage(), before);
            EXPECT_FALSE(form->Image1->AutoSize());
        }
    }
    // Only addresses on other computers: nothing to paste.
    auto* data = new QMimeData;
    data->setUrls({QUrl("https://example.org/a.png")});
    Paste(data);
    EXPECT_EQ(Texts(), QStringList{kNoPicture});
}

}  // namespace
