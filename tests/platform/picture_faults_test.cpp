// Picture files on the unhappy paths: the cause of a failed read or write in
// the error text (also the causes root never meets, tried in a child process
// as another user or on a full disk), and the loader faults of rare but
// legal files: 16-bit PNG with a transparent colour, top-down RLE bitmaps,
// JPEG files beyond the size limit.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QtEndian>
#include <fcntl.h>
#include <grp.h>
#include <functional>
#include <optional>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/core/Error.h"
#include "platform/imaging/PictureFile.h"
#include "support/BmpBytes.h"
#include "support/Cp932.h"
#include "support/JpegWriter.h"
#include "support/PngChunks.h"

namespace {

using platform::Error;

void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

QString ReadError(const std::function<void()>& read) {
    try {
        read();
    } catch (const Error& e) {
        return e.Message();
    }
    return QStringLiteral("<no error>");
}

// Runs `body` in a forked child and gives back the text it returns; nothing
// when the child could not arrange what the case needs (then the case is
// skipped). The child changes user or mounts only in its own process.
std::optional<QString> InChild(const std::function<std::optional<QString>()>& body) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return std::nullopt;
    const pid_t pid = fork();
    if (pid == 0) {
        close(pipeFds[0]);
        const std::optional<QString> text = body();
        const QByteArray out = text ? QByteArray("+") + text->toUtf8() : QByteArray("-");
        (void)!write(pipeFds[1], out.constData(), size_t(out.size()));
        _exit(0);
    }
    close(pipeFds[1]);
    QByteArray got;
    char buffer[4096];
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;) got.append(buffer, n);
    close(pipeFds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!got.startsWith('+')) return std::nullopt;
    return QString::fromUtf8(got.mid(1));
}

// An ordinary user, for root; an ordinary user already is one.
bool BecomeOrdinaryUser() {
    if (geteuid() != 0) return true;
    return setgroups(0, nullptr) == 0 && setresgid(65534, 65534, 65534) == 0 && setresuid(65534, 65534, 65534) == 0;
}

// A private 16 KiB disk at `dir`, seen by this process only.
enum class Disk { Own, Tiny, ReadOnly };

// Mounts a 16 KB disk over `dir`, writable or not, seen by this process only.
bool MountDisk(const QString& dir, Disk disk) {
    if (unshare(CLONE_NEWNS) != 0) return false;
    if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
    return mount("tmpfs", dir.toLocal8Bit().constData(), "tmpfs", disk == Disk::ReadOnly ? MS_RDONLY : 0, "size=16k") ==
           0;
}

QImage Pattern(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.setPixel(x, y, qRgb(x * 7 & 255, y * 11 & 255, (x * y) & 255));
    return img;
}

// Every cause a user can meet, with the exact text: what the file system
// says decides the cause, the path is named, and the text is Japanese.
TEST(PictureFileErrors, EachCauseHasItsJapaneseText) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther |
                                          QFile::ExeOther | QFile::ReadGroup | QFile::ExeGroup);
    const QString d = dir.path();
    QDir().mkpath(d + "/folder.bmp");
    QDir().mkpath(d + "/locked");
    platform::WriteBmpFile(Pattern(4, 4), d + "/secret.bmp");
    QFile::setPermissions(d + "/secret.bmp", QFileDevice::Permissions());
    QFile::setPermissions(d + "/locked", QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
    WriteFile(d + "/text.jpg", "plain text");
    WriteFile(d + "/text.png", "plain text");
    QDir().mkpath(d + "/disk");
    const QImage picture = Pattern(500, 500);

    struct Case {
        const char* name;
        std::function<void()> act;
        QString text;
        bool inChild = false;   // as an ordinary user
        Disk disk = Disk::Own;  // mounted over d/disk
    };
    const std::vector<Case> cases = {
        {"read: not found", [&] { platform::ReadPictureFile(d + "/none.bmp", platform::PictureKind::Bmp); },
         "ファイル「" + d + "/none.bmp」を開けません（ファイルまたはフォルダーがありません）"},
        {"read: a folder", [&] { platform::ReadPictureFile(d + "/folder.bmp", platform::PictureKind::Bmp); },
         "ファイル「" + d + "/folder.bmp」を開けません（同じ名前のフォルダーがあります）"},
        {"read: no permission", [&] { platform::ReadPictureFile(d + "/secret.bmp", platform::PictureKind::Bmp); },
         "ファイル「" + d + "/secret.bmp」を開けません（アクセスが拒否されました）", true},
        {"read: text as JPEG", [&] { platform::ReadPictureFile(d + "/text.jpg", platform::PictureKind::Jpeg); },
         QStringLiteral("JPEG ファイルではないか、壊れています")},
        {"read: text as PNG", [&] { platform::ReadPictureFile(d + "/text.png", platform::PictureKind::Png); },
         QStringLiteral("PNG ファイルではないか、壊れています")},
        {"write: no such folder", [&] { platform::WriteBmpFile(picture, d + "/gone/x.bmp"); },
         "保存先のフォルダー「" + d + "/gone」を使えません（ファイルまたはフォルダーがありません）"},
        {"write: a folder of that name", [&] { platform::WriteBmpFile(picture, d + "/folder.bmp"); },
         "「" + d + "/folder.bmp」に書き込めません（同じ名前のフォルダーがあります）"},
        {"write: no permission", [&] { platform::WritePngFile(picture, d + "/locked/x.png"); },
         "「" + d + "/locked/x.png」に書き込めません（アクセスが拒否されました）", true},
        {"write: disk full", [&] { platform::WriteBmpFile(picture, d + "/disk/x.bmp"); },
         "「" + d + "/disk/x.bmp」に書き込めません（ディスクの空きが足りません）", false, Disk::Tiny},
        {"write: read-only drive", [&] { platform::WriteJpegFile(picture, d + "/disk/x.jpg"); },
         "「" + d + "/disk/x.jpg」に書き込めません（読み取り専用のドライブです）", false, Disk::ReadOnly},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString text;
        if (c.inChild || c.disk != Disk::Own) {
            const std::optional<QString> got = InChild([&]() -> std::optional<QString> {
                if (c.disk != Disk::Own && !MountDisk(d + "/disk", c.disk)) return std::nullopt;
                if (c.inChild && !BecomeOrdinaryUser()) return std::nullopt;
                QString t = ReadError(c.act);
                // A failed write leaves nothing behind on the full disk.
                if (c.disk != Disk::Own && !QDir(d + "/disk").isEmpty()) t += QStringLiteral(" <leftover file>");
                return t;
            });
            if (!got) {
                std::printf("[ SKIPPED  ] %s: cannot change user or mount here\n", c.name);
                continue;
            }
            text = *got;
        } else {
            text = ReadError(c.act);
        }
        EXPECT_EQ(text, c.text) << text.toStdString();
        EXPECT_TRUE(FitsCp932(text));
    }
}

