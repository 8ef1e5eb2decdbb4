// What the user reads when something goes wrong: every failure of loading,
// saving, pasting and starting up, through the window's own handlers, gives
// a box in Japanese that names the cause; a fixed box text stays the first
// line. And a save writes the format its typed name asks for.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtEndian>
#include <csignal>
#include <unistd.h>
#include <sys/resource.h>

#include "FormFixture.h"
#include "editor/window/DesktopIntegration.h"
#include "editor/window/PictureIO.h"
#include "platform/core/Error.h"
#include "platform/imaging/FailureTexts.h"
#include "platform/imaging/PictureFile.h"
#include "support/Cp932.h"
#include "support/JpegWriter.h"

namespace {

const QString kUnsupported = QStringLiteral("対応していないフォーマットです\n");
const QString kFailed = QStringLiteral("エラー発生　失敗\n");
const QString kTooLarge40000 = QStringLiteral(
    "画像が大きすぎます（40000 × 40000 画素。読み込めるのは一辺 32768 画素、合わせて 1億5000万 画素まで）");

void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

QByteArray SmallJpeg() {
    return MakeJpeg({.pixel = [](int x, int y) { return std::vector<uint8_t>{uint8_t(x * 5), uint8_t(y * 7), 90}; }});
}

QByteArray WithFrameSize(QByteArray jpeg, int width, int height) {
    const int sof = jpeg.indexOf("\xFF\xC0");
    qToBigEndian<quint16>(quint16(height), jpeg.data() + sof + 5);
    qToBigEndian<quint16>(quint16(width), jpeg.data() + sof + 7);
    return jpeg;
}

// A bitmap header claiming width x height, with no pixels.
QByteArray BmpHeader(int width, int height) {
    QByteArray b("BM");
    char le[4];
    auto put32 = [&](quint32 v) {
        qToLittleEndian(v, le);
        b.append(le, 4);
    };
    put32(54), put32(0), put32(54), put32(40), put32(quint32(width)), put32(quint32(height));
    b.append("\x01\x00\x18\x00", 4);
    for (int i = 0; i < 6; ++i) put32(0);
    return b;
}

// A PNG signature and header claiming width x height, nothing after.
QByteArray PngHeader(quint32 width, quint32 height) {
    QByteArray chunk("IHDR");
    char be[4];
    qToBigEndian(width, be), chunk.append(be, 4);
    qToBigEndian(height, be), chunk.append(be, 4);
    chunk.append("\x08\x02\x00\x00\x00", 5);
    quint32 c = 0xFFFFFFFFu;
    for (char ch : chunk) {
        c ^= uchar(ch);
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    }
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    qToBigEndian(quint32(13), be), png.append(be, 4);
    png.append(chunk);
    qToBigEndian(c ^ 0xFFFFFFFFu, be), png.append(be, 4);
    return png;
}

// Text a user sees, once names are taken out: file and resource names
// (always inside 「」) and the format names. What is left must hold no
// Latin letters, and the whole must be representable in code page 932.
bool IsJapaneseApartFromNames(const QString& text) {
    QString rest = text;
    rest.remove(QRegularExpression(QStringLiteral("「[^」]*」")));
    rest.remove(QRegularExpression(QStringLiteral("\\b(BMP|JPEG|PNG|JPG|HEIC|HEIF|WebP|GIF|TIFF)\\b")));
    return !rest.contains(QRegularExpression(QStringLiteral("[A-Za-z]"))) && FitsCp932(text);
}

class ErrorTexts : public FormFixture {
protected:
    void SetUp() override {
        FormFixture::SetUp();
        ASSERT_TRUE(dir.isValid());
        d = dir.path();
    }
    void TearDown() override {
        editor::SetPictureDialogHook({});
        FormFixture::TearDown();
    }

    // The save dialog answered with `name`, after picking the filter whose
    // shown text starts with `filter`.
    void Save(const QString& name, const QString& filter = QString()) {
        editor::SetPictureDialogHook([this, name, filter](QFileDialog* dlg) {
            if (!filter.isEmpty()) {
                // With the keyboard on the list of types, as a user would.
                auto* combo = dlg->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
                ASSERT_NE(combo, nullptr);
                QTest::keyClick(combo, Qt::Key_Home);
                for (int i = 0; i < combo->count() && !combo->currentText().startsWith(filter); ++i)
                    QTest::keyClick(combo, Qt::Key_Down);
                ASSERT_TRUE(combo->currentText().startsWith(filter));
            }
            dlg->setDirectory(d);
            dlg->selectFile(name);
            static_cast<QDialog*>(dlg)->accept();
        });
        Click(form->Btn_File);
    }
    // Loaded as a file dropped on the window is.
    void Load(const QString& path) {
        platform::Application::Guard([&] { form->LoadPictureFile(path); });
    }

