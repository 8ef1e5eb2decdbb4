#include "editor/window/Controls.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QCursor>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QStyledItemDelegate>
#include <algorithm>
#include <cmath>
#include <mutex>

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
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return speedButton() ? speedButton()->Hint() : QString(button()->text()).remove(QLatin1Char('&'));
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override {
        QAccessible::State st = QAccessibleWidget::state();
        st.checkable = true;
        const TSpeedButton* speed = speedButton();
        st.checked = button()->isChecked() && (!speed || !speed->IsChosen || speed->IsChosen());
        return st;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& action) override {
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
        const QString colour = box()->currentData(Qt::AccessibleTextRole).toString();
        if (t == QAccessible::Value) return colour;
        if (t == QAccessible::Name)
            return widget()->accessibleName().isEmpty() ? colour : widget()->accessibleName() + QChar(0x3000) + colour;
        return QAccessibleWidget::text(t);
    }
    // The drop-down list, whose items carry the Japanese names.
    int childCount() const override { return 1; }
    QAccessibleInterface* child(int index) const override {
        return index == 0 ? QAccessible::queryAccessibleInterface(box()->view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child && child->object() == box()->view() ? 0 : -1;
    }
    QAccessible::State state() const override {
        QAccessible::State st = QAccessibleWidget::state();
        st.expandable = true;
        st.expanded = box()->view()->isVisible();
        return st;
    }
    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }
    void doAction(const QString& action) override {
        if ((action == showMenuAction() || action == pressAction()) && box()->isEnabled()) box()->showPopup();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
};

// The surface is a picture to assistive technology, not a bare container.
// The other controls above have their own interfaces.
QAccessibleInterface* ControlAccessible(const QString& key, QObject* object) {
    if (key == QLatin1String("TImage") && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Canvas);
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
    std::call_once(once, []() { QAccessible::installFactory(ControlAccessible); });
}

}  // namespace

// ---------------------------------------------------------------- TPanel

TPanel::TPanel(QWidget* parent) : QFrame(parent) {
    setMouseTracking(true);
    setAutoFillBackground(true);
}

bool TPanel::HandOnToSurface(QMouseEvent* e) {
    for (TImage* surface : findChildren<TImage*>(Qt::FindDirectChildrenOnly))
        if (surface->TakeEvent(e, this)) return true;
    return false;
}

void TPanel::mouseMoveEvent(QMouseEvent* e) {
    if (HandOnToSurface(e)) return;
    // Moves that reach the panel from a child that ignored them do not count:
    // only the bare background reacts.
    const QPoint p = e->position().toPoint();
    if (childAt(p) == nullptr && OnMouseMove) OnMouseMove(p.x(), p.y());
    QFrame::mouseMoveEvent(e);
}

void TPanel::mousePressEvent(QMouseEvent* e) {
    HandOnToSurface(e);
    e->accept();
}

void TPanel::mouseReleaseEvent(QMouseEvent* e) {
    HandOnToSurface(e);
    e->accept();
}

// ---------------------------------------------------------- TSpeedButton

TSpeedButton::TSpeedButton(QWidget* parent) : QToolButton(parent) {
    InstallAccessibleFactory();
    setCheckable(true);
    setFocusPolicy(Qt::NoFocus);
    setAutoRaise(false);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
}

