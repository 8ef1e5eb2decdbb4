// libFuzzer target: the open dialog's preview path on arbitrary bytes, in a
// file as the pane reads it: the cost decision from the header, the sampled
// bitmap decoder and the scaled JPEG decoder, then the picture read as Open
// reads it. Any outcome but a picture or a refusal is a fault.
#include <QFile>
#include <QImage>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>

#include "platform/core/Error.h"
#include "platform/imaging/PictureFile.h"

namespace {

// The input lives in an anonymous in-memory file, reached by its /proc
// path: nothing is left behind when the run ends, however it ends.
int InputFd() {
    static const int fd = memfd_create("preview_fuzz", 0);
    return fd;
}

const QString& Path() {
    static const QString path = QStringLiteral("/proc/self/fd/%1").arg(InputFd());
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (InputFd() < 0 || ftruncate(InputFd(), 0) != 0 || pwrite(InputFd(), data, size, 0) != static_cast<ssize_t>(size))
        __builtin_trap();
    (void)platform::PreviewIsQuick(Path());
    for (int box : {1, 37, 156}) {
        QSize full;
        const QImage preview = platform::ReadPreview(Path(), box, box, &full);
        if (!preview.isNull() && (preview.width() > box || preview.height() > box)) __builtin_trap();
    }
    int asked = 0;
    if (!platform::ReadPreview(Path(), 64, 64, nullptr, [&asked] { return ++asked > 3; }).isNull() && asked > 3)
        __builtin_trap();
    // Open reads the same file by its content; keep it to small pictures so
    // that each run stays fast.
    if (size < 4096) {
        try {
            const QImage image = platform::ReadPictureFile(Path(), platform::PictureKind::Bmp);
            if (image.format() != QImage::Format_RGB32) __builtin_trap();
            if (int64_t(image.width()) * image.height() > platform::kMaxPicturePixels) __builtin_trap();
        } catch (const platform::Error&) {
        }
    }
    return 0;
}