    QTemporaryDir dir;
    QString d;
};

TEST_F(ErrorTexts, EachFailureGivesItsJapaneseText) {
    QDir().mkpath(d + "/album.jpg");
    QDir().mkpath(d + "/folder.bmp");
    WriteFile(d + "/notes.bmp", "plain text");
    WriteFile(d + "/notes.jpg", "plain text");
    WriteFile(d + "/notes.png", "plain text");
    WriteFile(d + "/notes.txt", "plain text");
    WriteFile(d + "/empty.heic", QByteArray());
    WriteFile(d + "/huge.bmp", BmpHeader(40000, 40000));
    WriteFile(d + "/huge.jpg", WithFrameSize(SmallJpeg(), 40000, 40000));
    WriteFile(d + "/huge.png", PngHeader(40000, 40000));
    WriteFile(d + "/cut.jpg", SmallJpeg().left(300));
    WriteFile(d + "/plain", "x");
    WriteFile(d + "/anim", QByteArray("GIF89a\x01\x00\x01\x00\x00\x00\x00;", 14));
    WriteFile(d + "/locked.jpg", SmallJpeg());
    QFile::setPermissions(d + "/locked.jpg", QFileDevice::Permissions());
    // The file line of a box.
    auto Named = [&](const QString& name) { return "ファイル「" + d + "/" + name + "」\n"; };
    rlimit savedLimit{};

    struct Case {
        const char* name;
        std::function<void()> act;
        QString text;
        platform::BoxKind kind = platform::BoxKind::Message;
        std::function<void()> after = [] {};
    };
    const std::vector<Case> cases = {
        // A file that cannot be opened at all: its cause alone. The bitmap
        // branch raises it into the application's error box, the others show
        // it in their own.
        {"bmp not found", [&] { Load(d + "/none.bmp"); },
         "ファイル「" + d + "/none.bmp」を開けません（ファイルまたはフォルダーがありません）",
         platform::BoxKind::Error},
        {"bmp is a folder", [&] { Load(d + "/folder.bmp"); },
         "ファイル「" + d + "/folder.bmp」を開けません（同じ名前のフォルダーがあります）", platform::BoxKind::Error},
        {"jpeg not found", [&] { Load(d + "/none.jpg"); },
         "ファイル「" + d + "/none.jpg」を開けません（ファイルまたはフォルダーがありません）"},
        {"jpeg is a folder", [&] { Load(d + "/album.jpg"); },
         "ファイル「" + d + "/album.jpg」を開けません（同じ名前のフォルダーがあります）"},
        {"png not found", [&] { Load(d + "/none.png"); },
         "ファイル「" + d + "/none.png」を開けません（ファイルまたはフォルダーがありません）"},
        {"jpeg without permission", [&] { Load(d + "/locked.jpg"); },
         "ファイル「" + d + "/locked.jpg」を開けません（アクセスが拒否されました）"},
        // Not a picture of a kind the editor reads, or damaged: the fixed
        // line, the file, the cause.
        {"bmp damaged", [&] { Load(d + "/notes.bmp"); },
         kUnsupported + Named("notes.bmp") + "BMP ファイルではないか、壊れています", platform::BoxKind::Error},
        {"jpeg not a jpeg", [&] { Load(d + "/notes.jpg"); },
         kUnsupported + Named("notes.jpg") + "JPEG ファイルではないか、壊れています"},
        {"jpeg cut short", [&] { Load(d + "/cut.jpg"); },
         kUnsupported + Named("cut.jpg") + "JPEG ファイルが途中で切れています"},
        {"png not a png", [&] { Load(d + "/notes.png"); },
         kUnsupported + Named("notes.png") + "PNG ファイルではないか、壊れています"},
        {"gif without extension", [&] { Load(d + "/anim"); },
         kUnsupported + Named("anim") + "GIF ファイルではないか、壊れています"},
        // A picture too large is no damage: the file and the limit.
        {"bmp too large", [&] { Load(d + "/huge.bmp"); }, Named("huge.bmp") + kTooLarge40000, platform::BoxKind::Error},
        {"jpeg too large", [&] { Load(d + "/huge.jpg"); }, Named("huge.jpg") + kTooLarge40000},
        {"png too large", [&] { Load(d + "/huge.png"); }, Named("huge.png") + kTooLarge40000},
        // Handed over by the desktop: the same boxes, and a name no branch
        // takes is not silence.
        {"start-up: no picture", [&] { editor::OpenPictureAtStart(*form, d + "/notes.txt"); },
         kUnsupported + Named("notes.txt") + "BMP、JPEG、PNG、HEIC、WebP、GIF、TIFF のどれでもないファイルです"},
        // An empty file is told as empty, whatever its name says.
        {"start-up: empty", [&] { editor::OpenPictureAtStart(*form, d + "/empty.heic"); },
         Named("empty.heic") + "ファイルが空です（0 バイト）"},
        {"start-up: not found", [&] { editor::OpenPictureAtStart(*form, d + "/gone.gif"); },
         "ファイル「" + d + "/gone.gif」を開けません（ファイルまたはフォルダーがありません）"},
        {"start-up: bmp not found", [&] { editor::OpenPictureAtStart(*form, d + "/gone.bmp"); },
         "ファイル「" + d + "/gone.bmp」を開けません（ファイルまたはフォルダーがありません）",
         platform::BoxKind::Error},
        // Saves: the fixed line, then the cause.
        {"save: no such folder", [&] { Save(d + "/gone/x.bmp"); },
         kFailed + "保存先のフォルダー「" + d + "/gone」を使えません（ファイルまたはフォルダーがありません）"},
        {"save: folder is a file", [&] { Save(d + "/plain/x.bmp"); },
         kFailed + "保存先のフォルダー「" + d + "/plain」を使えません（パスの途中がフォルダーではありません）"},
        {"save: file size limit",
         [&] {
             getrlimit(RLIMIT_FSIZE, &savedLimit);
             signal(SIGXFSZ, SIG_IGN);
             rlimit small = savedLimit;
             small.rlim_cur = 64 * 1024;
             setrlimit(RLIMIT_FSIZE, &small);
             Save(d + "/big.bmp");
         },
         kFailed + "「" + d + "/big.bmp」に書き込めません（ファイルが大きすぎます）", platform::BoxKind::Message,
         [&] {
             setrlimit(RLIMIT_FSIZE, &savedLimit);
             signal(SIGXFSZ, SIG_DFL);
         }},
        // Pasting a picture beyond the limit.
        {"paste too large",
         [&] {
             QApplication::clipboard()->setImage(QImage(32800, 2, QImage::Format_RGB32));
             Click(form->Btn_ClipBord);
         },
         QStringLiteral(
             "画像が大きすぎます（32800 × 2 画素。読み込めるのは一辺 32768 画素、合わせて 1億5000万 画素まで）"),
         platform::BoxKind::Error},
        // Start-up and undo faults, raised out of their handlers.
        {"missing cursor",
         [&] { platform::Application::Guard([&] { form->LoadToolCursor(99, QStringLiteral("Cursor_099")); }); },
         QStringLiteral("カーソル「Cursor_099」を読み込めません"), platform::BoxKind::Error},
        {"undo without a snapshot",
         [&] {
             form->FUndoState = TForm_Main::kTwoSnapshots;
             form->FUndoPrevious = {};
             form->Btn_Undo_1->setEnabled(true);
             Click(form->Btn_Undo_1);
         },
         QStringLiteral("元に戻す画像がありません"), platform::BoxKind::Error},
    };
    const QImage start = form->Image1->Picture().Image();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Permissions do not hold back the superuser.
        if (QString(c.name).contains("permission") && geteuid() == 0) continue;
        boxes.clear();
        c.act();
        c.after();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, c.text) << boxes[0].text.toStdString();
        EXPECT_EQ(boxes[0].kind, c.kind);
        EXPECT_TRUE(IsJapaneseApartFromNames(boxes[0].text)) << boxes[0].text.toStdString();
        EXPECT_EQ(form->Image1->Picture().Image(), start) << "the drawing is kept";
    }
}

