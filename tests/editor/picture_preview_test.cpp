// The open dialog's preview pane against what Open then does with the same
// file, and the pane's handling of files that take long to decode.
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QTemporaryDir>
#include <QtEndian>
#include <memory>

#include "FormFixture.h"
#include "editor/window/PictureIO.h"
#include "platform/imaging/PictureFile.h"
#include "support/JpegWriter.h"

namespace {

QImage Pattern(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.setPixel(x, y, qRgb(x * 7 & 255, y * 11 & 255, (x * y) & 255));
    return img;
}

QByteArray BlueJpeg(int w, int h) {
    return MakeJpeg({.width = w, .height = h, .quality = 75, .pixel = [](int, int) {
                         return std::vector<uint8_t>{0, 0, 255};
                     }});
}

void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

// An 8-bit RLE bitmap of width x height in absolute runs of noise: a few MB
// that must be decoded from the start to be seen at all.
QByteArray LargeRleBmp(int width, int height) {
    QByteArray data;
    quint32 seed = 1;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; x += 250) {
            const int n = std::min(250, width - x);
            data.append(char(0)).append(char(n));
            for (int i = 0; i < n + (n & 1); ++i) data.append(char((seed = seed * 1103515245 + 12345) >> 24));
        }
        data.append(char(0)).append(char(0));
    }
    data.append(char(0)).append(char(1));
    auto put32 = [](QByteArray& b, quint32 v) {
        char c[4];
        qToLittleEndian(v, c);
        b.append(c, 4);
    };
    auto put16 = [](QByteArray& b, quint16 v) {
        char c[2];
        qToLittleEndian(v, c);
        b.append(c, 2);
    };
    QByteArray info;
    put32(info, 40), put32(info, quint32(width)), put32(info, quint32(height)), put16(info, 1), put16(info, 8);
    put32(info, 1), put32(info, quint32(data.size())), put32(info, 0), put32(info, 0), put32(info, 256), put32(info, 0);
    for (int i = 0; i < 256; ++i) put32(info, quint32(i * 0x010101));
    QByteArray file("BM");
    put32(file, quint32(14 + info.size() + data.size())), put32(file, 0), put32(file, quint32(14 + info.size()));
    return file + info + data;
}

// What the pane shows: the size text, and whether a picture is there.
struct PaneState {
    QString size;
    bool picture = false;
};
PaneState Pane(QFileDialog* d) {
    PaneState s;
    for (QLabel* l : d->findChildren<QLabel*>()) {
        if (!l->pixmap().isNull()) s.picture = true;
        if (l->text().contains(QLatin1String(" x "))) s.size = l->text();
    }
    return s;
}

class PicturePreviewTest : public FormFixture {
protected:
    void TearDown() override {
        editor::SetPictureDialogHook({});
        FormFixture::TearDown();
    }
    void Load(const QString& path) {
        editor::SetPictureDialogHook([path](QFileDialog* d) {
            d->selectFile(path);
            static_cast<QDialog*>(d)->accept();
        });
        Click(form->Button4);
    }
    QTemporaryDir dir;
};

// The pane shows a file exactly when Open would load it: both read the file
// by its content, whatever its name.
TEST_F(PicturePreviewTest, PreviewPromisesOnlyWhatOpenDelivers) {
    platform::WriteBmpFile(Pattern(300, 200), dir.filePath("bitmap.jpg"));
    WriteFile(dir.filePath("photo.bmp"), BlueJpeg(64, 40));
    platform::WriteBmpFile(Pattern(300, 200), dir.filePath("picture.png"));
    platform::WriteBmpFile(Pattern(300, 200), dir.filePath("picture.gif"));
    WriteFile(dir.filePath("anim.gif"), QByteArray("GIF89a\x01\x00\x01\x00\x00\x00\x00;", 14));
    WriteFile(dir.filePath("notes.txt.jpg"), "plain text");
    WriteFile(dir.filePath("cut.jpg"), BlueJpeg(64, 40).left(200));
    const struct {
        const char* file;
        QSize loaded;  // the picture afterwards; 500 x 500 when unchanged
    } cases[] = {
        {"bitmap.jpg", {300, 200}},
        {"photo.bmp", {64, 40}},
        // A name of no branch: read by content as well.
        {"picture.png", {300, 200}},
        {"picture.gif", {300, 200}},
        {"anim.gif", {500, 500}},
        {"notes.txt.jpg", {500, 500}},
        {"cut.jpg", {500, 500}},
    };
    QFileDialog* open = form->OpenPicDialog1();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        Click(form->Button_Clear);
        boxes.clear();
        const QString path = dir.filePath(QString::fromLatin1(c.file));
        emit open->currentChanged(path);
        const bool loads = c.loaded != QSize(500, 500);
        EXPECT_EQ(Pane(open).picture, loads);
        if (loads) {
            EXPECT_EQ(Pane(open).size, QStringLiteral("%1 x %2").arg(c.loaded.width()).arg(c.loaded.height()));
        }
        Load(path);
        EXPECT_EQ(form->Image1->Picture().Image().size(), c.loaded);
        if (loads) {
            EXPECT_TRUE(boxes.empty());
        }
    }
}

// A file that takes long to decode is previewed away from the interface's
// thread: highlighting it returns at once, the picture follows, and a later
// highlight wins over an earlier one still being decoded.
TEST_F(PicturePreviewTest, SlowPreviewsFollowWithoutHoldingTheDialogAndTheNewestWins) {
    const QString large = dir.filePath("large.bmp"), small = dir.filePath("small.bmp");
    WriteFile(large, LargeRleBmp(2000, 1500));
    platform::WriteBmpFile(Pattern(300, 200), small);
    ASSERT_FALSE(platform::PreviewIsQuick(large));

    std::unique_ptr<QFileDialog> open(editor::MakeOpenPictureDialog(nullptr));
    emit open->currentChanged(large);
    // Nothing yet: the result can only arrive through the event loop.
    EXPECT_FALSE(Pane(open.get()).picture);
    QTRY_COMPARE_WITH_TIMEOUT(Pane(open.get()).size, QStringLiteral("2000 x 1500"), 20000);
    EXPECT_TRUE(Pane(open.get()).picture);

    // Moving on before the large one is done: the small one shows at once
    // and stays; the large one's result is dropped.
    for (int round = 0; round < 3; ++round) {
        emit open->currentChanged(large);
        emit open->currentChanged(small);
        EXPECT_EQ(Pane(open.get()).size, QStringLiteral("300 x 200"));
    }
    QTest::qWait(1500);
    EXPECT_EQ(Pane(open.get()).size, QStringLiteral("300 x 200"));

    // Closing the dialog while a decode runs stops it quietly.
    emit open->currentChanged(large);
    open.reset();
}

}  // namespace
