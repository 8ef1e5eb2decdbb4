#pragma once
// The editor's controls: panels, speed buttons, radio groups, the colour box
// and the up-down arrows (the drawing surface has Surface.h).

#include <QColor>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QToolButton>
#include <QWidget>
#include <functional>
#include <vector>

#include "platform/imaging/Types.h"

class QRadioButton;
class QLineEdit;

// A colour as Qt's palettes and painters take it.
inline QColor ToQColor(platform::Color c) { return QColor(c.r, c.g, c.b); }

// A panel: a frame that tells of pointer moves over its bare background (not
// over its child controls).
//
// Under a scale factor Qt picks the receiving widget by the pointer position
// rounded to whole device-independent pixels, so the right or bottom half of
// a drawing surface's last pixel arrives here: the panel hands such events
// on to the surface (see TImage::TakeEvent).
class TPanel : public QFrame {
    Q_OBJECT
public:
    explicit TPanel(QWidget* parent = nullptr);

signals:
    void mouseMoved(int x, int y);

protected:
    void mouseMoveEvent(QMouseEvent* e) override;
    // A press on the panel belongs to the panel: it does not travel on to
    // the window (whose own presses go to the drawing surface).
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    bool HandOnToSurface(QMouseEvent* e);
};

// A push button that stays down; exclusive within its button group. Its Tag
// is the tool code.
//
// The keyboard: the buttons of a group are one Tab stop (the one with the
// focus, else the one down); the arrow keys move the focus to the
// neighbouring button of the group (NeighbourButton); Space and Return click
// the focused button, as the mouse does. A click with the mouse takes no
// focus. The focused button shows a focus frame.
class TSpeedButton : public QToolButton {
    Q_OBJECT
    Q_PROPERTY(int Tag READ Tag WRITE setTag)
    Q_PROPERTY(QString hint READ Hint WRITE setHint)
public:
    explicit TSpeedButton(QWidget* parent = nullptr);
    int Tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    QString Hint() const { return hint_; }
    void setHint(const QString& hint);
    // Hints are shown per button; a button may carry one without showing it.
    void SetShowHint(bool show);
    // Shows the button pressed without running its click handler.
    void SetDown() { setChecked(true); }
    // The glyph, drawn centred; an empty pixmap removes it.
    void SetGlyph(const QPixmap& glyph);
    const QPixmap& Glyph() const { return glyph_; }

    // Whether the button's tool is still the chosen one; assistive
    // technology hears a down button as checked only then. Unset: always.
    std::function<bool()> IsChosen;

    // Makes the group's Tab stop the focused button, else the one down.
    void UpdateGroupTabStop();
    // The buttons of this button's group that the user can reach now
    // (shown and enabled); the button alone when it has no group.
    std::vector<TSpeedButton*> Reachable() const;

protected:
    void paintEvent(QPaintEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    int tag_ = 0;
    QString hint_;
    bool showHint_ = true;
    QPixmap glyph_;
};

// The button that an arrow key (`key`: Qt::Key_Left, _Right, _Up or _Down)
// moves the focus to from `from`, among `buttons` (siblings on one panel),
// by their places on the panel; nullptr at the palette's edge. Left and
// right go to the nearest button of the same row; up and down to the
// nearest row above or below, to the button that spans the middle of
// `from` (else the one whose middle is nearest), the one whose left edge is
// nearest the left edge of `from` when two do.
TSpeedButton* NeighbourButton(const std::vector<TSpeedButton*>& buttons, const TSpeedButton* from, int key);

// A group box with a column layout of radio buttons. Choosing an item (by the
// user, or by setting ItemIndex from code to another value) emits
// itemIndexChanged.
// The group is one Tab stop (its chosen item, or the first when none is); the
// arrow keys choose the previous or next item.
class TRadioGroup : public QGroupBox {
    Q_OBJECT
    Q_PROPERTY(QStringList items READ Items WRITE setItems)
    Q_PROPERTY(int columns READ Columns WRITE setColumns)
    Q_PROPERTY(int ItemIndex READ ItemIndex WRITE setItemIndex)
public:
    explicit TRadioGroup(QWidget* parent = nullptr);
    QStringList Items() const { return items_; }
    void setItems(const QStringList& items);
    int Columns() const { return columns_; }
    void setColumns(int columns);
    int ItemIndex() const { return index_; }
    void setItemIndex(int index);
    QRadioButton* Button(int index) const;

signals:
    void itemIndexChanged(int index);

protected:
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Rebuild();
    void Arrange();
    void UpdateTabStop();
    QStringList items_;
    int columns_ = 1;
    int index_ = -1;
    std::vector<QRadioButton*> buttons_;
};

// The colour drop-down: twenty named colours with swatches.
class TColorBox : public QComboBox {
    Q_OBJECT
public:
    static constexpr int kItemHeight = 16;
    explicit TColorBox(QWidget* parent = nullptr);
    platform::Color Selected() const;
    bool SelectColor(platform::Color c);
    static int ColorCount();
    static platform::Color ColorAt(int index);
};

// Up and down arrows that step the number in an associated read-only edit.
// The Up and Down keys in the edit step it as the arrows do.
class TUpDown : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int Min READ Min WRITE setMin)
    Q_PROPERTY(int Max READ Max WRITE setMax)
    Q_PROPERTY(int Increment READ Increment WRITE setIncrement)
    Q_PROPERTY(int Position READ Position WRITE setPosition)
public:
    explicit TUpDown(QWidget* parent = nullptr);
    void SetAssociate(QLineEdit* edit);
    int Min() const { return min_; }
    void setMin(int v) { min_ = v; }
    int Max() const { return max_; }
    void setMax(int v) { max_ = v; }
    int Increment() const { return inc_; }
    void setIncrement(int v) { inc_ = v; }
    int Position() const { return pos_; }
    void setPosition(int v);
    void StepUp() { setPosition(pos_ + inc_); }
    void StepDown() { setPosition(pos_ - inc_); }
    QToolButton* UpButton() const { return up_; }
    QToolButton* DownButton() const { return down_; }

protected:
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int min_ = 0, max_ = 100, inc_ = 1, pos_ = 0;
    QLineEdit* edit_ = nullptr;
    QToolButton* up_;
    QToolButton* down_;
};