// Every box text the editor can show on a failure, whatever the cause, is
// Japanese apart from names: the texts the readers and writers raise, and
// what the application's error box makes of foreign exceptions.
TEST(ErrorTextsAreJapanese, EveryRaisedTextApartFromNames) {
    const QString path = QStringLiteral("/home/user/My Pictures/rig.bmp");
    QStringList texts;
    for (auto kind : {platform::PictureKind::Unknown, platform::PictureKind::Bmp, platform::PictureKind::Jpeg,
                      platform::PictureKind::Png})
        texts << platform::DamagedPictureText(kind);
    for (auto kind : {platform::PictureKind::Bmp, platform::PictureKind::Jpeg, platform::PictureKind::Png})
        texts << platform::TruncatedPictureText(kind);
    texts << platform::PictureTooLargeText(40000, 40000) << platform::NoMemoryForPictureText(12000, 12000);
    for (int code : {ENOENT, EACCES, EPERM, EISDIR, EIO, 0}) texts << platform::ReadFailureText(path, code);
    for (int code : {ENOSPC, EDQUOT, EROFS, EACCES, EFBIG, EIO, 0}) {
        texts << platform::WriteFailureText(path, code)
              << platform::WriteFailureText(QStringLiteral("/no/such/folder/rig.bmp"), code);
    }
    for (const auto& raise : std::vector<std::function<void()>>{[] { throw std::bad_alloc(); }, [] { throw 42; }}) {
        try {
            raise();
        } catch (...) {
            texts << platform::CurrentExceptionText();
        }
    }
    for (const QString& t : texts) {
        EXPECT_TRUE(IsJapaneseApartFromNames(t)) << t.toStdString();
        EXPECT_FALSE(t.isEmpty());
    }
    // The check itself: English outside a name is caught.
    EXPECT_FALSE(IsJapaneseApartFromNames(QStringLiteral("Cannot open file 「a.bmp」")));
    EXPECT_TRUE(IsJapaneseApartFromNames(QStringLiteral("ファイル「My Pictures/a.bmp」を開けません")));
}

