#pragma once
// A true-colour bitmap with its canvas. Replacing the bitmap's picture gives
// it a fresh canvas (default pen, brush and font, nothing changed) unless said
// otherwise; the Canvas object itself stays the same, so references to it
// remain valid.

#include <QImage>
#include <memory>

#include "platform/imaging/Canvas.h"
#include "platform/imaging/Snapshot.h"

namespace platform {

class Bitmap {
public:
    Bitmap();                       // 0 x 0
    Bitmap(int width, int height);  // white
    explicit Bitmap(const QImage& image);
    Bitmap(const Bitmap&) = delete;
    Bitmap& operator=(const Bitmap&) = delete;

    int Width() const { return image_.width(); }
    int Height() const { return image_.height(); }

    Canvas& GetCanvas() { return *canvas_; }
    const QImage& Image() const { return image_; }
    // Takes size and pixels of `image`; the canvas is fresh.
    void Assign(const QImage& image);
    // Takes size and pixels of `image`, keeping the canvas settings.
    void AssignKeepCanvas(const QImage& image);

    // The picture as it is now, for undo: copies nothing until pixels
    // change (see Snapshot).
    Snapshot TakeSnapshot() { return guard_.Take(); }
    // The picture becomes that of `s` (not empty), with a fresh canvas, as
    // Assign would give; copies only what changed since `s` was taken when
    // it is a snapshot of this bitmap. Gives the area that changed.
    QRect RestoreSnapshot(const Snapshot& s);

private:
    void RenewCanvas();

    QImage image_;
    // Declared before the canvas, which tells it of every pixel write; on
    // destruction, snapshots keep the picture.
    SnapshotGuard guard_{&image_};
    std::unique_ptr<Canvas> canvas_ = std::make_unique<Canvas>(&image_, &guard_);
};

}  // namespace platform
