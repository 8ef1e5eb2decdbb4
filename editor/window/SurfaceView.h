#pragma once
// The view of the drawing surface: the part of the surface panel that no
// palette covers, with scroll bars inside it while the picture is larger
// than that part.

#include <QPoint>
#include <QRect>
#include <QScrollArea>

class QTimer;
class TImage;
class TPanel;

// The surface lies on a sheet that stands for the surface panel as it was
// without scrolling: the surface keeps its place on the sheet (6, 6 or 6, 7),
// and the text boxes are placed on the sheet too, so that they move with the
// picture. The sheet is as large as the surface's place and size; a picture
// that fits shows no scroll bars and lies where the panel would show it.
//
// The wheel scrolls up and down, Shift+wheel left and right. A drag that
// leaves the view scrolls it towards the pointer and goes on there. A new
// picture (load, paste, undo, clear, mode switch) is shown from its top-left
// corner.
class TSurfaceView : public QScrollArea {
    Q_OBJECT
public:
    // Moves `surface` from the panel it lies on onto the view's sheet, the
    // view taking `area` of that panel.
    TSurfaceView(TImage* surface, const QRect& area);

    TPanel* Sheet() const { return sheet_; }
    // How far the sheet is scrolled.
    QPoint Offset() const;
    void ScrollTo(QPoint offset);
    void ScrollHome() { ScrollTo({0, 0}); }
    // The part of the sheet in view, in sheet coordinates.
    QRect SeenRect() const;

    // Pixels one notch of the wheel scrolls.
    static int WheelStep();
    // Pixels one step of the scrolling of a drag beyond the view's edge
    // scrolls, for a pointer `beyond` pixels past the edge (negative:
    // before the start edge; 0: inside).
    static int AutoScrollStep(int beyond);

protected:
    void wheelEvent(QWheelEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FitSheet();
    // Scrolls a drag whose pointer lies beyond the view; false when there is
    // nothing to scroll.
    bool AutoScroll();
    TImage* surface_;
    TPanel* sheet_;
    QTimer* autoScroll_;
};
