#include "editor/window/Surface.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>
#include <mutex>

namespace {

// The surface is a picture to assistive technology, not a bare container.
QAccessibleInterface* SurfaceAccessible(const QString& key, QObject* object) {
    if (key == QLatin1String("TImage") && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Canvas);
    return nullptr;
}

void InstallSurfaceAccessible() {
    static std::once_flag once;
    std::call_once(once, []() { QAccessible::installFactory(SurfaceAccessible); });
}

}  // namespace

TImage::TImage(QWidget* parent)
    : QWidget(parent), bitmap_(std::make_unique<platform::Bitmap>(kBlankSize.width(), kBlankSize.height())) {
    InstallSurfaceAccessible();
    setAttribute(Qt::WA_StaticContents);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    // A press here takes the keyboard from the last push button, so that a
    // Return or Space after drawing presses nothing; Tab passes it by.
    setFocusPolicy(Qt::ClickFocus);
    Describe();
}

void TImage::SetToolName(const QString& tool) {
    toolName_ = tool;
    Describe();
}

void TImage::Describe() {
    const QString tool = toolName_.isEmpty() ? QStringLiteral("道具なし") : QStringLiteral("道具：") + toolName_;
    const QString text =
        QStringLiteral("絵の大きさ %1 × %2、%3").arg(bitmap_->Width()).arg(bitmap_->Height()).arg(tool);
    if (text == accessibleDescription()) return;
    setAccessibleDescription(text);
}

void TImage::SetPicture(const QImage& image) {
    bitmap_ = std::make_unique<platform::Bitmap>(image);
    // A picture that comes in whole is kept elsewhere (a file, the
    // clipboard) or is blank: nothing of it is lost yet.
    changed_ = false;
    PictureChanged();
    emit pictureReplaced();
}

void TImage::AssignKeepCanvas(const QImage& image) {
    bitmap_->AssignKeepCanvas(image);
    changed_ = false;
    PictureChanged();
    emit pictureReplaced();
}

void TImage::RestoreSnapshot(const platform::Snapshot& snapshot) {
    const QSize before(bitmap_->Width(), bitmap_->Height());
    const QRect changed = bitmap_->RestoreSnapshot(snapshot);
    if (QSize(bitmap_->Width(), bitmap_->Height()) != before) {
        changed_ = true;
        PictureChanged();
    } else if (!changed.isEmpty()) {
        changed_ = true;
        update(changed);
    }
    emit pictureReplaced();
}

void TImage::SetAutoSize(bool on) {
    autoSize_ = on;
    PictureChanged();
}

void TImage::PictureChanged() {
    if (autoSize_) resize(bitmap_->Width(), bitmap_->Height());
    Describe();
    bitmap_->GetCanvas().TakeDirtyRect();
    update();
}

void TImage::Flush() {
    const QRect r = bitmap_->GetCanvas().TakeDirtyRect();
    if (r.isEmpty()) return;
    changed_ = true;
    update(r);
}

void TImage::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    const QRect r = e->rect();
    const QImage& img = bitmap_->Image();
    // The picture from the top-left corner at natural size; whatever the
    // picture does not cover shows the panel's colour.
    const QRect picture = r.intersected(img.rect());
    if (!picture.isEmpty()) p.drawImage(picture.topLeft(), img, picture);
    const QRegion rest = QRegion(r).subtracted(QRegion(img.rect()));
    for (const QRect& part : rest) p.fillRect(part, palette().color(QPalette::Window));
}

QPointF TImage::WindowPosition(const QMouseEvent* e, const QWidget* receiver) {
    // The scene position is the window-level position, kept as a fraction
    // of a device-independent pixel. An event sent straight to a widget
    // (not through its window) carries the widget's own position there
    // instead: then the event's position is all there is.
    const QPointF offset = receiver->mapTo(receiver->window(), QPointF(0, 0));
    const QPointF fromScene = e->scenePosition() - offset;
    if (std::abs(fromScene.x() - e->position().x()) <= 1 && std::abs(fromScene.y() - e->position().y()) <= 1)
        return e->scenePosition();
    return e->position() + offset;
}

