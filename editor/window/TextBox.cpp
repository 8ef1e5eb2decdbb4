// The text boxes of the rig and map text tools: a borderless edit placed on
// the surface's sheet (the surface panel as it lies under the scrolled view)
// just above the press point, hidden (zero size) otherwise.
#include <QLineEdit>
#include <algorithm>

#include "editor/Main.h"
#include "editor/window/Controls.h"
#include "editor/window/Cursors.h"
#include "editor/window/SurfaceView.h"

void TForm_Main::OpenTextBox(QLineEdit* box, int X, int Y) {
    // On the sheet the box moves with the picture when the view scrolls.
    QWidget* sheet = Scroll_Image->Sheet();
    if (box->parentWidget() != sheet) box->setParent(sheet);
    // Sheet coordinates (the panel's, unscrolled): the box's left edge lines
    // up with the press point, its top edge lies about 10 pixels above it.
    // Near an edge it is moved in, to lie whole on the part of the surface
    // that can be seen (inside the view, which the palette does not cover):
    // what is typed stays in view, and the text is drawn where it was seen
    // (the drag's anchor moves with the box).
    QRect r(X + 6, Y - 4, 150, 15);
    const QRect seen = Image1->geometry() & Scroll_Image->SeenRect();
    if (!seen.isEmpty()) {
        r.moveRight(std::min(r.right(), seen.right()));
        r.moveLeft(std::max(r.left(), seen.left()));
        r.moveBottom(std::min(r.bottom(), seen.bottom()));
        r.moveTop(std::max(r.top(), seen.top()));
    }
    box->setGeometry(r);
    FDrag.Anchor = {FDrag.Anchor.X + r.left() - (X + 6), FDrag.Anchor.Y + r.top() - (Y - 4)};
    QFont f = box->font();
    f.setPointSize(9);
    box->setFont(f);
    box->setText(QString());
    box->setCursor(Qt::IBeamCursor);
    QPalette p = box->palette();
    p.setColor(QPalette::Base, ToQColor(platform::colors::MoneyGreen));
    box->setPalette(p);
    // Japanese input through the input method while the box has focus.
    box->setAttribute(Qt::WA_InputMethodEnabled, true);
    box->show();
    box->raise();
    box->setFocus();
}

void TForm_Main::CloseTextBox(QLineEdit* box) {
    box->setText(QString());
    box->lower();
    box->setGeometry(0, 0, 0, 0);
    // The hidden box gives up the keyboard, so nothing typed later lands in it
    // unseen.
    box->clearFocus();
    // Hidden, not only of no size: assistive technology does not announce it.
    box->hide();
    (box == Edit_X ? S_Btn_Default : S2_Btn0)->SetDown();
    editor::Screen::SetCursor(editor::crDefault);
}

void TForm_Main::CancelTextBox(QLineEdit* box) {
    if (box->isHidden()) return;  // not open
    CloseTextBox(box);
    Image1->setFocus(Qt::OtherFocusReason);
}

void TForm_Main::CommitOpenText() {
    for (QLineEdit* box : {Edit_X, Edit_Y}) {
        // Open: shown and of some size (a closed box has neither).
        if (box->isHidden() || box->size().isEmpty()) continue;
        QChar enter(13);
        if (box == Edit_X)
            Edit_XKeyPress(enter);
        else
            Edit_YKeyPress(enter);
        Image1->Flush();
    }
}
