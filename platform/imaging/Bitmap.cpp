#include "platform/imaging/Bitmap.h"

namespace platform {

namespace {
QImage WhiteImage(int width, int height) {
    QImage img(width, height, QImage::Format_RGB32);
    img.fill(Qt::white);
    return img;
}

QImage ToRgb32(const QImage& image) {
    if (image.format() == QImage::Format_RGB32) return image;
    return image.convertToFormat(QImage::Format_RGB32);
}
}  // namespace

Bitmap::Bitmap() : image_(0, 0, QImage::Format_RGB32) {}

Bitmap::Bitmap(int width, int height) : image_(WhiteImage(width, height)) {}

Bitmap::Bitmap(const QImage& image) : image_(ToRgb32(image)) {}

// The canvas object stays (references to it remain valid); its settings and
// changed area become those of a new canvas.
void Bitmap::RenewCanvas() {
    canvas_->ResetDefaults();
    canvas_->TakeDirtyRect();
}

void Bitmap::Assign(const QImage& image) {
    AssignKeepCanvas(image);
    RenewCanvas();
}

void Bitmap::AssignKeepCanvas(const QImage& image) {
    guard_.Detach();
    image_ = ToRgb32(image);
}

QRect Bitmap::RestoreSnapshot(const Snapshot& s) {
    const QRect changed = guard_.Restore(s);
    RenewCanvas();
    return changed;
}

}  // namespace platform
