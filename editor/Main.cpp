#include "editor/Main.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QFile>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <algorithm>

#include "editor/map/MapCodes.h"
#include "editor/resources/Art.h"
#include "editor/rig/ToolCodes.h"
#include "editor/window/Controls.h"
#include "editor/window/Cursors.h"
#include "editor/window/DesktopIntegration.h"
#include "editor/window/Surface.h"
#include "editor/window/SurfaceView.h"
#include "editor/window/VersionInfo.h"
#include "platform/core/Application.h"
#include "platform/core/Dialogs.h"
#include "platform/core/Error.h"
#include "platform/imaging/PictureFile.h"

namespace {

using platform::Guarded;

// A font and one colour of a control, as the form sets them. A pixel height
// of 0 leaves the font as inherited, NoRole the palette.
struct ControlLook {
    QWidget* control;
    int pixelHeight;
    bool bold = false;
    bool underline = false;
    QPalette::ColorRole role = QPalette::NoRole;
    QColor colour = {};
};

void ApplyLook(const ControlLook& look) {
    if (look.pixelHeight > 0) {
        QFont f = platform::UiFont(look.pixelHeight, look.bold);
        f.setUnderline(look.underline);
        look.control->setFont(f);
    }
    if (look.role != QPalette::NoRole) {
        QPalette p = look.control->palette();
        p.setColor(look.role, look.colour);
        look.control->setPalette(p);
    }
}

// A caption a little wider than its button (the substitute font sets
// half-width kana wider than the original) is set narrower, so that it shows
// whole instead of being cut at both ends.
void CondenseToFit(QWidget* w, const QString& text, int room) {
    const int width = w->fontMetrics().horizontalAdvance(text);
    if (width <= room || width == 0) return;
    QFont f = w->font();
    f.setStretch(100 * room / width);
    w->setFont(f);
}

void CondenseToFit(QPushButton* b) {
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.text = b->text();
    // A pixel of air on each side of the caption.
    CondenseToFit(b, b->text(), b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b).width() - 2);
}

}  // namespace

TForm_Main::TForm_Main(QWidget* parent) : QWidget(parent) {
    editor::InitResources();
    // A picture pasted from another program is decoded by Qt's readers: they
    // take pictures up to the editor's own size limit.
    platform::AllowLargePictureReads();
    setFont(platform::UiFont(15));
    setupUi(this);

    MakeRigButtons();
    for (TSpeedButton* b : Panel_Point->findChildren<TSpeedButton*>()) {
        const int k = b->Tag() == 0 ? 0 : b->Tag() - editor::kFirstMapCode + 1;
        if (k >= 0 && k <= 9) mapButtons_[static_cast<size_t>(k)] = b;
    }

    // The window: fixed size, centred, button-face background.
    setWindowTitle(QStringLiteral("仕掛け（地図）エディター"));
    setFixedSize(712, 571);
    setMouseTracking(false);

    // Fonts and colours the form gives its controls.
    const QColor mapGreen = ToQColor(platform::colors::MoneyGreen);
    const ControlLook looks[] = {
        {Label1, 24, true, true, QPalette::WindowText, QColor(0, 0, 128)},
        {Label_Var, 13},
        {Button1, 16, true},
        {Edit_Y, 12},
        {Edit_X, 12, false, false, QPalette::Base, Qt::white},
        {Label3, 11},
        {Label4, 11, true, false, QPalette::WindowText, Qt::red},
        {Btn_ClipBord, 13},
        {Button4, 13},
        {ColorBox1, 15},
        {Panel_Image, 0, false, false, QPalette::Window, mapGreen},
        {Image1, 0, false, false, QPalette::Window, mapGreen},
    };
    for (const ControlLook& look : looks) ApplyLook(look);
    Panel_Color->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    for (TPanel* p : {Panel2, Panel_Image, Panel_Shikake, Panel_Point}) p->setFrameStyle(QFrame::NoFrame);
    // The surface panel's part that no palette covers and the window shows
    // is the surface's view; the text boxes lie on its sheet with the
    // surface.
    Scroll_Image =
        new TSurfaceView(Image1, QRect(0, 0, Panel_Shikake->x() - Panel_Image->x(), height() - Panel_Image->y()));
    Edit_Y->setParent(Scroll_Image->Sheet());
    UpDown1->SetAssociate(Edit_Haba);
    // The point-map palette's no-tool button: its arrow, down at start.
    S2_Btn0->SetGlyph(editor::MapArrowGlyph());
    S2_Btn0->SetDown();
    Label_Point->clear();
    // The width caption sizes itself to its text, like the other labels, but
    // stays inside its frame: condensed when the text is wider than the
    // frame's inside, and centred in it.
    {
        const int inside = Bevel2->width() - 2 * Bevel2->frameWidth() - 2;
        CondenseToFit(Label_Hato, Label_Hato->text(), inside);
        const int width = std::min(Label_Hato->sizeHint().width(), inside);
        Label_Hato->setGeometry(Bevel2->x() + (Bevel2->width() - width) / 2, Label_Hato->y(), width,
                                Label_Hato->height());
    }
    for (QPushButton* b : findChildren<QPushButton*>()) {
        // Return on a focused push button presses it, as on Windows (Qt
        // leaves that to dialogs and to Space).
        b->setAutoDefault(true);
        CondenseToFit(b);
    }
    RigButton(editor::kArrowTool)->SetShowHint(false);
    OrderPaletteTabStops();
    NameControls();
    setWindowIcon(editor::AppIcon());

    WireEvents();
    const editor::ButtonShortcut shortcuts[] = {
        {Btn_Undo_1, Qt::CTRL | Qt::Key_Z, QStringLiteral("戻る")},
        {Btn_File, Qt::CTRL | Qt::Key_S, QStringLiteral("ファイルに保存")},
        {Button4, Qt::CTRL | Qt::Key_O, QStringLiteral("ファイルから読込")},
        {Btn_Clip, Qt::CTRL | Qt::Key_C, QStringLiteral("クリップボードへコピー")},
        {Btn_ClipBord, Qt::CTRL | Qt::Key_V, QStringLiteral("クリップボードから貼り付け")},
    };
    editor::InstallDesktopIntegration(this, *this, shortcuts);
    Btn_Undo_2->setToolTip(Btn_Undo_1->toolTip());
    platform::Application::Guard([this]() { FormCreate(); });
}

