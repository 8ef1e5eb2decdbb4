#pragma once
// Snapshots of a bitmap's pixels, for undo.
//
// Taking a snapshot copies nothing: it shares the bitmap's pixels. The
// bitmap's SnapshotGuard is told before any pixel changes, and the first time
// a 64 x 64 tile changes after a snapshot was taken, the tile's old pixels go
// to every snapshot that still reads that tile from the bitmap. A snapshot
// therefore costs what has been drawn since it was taken, not the size of the
// picture. When the bitmap's picture is replaced as a whole (or the bitmap
// goes away), its snapshots keep the old picture itself, shared, not copied.
//
// Copies of a Snapshot share everything; a snapshot never changes the
// picture it stands for.

#include <QImage>
#include <QRect>
#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

class SnapshotGuard;

namespace detail {
struct SnapshotData;
}

class Snapshot {
public:
    Snapshot() = default;

    bool IsEmpty() const { return !d_; }
    // The whole picture, as a picture of its own (a full copy).
    QImage ToImage() const;
    // Pixel bytes kept for this snapshot alone: the saved tiles, and the
    // whole old picture once its bitmap's picture was replaced.
    qsizetype OwnBytes() const;

private:
    friend class SnapshotGuard;
    std::shared_ptr<detail::SnapshotData> d_;
};

// Watches one image (Format_RGB32) for the snapshots that share its pixels.
// Whoever changes the image's pixels calls BeforeWrite first; whoever
// replaces the image as a whole, or writes it without saying where, calls
// Detach first.
class SnapshotGuard {
public:
    static constexpr int kTileShift = 6;
    static constexpr int kTileSize = 1 << kTileShift;

    explicit SnapshotGuard(QImage* image) : image_(image) {}
    ~SnapshotGuard() { Detach(); }
    SnapshotGuard(const SnapshotGuard&) = delete;
    SnapshotGuard& operator=(const SnapshotGuard&) = delete;

    // The picture as it is now.
    Snapshot Take();

    // Pixel (x, y), inside the image, is about to change.
    void BeforeWrite(int x, int y) {
        if (live_.empty()) return;
        const size_t t = size_t(y >> kTileShift) * size_t(columns_) + size_t(x >> kTileShift);
        if (savedIn_[t] != epoch_) SaveTile(t);
    }
    // The pixels of `r` are about to change; parts outside the image are
    // ignored.
    void BeforeWrite(const QRect& r);

    // The snapshots that share the image's pixels keep the image as it is
    // now, shared: replacing the image afterwards copies nothing, writing to
    // it copies it once.
    void Detach();

    // The image becomes the picture of `s` (which must not be empty). When
    // `s` shares this image's pixels, only the tiles changed since it was
    // taken are written back; otherwise the image is replaced. Afterwards
    // `s` shares the image's pixels, unless it is a snapshot of another
    // image still watched by its guard. Gives the area that changed.
    QRect Restore(const Snapshot& s);

private:
    void SaveTile(size_t t);
    void Register(const std::shared_ptr<detail::SnapshotData>& d);
    void PruneExpired();
    void NewEpoch();
    friend class Snapshot;

    QImage* image_;
    // Snapshots whose pixels outside their saved tiles are the image's.
    std::vector<std::weak_ptr<detail::SnapshotData>> live_;
    // Per tile, the epoch in which it was last saved; each Take starts a new
    // epoch, in which every tile is saved again before its first change.
    std::vector<uint32_t> savedIn_;
    int columns_ = 0;
    int rows_ = 0;
    uint32_t epoch_ = 1;
};

}  // namespace platform
