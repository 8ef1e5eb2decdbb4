#pragma once
// The drawing surface of the editor window.

#include <QPoint>
#include <QPointF>
#include <QSize>
#include <QString>
#include <QWidget>
#include <memory>

#include "platform/imaging/Bitmap.h"
#include "platform/imaging/Types.h"

class QMouseEvent;

// The drawing surface: shows its bitmap at natural size from its top-left
// corner. With automatic sizing on, the control takes the size of its
// picture. Pointer presses, moves and releases over its pixels are told by
// the three signals; only the left button keeps the pointer captured when it
// leaves the surface.
class TImage : public QWidget {
    Q_OBJECT
public:
    // The size of the blank picture the surface starts with.
    static constexpr QSize kBlankSize{500, 500};

    explicit TImage(QWidget* parent = nullptr);

    platform::Bitmap& Picture() { return *bitmap_; }
    platform::Canvas& Canvas() { return bitmap_->GetCanvas(); }
    // The surface's picture becomes a new bitmap holding `image` (fresh canvas).
    void SetPicture(const QImage& image);
    // Keeps the bitmap object and its canvas; takes size and pixels.
    void AssignKeepCanvas(const QImage& image);
    // The picture becomes that of an undo snapshot, with a fresh canvas;
    // only what differs is copied and repainted.
    void RestoreSnapshot(const platform::Snapshot& snapshot);

    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool on);

    // Repaints what the canvas changed since the last call.
    void Flush();

    // Whether the picture has been drawn on (or put back by an undo) since
    // it came in whole (start, clear, mode switch, load, paste) or was last
    // marked saved (a save to a file, a copy to the clipboard).
    bool Changed() const { return changed_; }
    void MarkSaved() { changed_ = false; }

    // A drag with the left button is in progress: the surface has the
    // pointer captured.
    bool Dragging() const { return leftCaptured_; }

    // The chosen tool's name, told to assistive technology with the
    // picture's size (empty: no tool).
    void SetToolName(const QString& tool);
    const QString& ToolName() const { return toolName_; }

    // The exact position of a pointer event in its window's coordinates,
    // in device-independent pixels kept as a fraction. `receiver` is the
    // widget the event was given to.
    static QPointF WindowPosition(const QMouseEvent* e, const QWidget* receiver);
    // The pixel holding the exact position `pos`, of any widget: the floor
    // of the position, never rounded, so that every part of an enlarged
    // pixel belongs to that pixel.
    static QPoint PixelUnder(const QPointF& pos);
    // The surface pixel under a pointer at window position `windowPos`
    // (PixelUnder in the surface's own coordinates).
    QPoint PixelAt(const QPointF& windowPos) const;
    // The surface pixel under the screen cursor, read now. The cursor is only
    // known in whole device-independent pixels; while it stands where the
    // latest press was (NotePress), that press's exact position is used.
    platform::TPoint ScreenCursorPixel() const;
    // Records the exact position of a press given to `receiver`: the surface,
    // the panel around it or the window's own background.
    void NotePress(const QMouseEvent* e, const QWidget* receiver);

    // A pointer event given to `receiver`, a widget other than the surface:
    // handled as the surface's own when it falls on the surface's pixels by
    // the exact position, or belongs to a drag the surface has captured.
    bool TakeEvent(QMouseEvent* e, const QWidget* receiver);

signals:
    // A button pressed, the pointer moved, a button let go, at the surface
    // pixel (x, y); after each, what the handlers drew is repainted.
    void mousePressed(Qt::MouseButton button, int x, int y);
    void mouseMoved(int x, int y);
    void mouseReleased(Qt::MouseButton button, int x, int y);
    // The picture was replaced as a whole: set, pasted over or put back by
    // an undo.
    void pictureReplaced();

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    void PictureChanged();
    // The accessible description: the picture's size and the chosen tool.
    void Describe();
    void NotePressAt(const QMouseEvent* e, const QPointF& windowPos);
    // The surface's handling of a press, move or release over its pixel `p`
    // (a press at window position `windowPos`).
    void Press(QMouseEvent* e, const QPointF& windowPos, QPoint p);
    void Move(QPoint p);
    void Release(QMouseEvent* e, QPoint p);
    std::unique_ptr<platform::Bitmap> bitmap_;
    bool autoSize_ = false;
    bool leftCaptured_ = false;
    bool pressNoted_ = false;
    bool changed_ = false;
    QPointF pressGlobal_;
    QPointF pressWindowPos_;
    QString toolName_;
};
