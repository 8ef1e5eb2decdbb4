#include "platform/imaging/Snapshot.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "platform/core/Error.h"

namespace platform {

namespace detail {

struct SnapshotData {
    // While set, the pixels outside `tiles` are that guard's image now.
    SnapshotGuard* owner = nullptr;
    // Otherwise they are this picture's (the image as it was when its guard
    // let go of it).
    QImage base;
    int width = 0;
    int height = 0;
    // Tiles (numbered row by row) as they were when the snapshot was taken.
    std::unordered_map<size_t, QImage> tiles;
};

}  // namespace detail

namespace {

using detail::SnapshotData;

int TilesAcross(int pixels) { return (pixels + SnapshotGuard::kTileSize - 1) >> SnapshotGuard::kTileShift; }

// Tile `t` (numbered row by row) of a picture of that size.
QRect TileRect(size_t t, int width, int height) {
    const size_t columns = size_t(TilesAcross(width));
    const int col = int(t % columns), row = int(t / columns);
    return QRect(col * SnapshotGuard::kTileSize, row * SnapshotGuard::kTileSize, SnapshotGuard::kTileSize,
                 SnapshotGuard::kTileSize)
        .intersected(QRect(0, 0, width, height));
}

// Writes `tile` into the area `r` of `img`. Writing detaches `img` from any
// picture it shares its pixels with.
void PaintTile(QImage& img, const QRect& r, const QImage& tile) {
    for (int y = 0; y < r.height(); ++y) {
        uchar* row = img.scanLine(r.top() + y);
        if (!row) throw Error(QStringLiteral("メモリーが足りないため、元に戻せません"));
        std::memcpy(row + r.left() * 4, tile.constScanLine(y), size_t(r.width()) * 4);
    }
}

// Writes the saved tiles of `d` into `img` (its size).
void PaintTiles(QImage& img, const SnapshotData& d) {
    for (const auto& [t, tile] : d.tiles) PaintTile(img, TileRect(t, d.width, d.height), tile);
}

}  // namespace

QImage Snapshot::ToImage() const {
    if (!d_) return {};
    QImage img = d_->owner ? d_->owner->image_->copy() : d_->base.copy();
    PaintTiles(img, *d_);
    return img;
}

qsizetype Snapshot::OwnBytes() const {
    if (!d_) return 0;
    qsizetype bytes = d_->base.sizeInBytes();
    for (const auto& entry : d_->tiles) bytes += entry.second.sizeInBytes();
    return bytes;
}

void SnapshotGuard::PruneExpired() {
    std::erase_if(live_, [](const std::weak_ptr<SnapshotData>& w) { return w.expired(); });
}

// Every tile is saved again before it next changes.
void SnapshotGuard::NewEpoch() {
    if (++epoch_ == 0) {
        std::fill(savedIn_.begin(), savedIn_.end(), 0);
        epoch_ = 1;
    }
}

void SnapshotGuard::Register(const std::shared_ptr<SnapshotData>& d) {
    PruneExpired();
    const int columns = TilesAcross(image_->width()), rows = TilesAcross(image_->height());
    if (columns != columns_ || rows != rows_) {
        columns_ = columns;
        rows_ = rows;
        savedIn_.assign(size_t(columns) * size_t(rows), 0);
    }
    NewEpoch();
    d->owner = this;
    d->base = QImage();
    d->width = image_->width();
    d->height = image_->height();
    live_.push_back(d);
}

Snapshot SnapshotGuard::Take() {
    Snapshot s;
    s.d_ = std::make_shared<SnapshotData>();
    Register(s.d_);
    return s;
}

void SnapshotGuard::SaveTile(size_t t) {
    savedIn_[t] = epoch_;
    QImage tile;  // copied once, shared by every snapshot that needs it
    for (size_t i = 0; i < live_.size();) {
        const std::shared_ptr<SnapshotData> d = live_[i].lock();
        if (!d) {
            live_.erase(live_.begin() + std::ptrdiff_t(i));
            continue;
        }
        if (!d->tiles.count(t)) {
            if (tile.isNull()) tile = image_->copy(TileRect(t, image_->width(), image_->height()));
            d->tiles.emplace(t, tile);
        }
        ++i;
    }
}

void SnapshotGuard::BeforeWrite(const QRect& r) {
    if (live_.empty()) return;
    const QRect in = r.intersected(image_->rect());
    if (in.isEmpty()) return;
    for (int row = in.top() >> kTileShift; row <= in.bottom() >> kTileShift; ++row)
        for (int col = in.left() >> kTileShift; col <= in.right() >> kTileShift; ++col) {
            const size_t t = size_t(row) * size_t(columns_) + size_t(col);
            if (savedIn_[t] != epoch_) SaveTile(t);
        }
}

void SnapshotGuard::Detach() {
    for (const auto& w : live_) {
        if (const std::shared_ptr<SnapshotData> d = w.lock()) {
            d->owner = nullptr;
            d->base = *image_;
        }
    }
    live_.clear();
}

QRect SnapshotGuard::Restore(const Snapshot& s) {
    if (s.IsEmpty()) throw Error(QStringLiteral("元に戻す画像がありません"));
    const std::shared_ptr<SnapshotData> d = s.d_;
    if (d->owner == this) {
        // Only the tiles changed since the snapshot differ from it.
        QRect changed;
        for (const auto& [t, tile] : d->tiles) {
            const QRect r = TileRect(t, image_->width(), image_->height());
            BeforeWrite(r);  // other snapshots may still read this tile here
            PaintTile(*image_, r, tile);
            changed = changed.united(r);
        }
        // The image is the snapshot's picture again: from now on its tiles
        // are saved afresh.
        d->tiles.clear();
        NewEpoch();
        return changed;
    }
    QImage picture;
    if (d->owner) {
        // A snapshot of another bitmap: a copy of its picture.
        picture = s.ToImage();
    } else {
        // The old picture itself becomes the image again: it is copied only
        // if something else still shares it.
        picture = std::move(d->base);
        d->base = QImage();
        PaintTiles(picture, *d);
    }
    Detach();
    *image_ = std::move(picture);
    if (!d->owner) {
        d->tiles.clear();
        Register(d);
    }
    return image_->rect();
}

}  // namespace platform
