#include "editor/window/SurfaceView.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>
#include <cstdlib>

#include "editor/window/Controls.h"
#include "editor/window/Surface.h"

namespace {

// One step of the scroll bars' arrows, in pixels; the wheel moves as many
// steps per notch as the desktop's wheel setting says lines.
constexpr int kScrollStep = 40;
// How often a drag beyond the view's edge scrolls it.
constexpr int kAutoScrollMs = 30;
// The steps of that scrolling: the farther past the edge, the faster.
constexpr int kAutoScrollMin = 4;
constexpr int kAutoScrollMax = 60;

}  // namespace

TSurfaceView::TSurfaceView(TImage* surface, const QRect& area)
    : QScrollArea(surface->parentWidget()), surface_(surface), sheet_(new TPanel), autoScroll_(new QTimer(this)) {
    setObjectName(QStringLiteral("Scroll_Image"));
    setAccessibleName(QStringLiteral("描画面の表示範囲"));
    setGeometry(area);
    setFrameShape(QFrame::NoFrame);
    // Not a Tab stop: the keyboard reaches the surface only by a press on it.
    setFocusPolicy(Qt::NoFocus);
    setWidgetResizable(false);
    // The panel's colour shows around a picture smaller than the view.
    viewport()->setAutoFillBackground(false);
    // Moves over the view beside the picture go on to the panel, which hands
    // those that belong to the surface's last pixels to it (see TPanel).
    setMouseTracking(true);
    viewport()->setMouseTracking(true);

    sheet_->setObjectName(QStringLiteral("Sheet_Image"));
    sheet_->setFrameStyle(QFrame::NoFrame);
    const QPoint at = surface->pos();
    surface->setParent(sheet_);
    surface->move(at);
    surface->show();
    setWidget(sheet_);

    const struct {
        QScrollBar* bar;
        const char16_t* name;
    } bars[] = {{horizontalScrollBar(), u"左右のスクロール"}, {verticalScrollBar(), u"上下のスクロール"}};
    for (const auto& b : bars) {
        // The bars look as everywhere else, not in the panel's green.
        b.bar->setPalette(QApplication::palette(b.bar));
        b.bar->setSingleStep(kScrollStep);
        b.bar->setAccessibleName(QString::fromUtf16(b.name));
    }
    surface->installEventFilter(this);
    FitSheet();
    connect(surface, &TImage::pictureReplaced, this, &TSurfaceView::ScrollHome);

    autoScroll_->setInterval(kAutoScrollMs);
    connect(autoScroll_, &QTimer::timeout, this, [this]() {
        if (!AutoScroll()) autoScroll_->stop();
    });
}

QPoint TSurfaceView::Offset() const { return {horizontalScrollBar()->value(), verticalScrollBar()->value()}; }

void TSurfaceView::ScrollTo(QPoint offset) {
    horizontalScrollBar()->setValue(offset.x());
    verticalScrollBar()->setValue(offset.y());
}

QRect TSurfaceView::SeenRect() const { return QRect(sheet_->mapFrom(viewport(), QPoint(0, 0)), viewport()->size()); }

int TSurfaceView::WheelStep() { return QApplication::wheelScrollLines() * kScrollStep; }

int TSurfaceView::AutoScrollStep(int beyond) {
    if (beyond == 0) return 0;
    const int step = std::clamp(kAutoScrollMin + std::abs(beyond) / 2, kAutoScrollMin, kAutoScrollMax);
    return beyond < 0 ? -step : step;
}

void TSurfaceView::FitSheet() {
    // The surface's place and size: the sheet stands for the panel.
    const QRect g = surface_->geometry();
    sheet_->resize(std::max(1, g.x() + g.width()), std::max(1, g.y() + g.height()));
}

void TSurfaceView::wheelEvent(QWheelEvent* e) {
    const QPoint delta = e->angleDelta();
    // Shift turns the wheel's up and down into left and right; a wheel that
    // tilts sideways scrolls sideways by itself.
    const bool sideways = (e->modifiers() & Qt::ShiftModifier) || (delta.y() == 0 && delta.x() != 0);
    const int notches = delta.y() != 0 ? delta.y() : delta.x();
    QScrollBar* bar = sideways ? horizontalScrollBar() : verticalScrollBar();
    bar->setValue(bar->value() - notches * WheelStep() / 120);
    e->accept();
}

bool TSurfaceView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == surface_) {
        switch (event->type()) {
            case QEvent::Resize:
            case QEvent::Move: FitSheet(); break;
            case QEvent::MouseMove:
                // A drag that leaves the view scrolls it while the pointer
                // stays out there.
                if (surface_->Dragging() && !autoScroll_->isActive() &&
                    !viewport()->rect().contains(viewport()->mapFromGlobal(QCursor::pos())))
                    autoScroll_->start();
                break;
            default: break;
        }
    }
    return QScrollArea::eventFilter(watched, event);
}

bool TSurfaceView::AutoScroll() {
    if (!surface_->Dragging() || !surface_->isVisible()) return false;
    const QPoint global = QCursor::pos();
    const QPoint p = viewport()->mapFromGlobal(global);
    const QRect r = viewport()->rect();
    const int beyondX = p.x() < r.left() ? p.x() - r.left() : p.x() > r.right() ? p.x() - r.right() : 0;
    const int beyondY = p.y() < r.top() ? p.y() - r.top() : p.y() > r.bottom() ? p.y() - r.bottom() : 0;
    const QPoint before = Offset();
    ScrollTo(before + QPoint(AutoScrollStep(beyondX), AutoScrollStep(beyondY)));
    if (Offset() == before) return false;
    // The drag goes on to where the pointer now lies over the picture.
    const QPointF local = surface_->mapFromGlobal(QPointF(global));
    const QPointF scene = surface_->window()->mapFromGlobal(QPointF(global));
    QMouseEvent move(QEvent::MouseMove, local, scene, QPointF(global), Qt::NoButton, Qt::LeftButton,
                     QApplication::keyboardModifiers());
    QApplication::sendEvent(surface_, &move);
    return true;
}