TEST(PictureFileErrors, RefusalsNameTheirCauseAndSize) {
    EXPECT_EQ(ReadError([] { DecodeBmpBytes(QByteArray("BM not really")); }),
              QStringLiteral("BMP ファイルではないか、壊れています"));
    QByteArray huge("BM", 2);
    huge.append(QByteArray(12, '\0'));
    char le[4];
    for (quint32 v : {40u, 40000u, 40000u}) {
        qToLittleEndian(v, le);
        huge.append(le, 4);
    }
    huge.append(QByteArray("\x01\x00\x18\x00", 4)).append(QByteArray(24, '\0'));
    EXPECT_EQ(
        ReadError([&] { DecodeBmpBytes(huge); }),
        QStringLiteral(
            "画像が大きすぎます（40000 × 40000 画素。読み込めるのは一辺 32768 画素、合わせて 1億5000万 画素まで）"));
}

// ------------------------------------------------ 16-bit PNG, transparent colour

// A 16-bit PNG written by Qt, with a tRNS chunk for `key` put in after the
// header.
QByteArray Png16WithKey(const QImage& image, const std::vector<quint16>& key) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "PNG");
    EXPECT_TRUE(writer.write(image));
    EXPECT_EQ(uchar(png[8 + 8 + 8]), 16) << "not a 16-bit file";
    QByteArray data;
    for (quint16 k : key) data.append(char(k >> 8)).append(char(k & 0xFF));
    return png.insert(8 + 25, PngChunk("tRNS", data));
}