TForm_Main::~TForm_Main() { FormDestroy(); }

QWidget* TForm_Main::PictureSurface() { return Image1; }

TSpeedButton* TForm_Main::RigButton(int code) const {
    return code >= 0 && code < static_cast<int>(rigButtons_.size()) ? rigButtons_[static_cast<size_t>(code)] : nullptr;
}

TSpeedButton* TForm_Main::MapButton(int k) const {
    return k >= 0 && k <= 9 ? mapButtons_[static_cast<size_t>(k)] : nullptr;
}

std::vector<TSpeedButton*> TForm_Main::SpeedButtons() const {
    std::vector<TSpeedButton*> all;
    for (TSpeedButton* b : rigButtons_)
        if (b) all.push_back(b);
    for (TSpeedButton* b : mapButtons_)
        if (b) all.push_back(b);
    return all;
}

platform::Canvas& TForm_Main::SurfaceCanvas() { return Image1->Canvas(); }

void TForm_Main::WireEvents() {
    connect(Button1, &QPushButton::clicked, this, Guarded([this]() { Button1Click(); }));
    for (TSpeedButton* b : rigButtons_) {
        if (!b) continue;
        // An open text box is drawn first; that puts the default button
        // down, so the chosen one is put down again.
        if (b == S_Btn_Default)
            connect(b, &QToolButton::clicked, this, Guarded([this]() {
                        CommitOpenText();
                        S_Btn_DefaultClick();
                    }));
        else
            connect(b, &QToolButton::clicked, this, Guarded([this, b]() {
                        CommitOpenText();
                        b->SetDown();
                        _cursor_sel_(b);
                    }));
    }
    connect(Panel2, &TPanel::mouseMoved, this, Guarded([this](int x, int y) { Panel2MouseMove(x, y); }));
    connect(Panel_Color, &TPanel::mouseMoved, this, Guarded([this](int x, int y) { Panel_ColorMouseMove(x, y); }));
    connect(Btn_Undo_1, &QPushButton::clicked, this, Guarded([this]() { Btn_Undo_1Click(); }));
    connect(Btn_Undo_2, &QPushButton::clicked, this, Guarded([this]() { Btn_Undo_1Click(); }));
    Btn_Undo_1->setMouseTracking(true);
    Btn_Undo_1->installEventFilter(this);

    connect(Btn_File, &QPushButton::clicked, this, Guarded([this]() { Btn_FileClick(); }));
    connect(Btn_Clip, &QPushButton::clicked, this, Guarded([this]() { Btn_ClipClick(); }));
    connect(Btn_ClipBord, &QPushButton::clicked, this, Guarded([this]() { Btn_ClipBordClick(); }));
    connect(Button4, &QPushButton::clicked, this, Guarded([this]() { Button4Click(); }));
    connect(Button_Clear, &QPushButton::clicked, this, Guarded([this]() { Button_ClearClick(); }));

    connect(Image1, &TImage::mousePressed, this, Guarded([this](Qt::MouseButton b, int x, int y) {
                CommitOpenText();
                _Image1_MouseDown_(Image1, b, x, y);
            }));
    connect(Image1, &TImage::mouseMoved, this, Guarded([this](int x, int y) { Image1MouseMove(x, y); }));
    connect(Image1, &TImage::mouseReleased, this,
            Guarded([this](Qt::MouseButton b, int x, int y) { Image1MouseUp(b, x, y); }));
    Edit_X->installEventFilter(this);
    Edit_Y->installEventFilter(this);

    connect(Btn_Shikake_Or_Point, &QPushButton::clicked, this, Guarded([this]() { Btn_Shikake_Or_PointClick(); }));
    connect(R_Group1, &TRadioGroup::itemIndexChanged, this, Guarded([this]() {
                CommitOpenText();
                R_Group1Click();
            }));
    for (TSpeedButton* b : mapButtons_)
        if (b)
            connect(b, &QToolButton::clicked, this, Guarded([this, b]() {
                        CommitOpenText();
                        b->SetDown();
                        S2_Btn_Click(b);
                    }));
}

