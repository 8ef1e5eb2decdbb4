/*
 * Provides the window's own controls: a panel that passes pointer events to a surface inside it; a
 * checkable speed button with a glyph, a hint and arrow-key moves within its button group; a radio
 * group built from a list of items laid out in columns; a combo of fixed named colours; and an
 * up-down pair that steps a clamped number shown in a line edit. The first speed button, radio
 * group or colour box constructed installs an accessibility factory, once. That factory presents
 * speed buttons and radio group items as radio buttons, and the colour box with the chosen
 * colour's spoken name.
 */
#include "editor/window/Controls.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QButtonGroup>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QPen>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QStyledItemDelegate>
#include <algorithm>
#include <cmath>
#include <mutex>
#include <optional>
#include <tuple>

#include "editor/window/Surface.h"

// ------------------------------------------------- assistive technology

namespace {

// A speed button and an item of a radio group are one choice among several:
// a radio button to assistive technology. A speed button is checked while it
// is down and its tool is still the chosen one (a part stamp drops its tool
// at the press, though its button stays down).
class ChoiceAccessible : public QAccessibleWidget {
public:
    explicit ChoiceAccessible(QAbstractButton* b) : QAccessibleWidget(b, QAccessible::RadioButton) {}
    QAbstractButton* button() const { return static_cast<QAbstractButton*>(widget()); }
    TSpeedButton* speedButton() const { return qobject_cast<TSpeedButton*>(widget()); }
    QString text(QAccessible::Text t) const override {
        // With no accessible name set, a speed button is read by its hint, and any other button by
        // its caption with every '&' removed, e.g. "&Clear" is read as "Clear".
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return speedButton() ? speedButton()->Hint() : QString(button()->text()).remove(QLatin1Char('&'));
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override {
        QAccessible::State st = QAccessibleWidget::state();
        st.checkable = true;
        const TSpeedButton* speed = speedButton();
        // Checked needs the button to be checked. For a speed button with an IsChosen callback,
        // the callback must also return true. Radio items and speed buttons without a callback go
        // by isChecked alone.
        st.checked = button()->isChecked() && (!speed || !speed->IsChosen || speed->IsChosen());
        return st;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& action) override {
        // Pressing does nothing on a disabled button; otherwise it clicks, as a mouse press would.
        if (action == pressAction() && button()->isEnabled()) button()->click();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
};

// The colour list is named with the chosen colour in Japanese: the list
// shows the colours' program names ("clBlack"), which a reader would spell.
class ColorBoxAccessible : public QAccessibleWidget {
public:
    explicit ColorBoxAccessible(TColorBox* box) : QAccessibleWidget(box, QAccessible::ComboBox) {}
    TColorBox* box() const { return static_cast<TColorBox*>(widget()); }
    QString text(QAccessible::Text t) const override {
        // The value is the current item's spoken name, e.g. "黒" for item 0. A named box joins its
        // name and that value with an ideographic space (U+3000).
        const QString colour = box()->currentData(Qt::AccessibleTextRole).toString();
        if (t == QAccessible::Value) return colour;
        if (t == QAccessible::Name)
            return widget()->accessibleName().isEmpty() ? colour : widget()->accessibleName() + QChar(0x3000) + colour;
        return QAccessibleWidget::text(t);
    }
    // The drop-down list, whose items carry the Japanese names.
    int childCount() const override { return 1; }
    QAccessibleInterface* child(int index) const override {
        // The only child, index 0, is the drop-down view. Any other index gives nullptr.
        return index == 0 ? QAccessible::queryAccessibleInterface(box()->view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child && child->object() == box()->view() ? 0 : -1;
    }
    QAccessible::State state() const override {
        QAccessible::State st = QAccessibleWidget::state();
        st.expandable = true;
        // Expanded exactly while the drop-down view is visible.
        st.expanded = box()->view()->isVisible();
        return st;
    }
    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }
    void doAction(const QString& action) override {
        // Both the show-menu action and the press action open the drop-down, and only while the
        // box is enabled.
        if ((action == showMenuAction() || action == pressAction()) && box()->isEnabled()) box()->showPopup();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
};

// Qt asks by class name. Speed buttons and colour boxes are matched by name after the widget
// check. Radio buttons are matched only when their parent is a TRadioGroup. Every other key gives
// nullptr, so Qt uses its own interface.
QAccessibleInterface* ControlAccessible(const QString& key, QObject* object) {
    if (key == QLatin1String("TSpeedButton") && object && object->isWidgetType())
        return new ChoiceAccessible(static_cast<TSpeedButton*>(object));
    if (key == QLatin1String("QRadioButton") && object && qobject_cast<TRadioGroup*>(object->parent()))
        return new ChoiceAccessible(static_cast<QRadioButton*>(object));
    if (key == QLatin1String("TColorBox") && object && object->isWidgetType())
        return new ColorBoxAccessible(static_cast<TColorBox*>(object));
    return nullptr;
}

void InstallAccessibleFactory() {
    static std::once_flag once;
    // call_once keeps the factory installed at most once, however many controls are constructed.
    std::call_once(once, []() { QAccessible::installFactory(ControlAccessible); });
}

}  // namespace

// ---------------------------------------------------------------- TPanel

TPanel::TPanel(QWidget* parent) : QFrame(parent) {
    // Mouse tracking lets moves without a held button reach mouseMoveEvent, which the
    // bare-background signal needs.
    setMouseTracking(true);
    setAutoFillBackground(true);
}

bool TPanel::HandOnToSurface(QMouseEvent* e) {
    // The surface may lie deeper, in a scrolled view on the panel.
    for (TImage* surface : findChildren<TImage*>())
        if (surface->TakeEvent(e, this)) return true;
    return false;
}

void TPanel::mouseMoveEvent(QMouseEvent* e) {
    if (HandOnToSurface(e)) return;
    // Moves that reach the panel from a child that ignored them do not count:
    // only the bare background reacts.
    const QPoint p = e->position().toPoint();
    // childAt gives nullptr only over the panel's own background, so moves bubbling up from a
    // child send no signal.
    if (childAt(p) == nullptr) emit mouseMoved(p.x(), p.y());
    QFrame::mouseMoveEvent(e);
}

void TPanel::mousePressEvent(QMouseEvent* e) {
    HandOnToSurface(e);
    // Presses and releases are accepted whether or not a surface took them, so they never reach
    // the panel's parent.
    e->accept();
}

void TPanel::mouseReleaseEvent(QMouseEvent* e) {
    HandOnToSurface(e);
    e->accept();
}

// ---------------------------------------------------------- TSpeedButton

TSpeedButton::TSpeedButton(QWidget* parent) : QToolButton(parent) {
    // Installed here so the factory exists before assistive technology asks about any speed
    // button.
    InstallAccessibleFactory();
    setCheckable(true);
    // Not a stop of its own until it is its group's (UpdateGroupTabStop);
    // never taken by a click.
    setFocusPolicy(Qt::NoFocus);
    setAutoRaise(false);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    connect(this, &QAbstractButton::toggled, this, [this](bool down) {
        // Each button that goes down takes over its group's single tab stop.
        if (down) UpdateGroupTabStop();
    });
}

std::vector<TSpeedButton*> TSpeedButton::Reachable() const {
    std::vector<TSpeedButton*> all;
    // A button outside a group can reach only itself. In a group, hidden and disabled members are
    // left out, so arrow keys skip them.
    if (!group()) {
        all.push_back(const_cast<TSpeedButton*>(this));
        return all;
    }
    for (QAbstractButton* b : group()->buttons()) {
        auto* speed = qobject_cast<TSpeedButton*>(b);
        if (speed && !speed->isHidden() && speed->isEnabled()) all.push_back(speed);
    }
    return all;
}

void TSpeedButton::UpdateGroupTabStop() {
    std::vector<TSpeedButton*> members;
    if (group()) {
        for (QAbstractButton* b : group()->buttons())
            if (auto* speed = qobject_cast<TSpeedButton*>(b)) members.push_back(speed);
    } else {
        members.push_back(this);
    }
    // The tab stop is the focused member if there is one, else a checked member, else the first
    // member. In each loop a later match replaces an earlier one. Exactly one member ends with
    // TabFocus, all the others with NoFocus.
    TSpeedButton* stop = nullptr;
    for (TSpeedButton* b : members)
        if (b->hasFocus()) stop = b;
    if (!stop)
        for (TSpeedButton* b : members)
            if (b->isChecked()) stop = b;
    if (!stop) stop = members.front();
    for (TSpeedButton* b : members) b->setFocusPolicy(b == stop ? Qt::TabFocus : Qt::NoFocus);
}

void TSpeedButton::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down: {
            // Arrow keys move focus only, not the choice. The target becomes a tab stop, and its
            // focusInEvent then makes it the group's only one.
            if (TSpeedButton* to = NeighbourButton(Reachable(), this, e->key())) {
                to->setFocusPolicy(Qt::TabFocus);
                to->setFocus(Qt::TabFocusReason);
            }
            // Arrows are consumed even when there is no neighbour, so QToolButton never handles
            // them.
            e->accept();
            return;
        }
        case Qt::Key_Space:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Select:
            // A press as the mouse gives it, once per stroke of the key.
            if (!e->isAutoRepeat()) click();
            e->accept();
            return;
        default: QToolButton::keyPressEvent(e);
    }
}

void TSpeedButton::focusInEvent(QFocusEvent* e) {
    QToolButton::focusInEvent(e);
    // Focus arriving by mouse or by Tab makes this button the group's tab stop.
    UpdateGroupTabStop();
    update();
}

void TSpeedButton::focusOutEvent(QFocusEvent* e) {
    QToolButton::focusOutEvent(e);
    update();
}

void TSpeedButton::setHint(const QString& hint) {
    hint_ = hint;
    // The hint is kept even while hints are off, so that SetShowHint(true) can restore the
    // tooltip.
    setToolTip(showHint_ ? hint_ : QString());
}

void TSpeedButton::SetShowHint(bool show) {
    showHint_ = show;
    setToolTip(showHint_ ? hint_ : QString());
}

void TSpeedButton::SetGlyph(const QPixmap& glyph) {
    glyph_ = glyph;
    update();
}

void TSpeedButton::paintEvent(QPaintEvent*) {
    QStylePainter p(this);
    QStyleOptionToolButton opt;
    initStyleOption(&opt);
    // Icon and text are cleared so that the style draws only the button face. The glyph, the
    // caption and the focus frame are drawn below by hand.
    opt.icon = QIcon();
    opt.text = QString();
    // The focus frame is drawn below, whatever the style's habit.
    opt.state &= ~QStyle::State_HasFocus;
    p.drawComplexControl(QStyle::CC_ToolButton, opt);
    // A button that is checked or held is drawn one pixel down and to the right, as if pressed in.
    const int shift = isChecked() || isDown() ? 1 : 0;
    if (!glyph_.isNull()) {
        // The glyph is centred, e.g. a 16x16 glyph on a 24x24 button is drawn at (4, 4), or at (5,
        // 5) while down.
        const QPoint at((width() - glyph_.width()) / 2 + shift, (height() - glyph_.height()) / 2 + shift);
        p.drawPixmap(at, glyph_);
    }
    if (!text().isEmpty()) {
        p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
        // A carriage return in the caption starts a second line.
        QString caption = text();
        caption.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        p.drawText(rect().translated(shift, shift), Qt::AlignCenter, caption);
    }
    if (hasFocus()) {
        // A dotted frame inside the edge, as the system draws it on a
        // focused button: plain to see on a button up or down.
        p.setPen(QPen(palette().color(QPalette::ButtonText), 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(rect().adjusted(3, 3, -4, -4));
    }
}

// Finds the button an arrow key moves to among `buttons`. Left and Right go to the nearest button
// in the same row. Up and Down go to the nearest row in that direction, then to the button best
// under the middle of `from`. A null `from`, a key that is not an arrow, or no candidate gives
// nullptr.
TSpeedButton* NeighbourButton(const std::vector<TSpeedButton*>& buttons, const TSpeedButton* from, int key) {
    if (!from) return nullptr;
    const bool across = key == Qt::Key_Left || key == Qt::Key_Right;
    const bool forward = key == Qt::Key_Right || key == Qt::Key_Down;
    if (!across && key != Qt::Key_Up && key != Qt::Key_Down) return nullptr;
    const QRect f = from->geometry();
    // A row: the buttons whose top edges lie within half a button of each
    // other.
    const auto inRow = [](const QRect& r, int top) { return std::abs(r.top() - top) < r.height() / 2; };
    TSpeedButton* best = nullptr;
    if (across) {
        int bestGap = 0;
        for (TSpeedButton* b : buttons) {
            const QRect r = b->geometry();
            if (b == from || !inRow(r, f.top())) continue;
            const int gap = forward ? r.left() - f.left() : f.left() - r.left();
            // Only buttons strictly beyond `from`'s left edge count. The smallest gap wins, and on
            // equal gaps the one earlier in the list stays.
            if (gap > 0 && (!best || gap < bestGap)) {
                best = b;
                bestGap = gap;
            }
        }
        return best;
    }
    // The nearest row in that direction.
    std::optional<int> rowGap;
    int rowTop = 0;
    for (TSpeedButton* b : buttons) {
        const QRect r = b->geometry();
        if (b == from || inRow(r, f.top())) continue;
        const int gap = forward ? r.top() - f.top() : f.top() - r.top();
        if (gap > 0 && (!rowGap || gap < *rowGap)) {
            rowGap = gap;
            // rowTop is the chosen row's top edge. The pass below takes every button whose top
            // lies within half a button of it.
            rowTop = r.top();
        }
    }
    if (!rowGap) return nullptr;
    const int middle = f.left() + f.width() / 2;
    // The button that spans the middle of `from`, else the one whose middle
    // is nearest; between equals, the nearer left edge.
    const auto score = [&](const QRect& r) {
        const bool spans = r.left() <= middle && middle <= r.right();
        const int centre = r.left() + r.width() / 2;
        // Tuples compare in order, e.g. with `from` at x 0, width 24 (middle 12): a button at
        // 10..33 scores (0, 10), and one at 30..53 with centre 42 scores (31, 30), so the spanning
        // one wins.
        return std::make_tuple(spans ? 0 : std::abs(centre - middle) + 1, std::abs(r.left() - f.left()));
    };
    for (TSpeedButton* b : buttons) {
        const QRect r = b->geometry();
        if (b == from || !inRow(r, rowTop)) continue;
        // The comparison is strict, so among equal scores the first in the list wins.
        if (!best || score(r) < score(best->geometry())) best = b;
    }
    return best;
}

// ----------------------------------------------------------- TRadioGroup

TRadioGroup::TRadioGroup(QWidget* parent) : QGroupBox(parent) { InstallAccessibleFactory(); }

void TRadioGroup::setItems(const QStringList& items) {
    items_ = items;
    Rebuild();
}

void TRadioGroup::setColumns(int columns) {
    // Fewer than one column, e.g. 0, becomes 1.
    columns_ = columns < 1 ? 1 : columns;
    Arrange();
}

QRadioButton* TRadioGroup::Button(int index) const {
    if (index < 0 || index >= static_cast<int>(buttons_.size())) return nullptr;
    return buttons_[static_cast<size_t>(index)];
}

void TRadioGroup::setItemIndex(int index) {
    if (items_.isEmpty()) {
        // Chosen before the items are given (a form sets its properties in
        // that order): kept for them.
        index_ = index;
        return;
    }
    // With items present, an index outside -1..count-1 becomes -1, meaning no item chosen. Setting
    // the current index again sends no signal.
    if (index < -1 || index >= static_cast<int>(buttons_.size())) index = -1;
    if (index == index_) return;
    index_ = index;
    for (size_t i = 0; i < buttons_.size(); ++i) {
        // Blocking each button's signals means the change is reported once, by itemIndexChanged,
        // rather than by each button's toggle.
        const QSignalBlocker block(buttons_[i]);
        buttons_[i]->setChecked(static_cast<int>(i) == index_);
    }
    UpdateTabStop();
    emit itemIndexChanged(index_);
}

void TRadioGroup::UpdateTabStop() {
    // Only the chosen item, or the first item when none is chosen, takes Tab. The rest take focus
    // only by click, so Tab enters the group at one place.
    const int stop = index_ >= 0 ? index_ : 0;
    for (size_t i = 0; i < buttons_.size(); ++i)
        buttons_[i]->setFocusPolicy(static_cast<int>(i) == stop ? Qt::StrongFocus : Qt::ClickFocus);
}

bool TRadioGroup::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return QGroupBox::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    int step = 0;
    if (key == Qt::Key_Up || key == Qt::Key_Left) step = -1;
    if (key == Qt::Key_Down || key == Qt::Key_Right) step = 1;
    const int n = static_cast<int>(buttons_.size());
    if (step == 0 || n == 0) return QGroupBox::eventFilter(watched, event);
    int at = 0;
    while (at < n && buttons_[static_cast<size_t>(at)] != watched) ++at;
    if (at == n) return QGroupBox::eventFilter(watched, event);
    // The next item round the group, as on Windows.
    const int to = (at + step + n) % n;
    setItemIndex(to);
    buttons_[static_cast<size_t>(to)]->setFocus(Qt::TabFocusReason);
    return true;
}

void TRadioGroup::Rebuild() {
    for (QRadioButton* b : buttons_) delete b;
    buttons_.clear();
    // The kept index is checked against the new items. An index given before the items (see
    // setItemIndex) is applied here.
    if (index_ < -1 || index_ >= items_.size()) index_ = -1;
    for (int i = 0; i < items_.size(); ++i) {
        auto* b = new QRadioButton(items_[i], this);
        // Exclusivity is kept by setItemIndex, not by Qt. A click on the chosen item, which would
        // uncheck it, checks it again below instead.
        b->setAutoExclusive(false);
        b->setChecked(i == index_);
        connect(b, &QRadioButton::clicked, this, [this, i, b]() {
            if (index_ == i) {
                b->setChecked(true);
                return;
            }
            setItemIndex(i);
        });
        b->installEventFilter(this);
        b->show();
        buttons_.push_back(b);
    }
    UpdateTabStop();
    Arrange();
}

void TRadioGroup::Arrange() {
    if (buttons_.empty()) return;
    // The first row starts below the group's title, one font height plus 2 pixels down.
    const int top = fontMetrics().height() + 2;
    // Items fill columns top to bottom, e.g. 5 items in 2 columns give 3 rows: items 0-2 in column
    // 0, items 3-4 in column 1.
    const int rows = (static_cast<int>(buttons_.size()) + columns_ - 1) / columns_;
    const int available = width() - 8;
    const int rowHeight = rows > 0 ? (height() - top - 4) / rows : 0;
    // Each column as wide as its widest item, the room left shared out
    // after them, so that no caption runs into the next item; equal columns
    // when the captions need more than there is.
    std::vector<int> needed(static_cast<size_t>(columns_), 0);
    for (size_t i = 0; i < buttons_.size(); ++i) {
        int& w = needed[static_cast<size_t>(static_cast<int>(i) / rows)];
        w = std::max(w, buttons_[i]->sizeHint().width());
    }
    int total = 0;
    for (int w : needed) total += w;
    // The room left over is shared equally, e.g. width 208 gives available 200. Needs of 60 and 50
    // give gap 45, so the columns are 105 and 95 wide. A negative gap switches to equal widths of
    // available / columns_.
    const int gap = (available - total) / columns_;
    int x = 6;
    for (int c = 0; c < columns_; ++c) {
        const int colWidth = gap >= 0 ? needed[static_cast<size_t>(c)] + gap : available / columns_;
        for (int r = 0; r < rows; ++r) {
            const size_t i = static_cast<size_t>(c * rows + r);
            // Each button is 2 pixels narrower than its column.
            if (i < buttons_.size()) buttons_[i]->setGeometry(x, top + r * rowHeight, colWidth - 2, rowHeight);
        }
        x += colWidth;
    }
}

void TRadioGroup::resizeEvent(QResizeEvent* e) {
    QGroupBox::resizeEvent(e);
    // Widths and row heights depend on the size, so every resize lays the buttons out again.
    Arrange();
}

void TRadioGroup::changeEvent(QEvent* e) {
    QGroupBox::changeEvent(e);
    // The title height and the captions' widths depend on the font, so a font change lays them out
    // again.
    if (e->type() == QEvent::FontChange) Arrange();
}

// ------------------------------------------------------------- TColorBox

namespace {
struct NamedColor {
    const char* name;        // shown in the list
    const char16_t* spoken;  // the name assistive technology reads
    platform::Color color;
};
// The list's items are in this order, and ColorAt, Selected and SelectColor use an item's index
// directly as an index into this table.
constexpr NamedColor kColors[] = {
    {"clBlack", u"黒", {0, 0, 0}},
    {"clMaroon", u"えび茶", {128, 0, 0}},
    {"clGreen", u"緑", {0, 128, 0}},
    {"clOlive", u"オリーブ", {128, 128, 0}},
    {"clNavy", u"紺", {0, 0, 128}},
    {"clPurple", u"紫", {128, 0, 128}},
    {"clTeal", u"青緑", {0, 128, 128}},
    {"clGray", u"灰色", {128, 128, 128}},
    {"clSilver", u"銀色", {192, 192, 192}},
    {"clRed", u"赤", {255, 0, 0}},
    {"clLime", u"黄緑", {0, 255, 0}},
    {"clYellow", u"黄", {255, 255, 0}},
    {"clBlue", u"青", {0, 0, 255}},
    {"clFuchsia", u"赤紫", {255, 0, 255}},
    {"clAqua", u"水色", {0, 255, 255}},
    {"clWhite", u"白", {255, 255, 255}},
    {"clMoneyGreen", u"薄い緑", platform::colors::MoneyGreen},
    {"clSkyBlue", u"空色", {166, 202, 240}},
    {"clCream", u"クリーム色", {255, 251, 240}},
    {"clMedGray", u"中間の灰色", {160, 160, 164}},
};
}  // namespace

namespace {
// The drop-down's rows are 16 pixels high.
class ColorItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // The width comes from the default delegate; only the height is fixed.
        return QSize(QStyledItemDelegate::sizeHint(option, index).width(), TColorBox::kItemHeight);
    }
};
}  // namespace