QPoint TImage::PixelUnder(const QPointF& pos) {
    // A hair of tolerance: positions are whole device pixels divided by the
    // scale factor, and a subtraction may land a rounding error below the
    // pixel's edge.
    constexpr double kEdge = 1e-6;
    return QPoint(static_cast<int>(std::floor(pos.x() + kEdge)), static_cast<int>(std::floor(pos.y() + kEdge)));
}

QPoint TImage::PixelAt(const QPointF& windowPos) const {
    return PixelUnder(windowPos - mapTo(window(), QPointF(0, 0)));
}

void TImage::NotePress(const QMouseEvent* e, const QWidget* receiver) { NotePressAt(e, WindowPosition(e, receiver)); }

void TImage::NotePressAt(const QMouseEvent* e, const QPointF& windowPos) {
    pressNoted_ = true;
    pressGlobal_ = e->globalPosition();
    pressWindowPos_ = windowPos;
}

platform::TPoint TImage::ScreenCursorPixel() const {
    const QPoint cursor = QCursor::pos();
    const QPoint p =
        pressNoted_ && cursor == pressGlobal_.toPoint() ? PixelAt(pressWindowPos_) : cursor - mapToGlobal(QPoint(0, 0));
    return {p.x(), p.y()};
}

bool TImage::TakeEvent(QMouseEvent* e, const QWidget* receiver) {
    if (!isVisible()) return false;
    const QPointF windowPos = WindowPosition(e, receiver);
    const QPoint p = PixelAt(windowPos);
    const bool onSurface = rect().contains(p);
    switch (e->type()) {
        case QEvent::MouseButtonPress:
            if (!onSurface) return false;
            Press(e, windowPos, p);
            return true;
        case QEvent::MouseMove:
            if (!onSurface && !leftCaptured_) return false;
            Move(p);
            return true;
        case QEvent::MouseButtonRelease:
            if (!onSurface && !(leftCaptured_ && e->button() == Qt::LeftButton)) return false;
            Release(e, p);
            return true;
        default: return false;
    }
}

// Qt gives a child widget a position already rounded to whole
// device-independent pixels; the surface works from the window-level
// position instead.
void TImage::mousePressEvent(QMouseEvent* e) {
    const QPointF windowPos = WindowPosition(e, this);
    const QPoint p = PixelAt(windowPos);
    // The press may have come here only by rounding: it belongs to the
    // panel around the surface.
    if (!rect().contains(p)) return;
    Press(e, windowPos, p);
}

void TImage::mouseMoveEvent(QMouseEvent* e) { Move(PixelAt(WindowPosition(e, this))); }

void TImage::mouseReleaseEvent(QMouseEvent* e) { Release(e, PixelAt(WindowPosition(e, this))); }

void TImage::Press(QMouseEvent* e, const QPointF& windowPos, QPoint p) {
    if (e->button() == Qt::LeftButton) leftCaptured_ = true;
    // Also for presses handed over by the panel around the surface; before
    // the handler, which may give the focus on to a text box it opens.
    setFocus(Qt::MouseFocusReason);
    NotePressAt(e, windowPos);
    emit mousePressed(e->button(), p.x(), p.y());
    Flush();
}

void TImage::Move(QPoint p) {
    // Only the left button keeps the pointer captured: a drag with another
    // button is not followed outside the surface.
    if (!leftCaptured_ && !rect().contains(p)) return;
    emit mouseMoved(p.x(), p.y());
    Flush();
}

void TImage::Release(QMouseEvent* e, QPoint p) {
    const bool wasLeft = e->button() == Qt::LeftButton;
    const bool captured = wasLeft && leftCaptured_;
    if (wasLeft) leftCaptured_ = false;
    if (!captured && !rect().contains(p)) return;
    emit mouseReleased(e->button(), p.x(), p.y());
    Flush();
}