bool TForm_Main::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Btn_Undo_1 && event->type() == QEvent::MouseMove) {
        platform::Application::Guard([this]() { Btn_Undo_1MouseMove(); });
    } else if ((watched == Edit_X || watched == Edit_Y) && event->type() == QEvent::KeyPress) {
        auto* ke = static_cast<QKeyEvent*>(event);
        if (ke->key() == Qt::Key_Escape) {
            platform::Application::Guard([&]() { CancelTextBox(static_cast<QLineEdit*>(watched)); });
            return true;
        }
        QChar key;
        if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter)
            key = QChar(13);
        else if (!ke->text().isEmpty())
            key = ke->text().at(0);
        else
            return QWidget::eventFilter(watched, event);
        bool swallowed = false;
        platform::Application::Guard([&]() {
            if (watched == Edit_X)
                Edit_XKeyPress(key);
            else
                Edit_YKeyPress(key);
            swallowed = key.isNull();
        });
        Image1->Flush();
        if (swallowed) return true;
    }
    return QWidget::eventFilter(watched, event);
}

bool TForm_Main::IsTabStop(QWidget* w) const {
    if (w == this || w->window() != this) return false;
    if ((w->focusPolicy() & Qt::TabFocus) != Qt::TabFocus || w->focusProxy()) return false;
    if (!w->isVisible() || !w->isEnabled() || w->size().isEmpty()) return false;
    // Covered: what lies at the control's centre is not the control.
    const QWidget* top = childAt(w->mapTo(this, w->rect().center()));
    return top == w || (top && w->isAncestorOf(top));
}

bool TForm_Main::focusNextPrevChild(bool next) {
    QWidget* start = focusWidget() ? focusWidget() : this;
    QWidget* w = start;
    // The focus chain is a ring; bounded in case it is not.
    for (int guard = 0; guard < 10000; ++guard) {
        w = next ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == start) break;
        if (IsTabStop(w)) {
            w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return false;
}

void TForm_Main::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (shown_) return;
    shown_ = true;
    if (QScreen* s = screen()) {
        const QRect avail = s->availableGeometry();
        move(avail.center() - QPoint(frameGeometry().width() / 2, frameGeometry().height() / 2));
    }
    platform::Application::Guard([this]() { FormShow(); });
}

void TForm_Main::mousePressEvent(QMouseEvent* e) {
    // A press on the window's own background goes to the surface's press
    // handler, with coordinates relative to the window.
    // The pixel under the hot spot: the floor of the exact position, never
    // rounded.
    Image1->NotePress(e, this);
    const QPoint p = TImage::PixelUnder(TImage::WindowPosition(e, this));
    platform::Application::Guard([&]() {
        CommitOpenText();
        _Image1_MouseDown_(this, e->button(), p.x(), p.y());
    });
    Image1->Flush();
}