TColorBox::TColorBox(QWidget* parent) : QComboBox(parent) {
    InstallAccessibleFactory();
    setItemDelegate(new ColorItemDelegate(this));
    setIconSize(QSize(22, 12));
    for (const NamedColor& nc : kColors) {
        QPixmap swatch(22, 12);
        swatch.fill(ToQColor(nc.color));
        QPainter p(&swatch);
        p.setPen(Qt::black);
        // The 22x12 swatch is filled with the colour and edged with a one-pixel black frame, so
        // light colours such as white stay visible.
        p.drawRect(0, 0, 21, 11);
        p.end();
        addItem(QIcon(swatch), QString::fromLatin1(nc.name));
        // The spoken name goes under AccessibleTextRole, where ColorBoxAccessible reads it.
        setItemData(count() - 1, QString::fromUtf16(nc.spoken), Qt::AccessibleTextRole);
    }
    setCurrentIndex(0);
    // The accessible name holds the chosen colour.
    connect(this, &QComboBox::currentIndexChanged, this, [this]() {
        // The accessible name contains the chosen colour, so every index change is announced as a
        // name change.
        QAccessibleEvent event(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    });
}

int TColorBox::ColorCount() { return static_cast<int>(std::size(kColors)); }
// `index` must lie in 0..ColorCount() - 1.
platform::Color TColorBox::ColorAt(int index) { return kColors[index].color; }

platform::Color TColorBox::Selected() const {
    const int i = currentIndex();
    // No current item, e.g. index -1, gives black.
    return i >= 0 && i < ColorCount() ? kColors[i].color : platform::colors::Black;
}

bool TColorBox::SelectColor(platform::Color c) {
    // The first exact match in table order is chosen. A colour not in the table returns false and
    // leaves the selection as it was.
    for (int i = 0; i < ColorCount(); ++i)
        if (kColors[i].color == c) {
            setCurrentIndex(i);
            return true;
        }
    return false;
}

// --------------------------------------------------------------- TUpDown

TUpDown::TUpDown(QWidget* parent) : QWidget(parent), up_(new QToolButton(this)), down_(new QToolButton(this)) {
    up_->setArrowType(Qt::UpArrow);
    down_->setArrowType(Qt::DownArrow);
    // Holding an arrow button repeats its clicked signal, so the value keeps stepping.
    up_->setAutoRepeat(true);
    down_->setAutoRepeat(true);
    up_->setFocusPolicy(Qt::NoFocus);
    down_->setFocusPolicy(Qt::NoFocus);
    connect(up_, &QToolButton::clicked, this, [this]() { StepUp(); });
    connect(down_, &QToolButton::clicked, this, [this]() { StepDown(); });
}

void TUpDown::SetAssociate(QLineEdit* edit) {
    // The key filter moves from the old edit to the new one. The new edit's text is then set to
    // the current position.
    if (edit_) edit_->removeEventFilter(this);
    edit_ = edit;
    if (edit_) edit_->installEventFilter(this);
    setPosition(pos_);
}

bool TUpDown::eventFilter(QObject* watched, QEvent* event) {
    // Up and Down typed in the associated edit step the value while this control is enabled. Every
    // other key, or any key while disabled, goes on to the edit.
    if (watched == edit_ && event->type() == QEvent::KeyPress && isEnabled()) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up) {
            StepUp();
            return true;
        }
        if (key == Qt::Key_Down) {
            StepDown();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TUpDown::setPosition(int v) {
    // Out-of-range values are clamped, not refused, e.g. 25 with a range of 1 to 20 becomes 20.
    // The edit always shows the stored value.
    if (v < min_) v = min_;
    if (v > max_) v = max_;
    pos_ = v;
    if (edit_) edit_->setText(QString::number(pos_));
}

void TUpDown::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // An odd height gives the extra pixel to the lower button, e.g. a height of 21 gives 10 and
    // 11.
    const int h = height() / 2;
    up_->setGeometry(0, 0, width(), h);
    down_->setGeometry(0, h, width(), height() - h);
}

void TUpDown::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    if (e->type() == QEvent::EnabledChange) {
        // Disabling this control also disables both arrow buttons, which stops their auto-repeat
        // as well.
        up_->setEnabled(isEnabled());
        down_->setEnabled(isEnabled());
    }
}
