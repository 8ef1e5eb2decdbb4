#include "setup/Main_F.h"

#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <algorithm>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPushButton>

#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "setup/FolderVUp_F.h"
#include "setup/Folder_F.h"
#include "setup/New_F.h"
#include "setup/VUp_F.h"
#include "ui_Main_F.h"

QString Inst_Dir;
QString Start_Dir;
int Inst_Mode = 0;

void SetButtonCaption(QPushButton* button, const QString& text) {
    const QFontMetrics metrics(button->font());
    const int room = button->width() - 12;
    QStringList lines;
    for (const QString& line : text.split(QLatin1Char('\r'))) {
        QString shown = metrics.horizontalAdvance(line) > room ? metrics.elidedText(line, Qt::ElideMiddle, room) : line;
        lines << shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
    }
    button->setText(lines.join(QLatin1Char('\n')));
    // Assistive technology reads the whole text, not the shortened lines.
    button->setAccessibleName(QString(text).replace(QLatin1Char('\r'), QChar(0x3000)));
    button->setToolTip(QString(text).replace(QLatin1Char('\r'), QLatin1Char('\n')));
}

void ShowPathLabel(QLabel* label, const QString& lead, const QString& path) {
    const QString shown = platform::ToWindowsPath(path);
    const QFontMetrics metrics(label->font());
    const QWidget* parent = label->parentWidget();
    const int room = (parent ? parent->width() - 2 * label->x() : label->width()) - metrics.horizontalAdvance(lead);
    label->setText(lead + metrics.elidedText(shown, Qt::ElideMiddle, std::max(room, 0)));
    label->setToolTip(lead + shown);
    label->adjustSize();
}

void ShowPathEdit(QLineEdit* edit, const QString& path) {
    const QString shown = platform::ToWindowsPath(path);
    // The frame and the edit box's inner margins take about 12 pixels.
    const int room = edit->width() - 12;
    edit->setText(QFontMetrics(edit->font()).elidedText(shown, Qt::ElideMiddle, room));
    edit->setToolTip(shown);
    edit->setCursorPosition(0);
}

void CentreOnScreen(QWidget* window, const QWidget* reference) {
    QScreen* screen = reference ? reference->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    QSize frame = window->size();
    if (reference && reference->isVisible())
        frame += reference->frameGeometry().size() - reference->geometry().size();
    QRect box(QPoint(), frame);
    box.moveCenter(screen->availableGeometry().center());
    window->move(box.topLeft());
}

void FitLabels(QWidget* form) {
    for (QLabel* label : form->findChildren<QLabel*>()) {
        const QSize hint = label->sizeHint();
        if (hint.width() > label->width() || hint.height() > label->height())
            label->resize(std::max(hint.width(), label->width()), std::max(hint.height(), label->height()));
    }
}

void SetUpStepWindow(QWidget* window, QWidget* parent) {
    window->setFont(platform::UiFont(16));
    window->setFixedSize(632, 446);
    FitLabels(window);
    CentreOnScreen(window, parent ? parent->window() : nullptr);
}

void AcceptChosenFolder(QDialog* chooser, int mode) {
    if (platform::DirectoryExists(Inst_Dir)) {
        Inst_Mode = mode;
        chooser->accept();
    } else {
        platform::ShowMessage(QStringLiteral("フォルダを指定してください。"), chooser);
    }
}

namespace {

const QStringList kNewDescription = {
    QStringLiteral("Tidejournalを新規にインストールします。"),
    QString(),
    QStringLiteral("クリックするとインストール画面に移ります。"),
    QStringLiteral("標準のインストールフォルダーは「C:\\Tidebook」です。"),
    QStringLiteral("インストールフォルダーを指定することもできます。"),
    QString(),
    QString(),
    QString(),
};

const QStringList kUpgradeDescription = {
    QStringLiteral("Tidebookにバージョンアップします。"),
    QString(),
    QStringLiteral("バージョンアップは、新しいフィールドを追加していますが、"),
    QStringLiteral("データベース構造は旧ソフトを基本としていますので"),
    QStringLiteral("旧のソフトも使用可能です。"),
    QStringLiteral("クリックしてバージョンアップ画面に移動します。"),
    QString(),
    QStringLiteral("旧ソフトのインストールフォルダーを指定して進めます。"),
};

const QStringList kAfterNew = {
    QStringLiteral("Tidejournalが新規でインストールされました。"),
    QString(),
    QStringLiteral("今後の釣行に役立ててください。"),
    QString(),
    QString(),
    QString(),
    QStringLiteral("削除する場合はフォルダーごと削除してください、"),
    QStringLiteral("レジストリは使用していません"),
};

const QStringList kAfterUpgrade = {
    QStringLiteral("バージョンアップが終了しました。"),
    QString(),
    QStringLiteral("今後の釣行に役立ててください。"),
    QString(),
    QStringLiteral("新しいプログラム名は「Tidebook」です。"),
    QStringLiteral("ディスクトップにアイコンを作っている場合は"),
    QStringLiteral("変更してください。"),
    QString(),
};

}  // namespace