void TForm_Main::FormCreate() {
    for (TSpeedButton* b : SpeedButtons()) b->setText(QString());
    RigButton(editor::kRodSpinning)->setText(QStringLiteral("Rod\rｽﾋﾟﾆﾝｸﾞﾘｰﾙ"));
    RigButton(editor::kRodRevolving)->setText(QStringLiteral("Rod\r回転ﾘｰﾙ"));

    FDrag.Recorded.clear();
    FDrag.Recorded.reserve(kStrokeCapacity);
    FMapTool = 0;

    BlankSurface({6, 6});

    RegisterToolCursors();

    FUndoCurrent = {};
    FUndoPrevious = {};
    FUndoState = kNoSnapshot;
}

void TForm_Main::FormShow() {
    Label_Buhin->setText(QString());
    Edit_X->setGeometry(0, 0, 0, 0);
    Edit_Y->setGeometry(0, 0, 0, 0);
    Edit_X->hide();
    Edit_Y->hide();
    Btn_Undo_1->setEnabled(false);
    Btn_Undo_2->setEnabled(false);
    Btn_Clip->setFocus();
    FDrag.Stroke = editor::StrokeKind::None;
    RefreshSizeLabel();
    Label_Var->setText(QStringLiteral("Ver ") + GetFileVersionText());
    Panel_Point->move(512, 59);
    RaisePalette(Panel_Shikake);
    DescribeSurface();
    Btn_Shikake_Or_Point->setFocus();
}

void TForm_Main::FormDestroy() {
    FUndoCurrent = {};
    FUndoPrevious = {};
}

void TForm_Main::Button1Click() { close(); }

void TForm_Main::closeEvent(QCloseEvent* e) {
    bool goOn = false;
    platform::Application::Guard([&]() { goOn = AskSaveChanges(); });
    if (goOn)
        e->accept();
    else
        e->ignore();
}

bool TForm_Main::AskSaveChanges() {
    // Text typed into an open box is part of the drawing.
    CommitOpenText();
    Image1->Flush();
    if (!Image1->Changed()) return true;
    platform::MessageBoxRequest ask;
    ask.kind = platform::BoxKind::Warning;
    ask.caption = platform::Application::Title();
    ask.text = QStringLiteral("変更を保存しますか？");
    ask.buttons = {QStringLiteral("はい"), QStringLiteral("いいえ"), QStringLiteral("キャンセル")};
    ask.defaultButton = 0;
    ask.escapeButton = 2;
    switch (platform::ShowMessageBox(ask, this)) {
        case 0:
            // Goes on only once the picture is in a file.
            Btn_FileClick();
            return !Image1->Changed();
        case 1: return true;
        default: return false;
    }
}

void TForm_Main::OrderPaletteTabStops() {
    const auto chain = [](QWidget* after, const std::vector<TSpeedButton*>& buttons) {
        // Qt orders only widgets that take the focus.
        for (TSpeedButton* b : buttons) b->setFocusPolicy(Qt::TabFocus);
        QWidget* previous = after;
        for (TSpeedButton* b : buttons) {
            QWidget::setTabOrder(previous, b);
            previous = b;
        }
        buttons.front()->UpdateGroupTabStop();
    };
    std::vector<TSpeedButton*> rig;
    for (TSpeedButton* b : rigButtons_)
        if (b) rig.push_back(b);
    std::vector<TSpeedButton*> map;
    for (TSpeedButton* b : mapButtons_)
        if (b) map.push_back(b);
    chain(Btn_Undo_1, rig);
    chain(Btn_Undo_2, map);
}

void TForm_Main::LoadToolCursor(int code, const QString& name) {
    QCursor cursor;
    if (!editor::LoadCursorResource(name, &cursor))
        throw platform::Error(QStringLiteral("カーソル「%1」を読み込めません").arg(name));
    editor::Screen::RegisterCursor(code, cursor);
}

QString TForm_Main::GetFileVersionText() { return ReadFileVersionText(QStringLiteral(":/version/version.txt")); }

void TForm_Main::BlankSurface(QPoint topLeft) {
    const QSize size = TImage::kBlankSize;
    Image1->move(topLeft);
    Image1->resize(size);
    Image1->SetPicture(platform::Bitmap(size.width(), size.height()).Image());
}

void TForm_Main::RefreshSizeLabel() {
    platform::Bitmap& picture = Image1->Picture();
    Label_Size->setText(QStringLiteral("BitMapのサイズ　%1 * %2").arg(picture.Width()).arg(picture.Height()));
}

bool TForm_Main::IsRigMode() const { return FMode == EditMode::Rig; }