void TSpeedButton::setHint(const QString& hint) {
    hint_ = hint;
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
    opt.icon = QIcon();
    opt.text = QString();
    p.drawComplexControl(QStyle::CC_ToolButton, opt);
    const int shift = isChecked() || isDown() ? 1 : 0;
    if (!glyph_.isNull()) {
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
}

// ----------------------------------------------------------- TRadioGroup

TRadioGroup::TRadioGroup(QWidget* parent) : QGroupBox(parent) { InstallAccessibleFactory(); }

void TRadioGroup::setItems(const QStringList& items) {
    items_ = items;
    Rebuild();
}

void TRadioGroup::setColumns(int columns) {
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
    if (index < -1 || index >= static_cast<int>(buttons_.size())) index = -1;
    if (index == index_) return;
    index_ = index;
    for (size_t i = 0; i < buttons_.size(); ++i) {
        const QSignalBlocker block(buttons_[i]);
        buttons_[i]->setChecked(static_cast<int>(i) == index_);
    }
    UpdateTabStop();
    if (OnClick) OnClick();
}

void TRadioGroup::UpdateTabStop() {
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
    if (index_ < -1 || index_ >= items_.size()) index_ = -1;
    for (int i = 0; i < items_.size(); ++i) {
        auto* b = new QRadioButton(items_[i], this);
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
    const int top = fontMetrics().height() + 2;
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
    const int gap = (available - total) / columns_;
    int x = 6;
    for (int c = 0; c < columns_; ++c) {
        const int colWidth = gap >= 0 ? needed[static_cast<size_t>(c)] + gap : available / columns_;
        for (int r = 0; r < rows; ++r) {
            const size_t i = static_cast<size_t>(c * rows + r);
            if (i < buttons_.size()) buttons_[i]->setGeometry(x, top + r * rowHeight, colWidth - 2, rowHeight);
        }
        x += colWidth;
    }
}

void TRadioGroup::resizeEvent(QResizeEvent* e) {
    QGroupBox::resizeEvent(e);
    Arrange();
}

void TRadioGroup::changeEvent(QEvent* e) {
    QGroupBox::changeEvent(e);
    if (e->type() == QEvent::FontChange) Arrange();
}

// ------------------------------------------------------------- TColorBox

namespace {
struct NamedColor {
    const char* name;        // shown in the list
    const char16_t* spoken;  // the name assistive technology reads
    platform::Color color;
};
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
    {"clMoneyGreen", u"薄い緑", {192, 220, 192}},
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
        swatch.fill(QColor(nc.color.r, nc.color.g, nc.color.b));
        QPainter p(&swatch);
        p.setPen(Qt::black);
        p.drawRect(0, 0, 21, 11);
        p.end();
        addItem(QIcon(swatch), QString::fromLatin1(nc.name));
        setItemData(count() - 1, QString::fromUtf16(nc.spoken), Qt::AccessibleTextRole);
    }
    setCurrentIndex(0);
    // The accessible name holds the chosen colour.
    connect(this, &QComboBox::currentIndexChanged, this, [this]() {
        QAccessibleEvent event(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    });
}

int TColorBox::ColorCount() { return static_cast<int>(std::size(kColors)); }
platform::Color TColorBox::ColorAt(int index) { return kColors[index].color; }

platform::Color TColorBox::Selected() const {
    const int i = currentIndex();
    return i >= 0 && i < ColorCount() ? kColors[i].color : platform::colors::Black;
}

bool TColorBox::SelectColor(platform::Color c) {
    for (int i = 0; i < ColorCount(); ++i)
        if (kColors[i].color == c) {
            setCurrentIndex(i);
            return true;
        }
    return false;
}

// --------------------------------------------------------------- TUpDown

TUpDown::TUpDown(QWidget* parent)
    : QWidget(parent), up_(new QToolButton(this)), down_(new QToolButton(this)) {
    up_->setArrowType(Qt::UpArrow);
    down_->setArrowType(Qt::DownArrow);
    up_->setAutoRepeat(true);
    down_->setAutoRepeat(true);
    up_->setFocusPolicy(Qt::NoFocus);
    down_->setFocusPolicy(Qt::NoFocus);
    connect(up_, &QToolButton::clicked, this, [this]() { StepUp(); });
    connect(down_, &QToolButton::clicked, this, [this]() { StepDown(); });
}

void TUpDown::SetAssociate(QLineEdit* edit) {
    if (edit_) edit_->removeEventFilter(this);
    edit_ = edit;
    if (edit_) edit_->installEventFilter(this);
    setPosition(pos_);
}

bool TUpDown::eventFilter(QObject* watched, QEvent* event) {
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
    if (v < min_) v = min_;
    if (v > max_) v = max_;
    pos_ = v;
    if (edit_) edit_->setText(QString::number(pos_));
}

void TUpDown::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    const int h = height() / 2;
    up_->setGeometry(0, 0, width(), h);
    down_->setGeometry(0, h, width(), height() - h);
}

void TUpDown::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    if (e->type() == QEvent::EnabledChange) {
        up_->setEnabled(isEnabled());
        down_->setEnabled(isEnabled());
    }
}

// ---------------------------------------------------------------- TImage


TImage::TImage(QWidget* parent) : QWidget(parent), bitmap_(std::make_unique<platform::Bitmap>(500, 500)) {
    InstallAccessibleFactory();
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
    PictureChanged();
}

void TImage::AssignKeepCanvas(const QImage& image) {
    bitmap_->AssignKeepCanvas(image);
    PictureChanged();
}

void TImage::RestoreSnapshot(const platform::Snapshot& snapshot) {
    const QSize before(bitmap_->Width(), bitmap_->Height());
    const QRect changed = bitmap_->RestoreSnapshot(snapshot);
    if (QSize(bitmap_->Width(), bitmap_->Height()) != before) {
        PictureChanged();
    } else if (!changed.isEmpty()) {
        update(changed);
    }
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
    if (!r.isEmpty()) update(r);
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

QPoint TImage::PixelAt(const QPointF& windowPos) const { return PixelUnder(windowPos - mapTo(window(), QPointF(0, 0))); }

void TImage::NotePress(const QMouseEvent* e, const QWidget* receiver) { NotePressAt(e, WindowPosition(e, receiver)); }

void TImage::NotePressAt(const QMouseEvent* e, const QPointF& windowPos) {
    pressNoted_ = true;
    pressGlobal_ = e->globalPosition();
    pressWindowPos_ = windowPos;
}

platform::TPoint TImage::ScreenCursorPixel() const {
    const QPoint cursor = QCursor::pos();
    const QPoint p = pressNoted_ && cursor == pressGlobal_.toPoint() ? PixelAt(pressWindowPos_)
                                                                     : cursor - mapToGlobal(QPoint(0, 0));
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
        default:
            return false;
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
    if (OnMouseDown) OnMouseDown(e->button(), p.x(), p.y());
    Flush();
}

void TImage::Move(QPoint p) {
    // Only the left button keeps the pointer captured: a drag with another
    // button is not followed outside the surface.
    if (!leftCaptured_ && !rect().contains(p)) return;
    if (OnMouseMove) OnMouseMove(p.x(), p.y());
    Flush();
}

void TImage::Release(QMouseEvent* e, QPoint p) {
    const bool wasLeft = e->button() == Qt::LeftButton;
    const bool captured = wasLeft && leftCaptured_;
    if (wasLeft) leftCaptured_ = false;
    if (!captured && !rect().contains(p)) return;
    if (OnMouseUp) OnMouseUp(e->button(), p.x(), p.y());
    Flush();
}