TMainF::TMainF(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::TMainF>()) {
    ui->setupUi(this);
    setFont(platform::UiFont(16));
    ui->Label_Taitoru->setFont(platform::UiFont(21, true));
    setFixedSize(632, 446);
    FitLabels(this);
    for (QWidget* b : {static_cast<QWidget*>(ui->Btn_New), static_cast<QWidget*>(ui->Btn_V_Up)}) {
        b->setMouseTracking(true);
        b->installEventFilter(this);
    }
    // Return presses the focused button, as in the installer's dialogs (a
    // plain window's buttons otherwise answer Space only).
    for (QPushButton* b : {ui->Btn_New, ui->Btn_Close, ui->Btn_V_Up}) b->setAutoDefault(true);
    connect(ui->Btn_New, &QPushButton::clicked, this, platform::Guarded([this] { Btn_NewClick(); }));
    connect(ui->Btn_V_Up, &QPushButton::clicked, this, platform::Guarded([this] { Btn_V_UpClick(); }));
    connect(ui->Btn_Close, &QPushButton::clicked, this, platform::Guarded([this] { Btn_CloseClick(); }));
    platform::Application::Guard([this] { FormCreate(); });
}

TMainF::~TMainF() = default;

QLabel* TMainF::DescriptionLine(int index) const {
    QLabel* lines[] = {ui->Label1, ui->Label2, ui->Label3, ui->Label4,
                       ui->Label5, ui->Label6, ui->Label7, ui->Label8};
    return lines[index];
}

void TMainF::FormCreate() {
    Inst_Mode = 0;
    Inst_Dir.clear();
    Start_Dir = platform::CurrentDirectory();
    SetLines({});
}

void TMainF::SetLines(const QStringList& lines) {
    for (int i = 0; i < 8; ++i) {
        QLabel* l = DescriptionLine(i);
        l->setText(i < lines.size() ? lines[i] : QString());
        l->adjustSize();
    }
}

void TMainF::Btn_NewMouseMove() {
    if (FLinesFollowPointer) SetLines(kNewDescription);
}

void TMainF::Btn_V_UpMouseMove() {
    if (FLinesFollowPointer) SetLines(kUpgradeDescription);
}

void TMainF::FormMouseMove() {
    if (FLinesFollowPointer) SetLines(FRestingLines);
}

void TMainF::PathEnded(bool completed, const QStringList& closingText, const QString& notCompleted) {
    if (completed) {
        FLinesFollowPointer = false;
        FRestingLines = closingText;
    } else {
        FLinesFollowPointer = true;
        FRestingLines = {notCompleted};
    }
    SetLines(FRestingLines);
}

bool TMainF::ShowNewInstallWindow() {
    TNewF window(this);
    window.exec();
    return window.InstallCompleted();
}

bool TMainF::ShowUpgradeWindow() {
    TVUpF window(this);
    window.exec();
    return window.UpgradeCompleted();
}

// Each path: the folder chooser (gone before the next window opens), then,
// when it accepted a folder for this path, the second window.
void TMainF::Btn_NewClick() {
    TFolderF(this).exec();
    if (Inst_Mode != 1) return;
    // The closing text speaks of an installation only when one was made.
    PathEnded(ShowNewInstallWindow(), kAfterNew, QStringLiteral("インストールは完了していません。"));
}

void TMainF::Btn_V_UpClick() {
    TFolderVUpF(this).exec();
    if (Inst_Mode != 2) return;
    PathEnded(ShowUpgradeWindow(), kAfterUpgrade, QStringLiteral("バージョンアップは完了していません。"));
}

void TMainF::Btn_CloseClick() { close(); }

bool TMainF::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseMove) {
        if (watched == ui->Btn_New) platform::Application::Guard([this] { Btn_NewMouseMove(); });
        if (watched == ui->Btn_V_Up) platform::Application::Guard([this] { Btn_V_UpMouseMove(); });
    }
    return QWidget::eventFilter(watched, event);
}

void TMainF::mouseMoveEvent(QMouseEvent* event) {
    // Only the window's bare background empties the lines; moves over a label
    // or the bevel arrive here too and are left alone.
    if (!childAt(event->position().toPoint())) platform::Application::Guard([this] { FormMouseMove(); });
    QWidget::mouseMoveEvent(event);
}