// The typed name's extension, in any case, decides the format; any other
// name gets the chosen filter's format and its extension added.
TEST_F(ErrorTexts, SaveFollowsTheTypedExtension) {
    struct Case {
        const char* typed;
        const char* filter;
        const char* written;
        const char* magic;
    };
    const Case cases[] = {
        {"a.png", "ビットマップ", "a.png", "\x89PNG"},
        {"b.PNG", "ビットマップ", "b.PNG", "\x89PNG"},
        {"c.bmp", "PNG", "c.bmp", "BM"},
        {"d.BmP", "PNG", "d.BmP", "BM"},
        {"e", "ビットマップ", "e.bmp", "BM"},
        {"f", "PNG", "f.png", "\x89PNG"},
        {"g.jpg", "ビットマップ", "g.jpg", "\xFF\xD8\xFF"},
        {"k.JPEG", "PNG", "k.JPEG", "\xFF\xD8\xFF"},
        {"l", "JPEG", "l.jpg", "\xFF\xD8\xFF"},
        {"m.gif", "JPEG", "m.gif.jpg", "\xFF\xD8\xFF"},
        {"n.png", "JPEG", "n.png", "\x89PNG"},
        {"h.2024.05", "PNG", "h.2024.05.png", "\x89PNG"},
        {"i.png", "PNG", "i.png", "\x89PNG"},
        {"j.bmp", "ビットマップ", "j.bmp", "BM"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        boxes.clear();
        Save(QString::fromLatin1(c.typed), QString::fromUtf8(c.filter));
        const QString path = d + "/" + QString::fromLatin1(c.written);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, QStringLiteral("ファイルに保存しました") + path) << boxes[0].text.toStdString();
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_TRUE(f.readAll().startsWith(c.magic));
    }
    // Nothing else was written.
    EXPECT_EQ(QDir(d).entryList(QDir::Files | QDir::Hidden).size(), qsizetype(std::size(cases)));
    // The rule on its own, for the names a dialog cannot give.
    using editor::SaveFormat;
    EXPECT_EQ(editor::SaveTargetFor(QStringLiteral("/x/.png"), SaveFormat::Bmp).format, SaveFormat::Png);
    EXPECT_EQ(editor::SaveTargetFor(QStringLiteral("/x.png/y"), SaveFormat::Bmp).path, QStringLiteral("/x.png/y.bmp"));
    EXPECT_EQ(editor::SaveTargetFor(QStringLiteral("/x.jpg/y"), SaveFormat::Jpeg).path, QStringLiteral("/x.jpg/y.jpg"));
}

}  // namespace