// The picture of PngSuite's tbbn2c16 / tbgn2c16 kind: opaque samples keep
// their colour, the key colour becomes white, and a colour one 16-bit step
// away from the key stays a colour (the key is matched on the full samples).
TEST(ReadPngFile, SixteenBitColourWithATransparentColour) {
    QTemporaryDir dir;
    const quint16 key[3] = {0x4040, 0x8080, 0xC0C0};
    const auto colourAt = [&](int x, int y) -> QRgba64 {
        if ((x + y) % 3 == 0) return QRgba64::fromRgba64(key[0], key[1], key[2], 0xFFFF);
        if ((x + y) % 3 == 1) return QRgba64::fromRgba64(key[0], key[1], key[2] + 1, 0xFFFF);
        return QRgba64::fromRgba64(quint16(x * 257 * 9), quint16(y * 257 * 13), 0x2020, 0xFFFF);
    };
    struct Case {
        const char* name;
        QImage::Format format;
        std::vector<quint16> key;
    };
    const Case cases[] = {
        {"colour", QImage::Format_RGBX64, {key[0], key[1], key[2]}},
        {"grey", QImage::Format_Grayscale16, {key[1]}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage source(20, 12, c.format);
        for (int y = 0; y < source.height(); ++y)
            for (int x = 0; x < source.width(); ++x) {
                QRgba64 v = colourAt(x, y);
                if (c.format == QImage::Format_Grayscale16) {
                    const quint16 g = (x + y) % 3 == 0 ? key[1] : (x + y) % 3 == 1 ? key[1] + 1 : quint16(x * 257 * 9);
                    reinterpret_cast<quint16*>(source.scanLine(y))[x] = g;
                    continue;
                }
                source.setPixelColor(x, y, QColor::fromRgba64(v));
            }
        const QString path = dir.filePath(QString::fromLatin1(c.name) + ".png");
        WriteFile(path, Png16WithKey(source, c.key));
        const QImage read = platform::ReadPngFile(path);
        ASSERT_EQ(read.size(), source.size());
        ASSERT_EQ(read.format(), QImage::Format_RGB32);
        const QImage expected8 = source.convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < read.height(); ++y)
            for (int x = 0; x < read.width(); ++x) {
                const QRgb want = (x + y) % 3 == 0 ? qRgb(255, 255, 255) : expected8.pixel(x, y);
                ASSERT_EQ(read.pixel(x, y), want) << x << "," << y;
            }
    }
}

// ------------------------------------------------------ top-down RLE bitmaps

// An 8-bit RLE bitmap, 4 x 3, whose rows are runs of the row number's
// colour, with a negative height (rows top-down).
QByteArray TopDownRle8(int height) {
    QByteArray rle;
    for (int row = 0; row < 3; ++row) rle.append(char(4)).append(char(row + 1)).append('\0').append('\0');
    rle.append('\0').append('\1');
    QByteArray info;
    char le[4];
    auto put32 = [&](quint32 v) {
        qToLittleEndian(v, le);
        info.append(le, 4);
    };
    auto put16 = [&](quint16 v) {
        qToLittleEndian(v, le);
        info.append(le, 2);
    };
    put32(40), put32(4), put32(quint32(height)), put16(1), put16(8), put32(1), put32(quint32(rle.size()));
    put32(0), put32(0), put32(4), put32(0);
    const QRgb palette[4] = {0, qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)};
    for (QRgb c : palette) put32(c);
    QByteArray file("BM");
    const quint32 offset = 14 + quint32(info.size());
    qToLittleEndian(offset + quint32(rle.size()), le), file.append(le, 4);
    file.append(QByteArray(4, '\0'));
    qToLittleEndian(offset, le), file.append(le, 4);
    return file + info + rle;
}

TEST(ReadBmp, RleRowsFollowTheSignOfTheHeight) {
    const QRgb red = qRgb(255, 0, 0), blue = qRgb(0, 0, 255);
    struct Case {
        const char* name;
        int height;
        QRgb top, bottom;
    };
    for (const Case& c : {Case{"bottom-up", 3, blue, red}, Case{"top-down", -3, red, blue}}) {
        SCOPED_TRACE(c.name);
        const QImage img = DecodeBmpBytes(TopDownRle8(c.height));
        ASSERT_EQ(img.size(), QSize(4, 3));
        EXPECT_EQ(img.pixel(0, 0), c.top);
        EXPECT_EQ(img.pixel(3, 1), qRgb(0, 255, 0));
        EXPECT_EQ(img.pixel(3, 2), c.bottom);
    }
}

// ------------------------------------------------- JPEG over the size limit

qint64 BytesReadSoFar() {
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : io.readAll().split('\n'))
        if (line.startsWith("rchar:")) return line.mid(6).trimmed().toLongLong();
    return -1;
}

// A 16000 x 12000 JPEG (its frame header claims so, 120 MB of data follows)
// is refused from the header: the data behind it is never read.
TEST(ReadJpegFile, BeyondTheLimitIsRefusedFromTheFrameHeader) {
    QTemporaryDir dir;
    QByteArray jpeg = MakeJpeg({.pixel = [](int, int) { return std::vector<uint8_t>{10, 20, 30}; }});
    const int sof = jpeg.indexOf("\xFF\xC0");
    ASSERT_GT(sof, 0);
    qToBigEndian<quint16>(12000, jpeg.data() + sof + 5);
    qToBigEndian<quint16>(16000, jpeg.data() + sof + 7);
    const QString path = dir.filePath("huge.jpg");
    WriteFile(path, jpeg);
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.resize(120 << 20));  // sparse: no disk used
    }
    const qint64 before = BytesReadSoFar();
    const QString text = ReadError([&] { platform::ReadPictureFile(path, platform::PictureKind::Jpeg); });
    const qint64 after = BytesReadSoFar();
    EXPECT_EQ(text, platform::PictureTooLargeText(16000, 12000));
    if (before >= 0) {
        EXPECT_LT(after - before, 1 << 20);
    }
}

}  // namespace
