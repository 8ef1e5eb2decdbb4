#pragma once
// The launcher of Tidesetup and the values that its windows hand over to each
// other. The launcher opens the folder choosers and the installation or
// upgrade window, one at a time and modally, and shows a closing text when a
// path has been carried out.

#include <QString>
#include <QStringList>
#include <QWidget>
#include <memory>

class QDialog;
class QLabel;
class QLineEdit;
class QPushButton;

// The folder the user chose: the target of a new installation or the folder
// of the installed older program. A real (native) path, without a trailing
// separator; file names are appended with platform::JoinPath.
extern QString Inst_Dir;
// The working directory at the moment the launcher was created. The files to
// install are taken from its subfolder CopyFiles.
extern QString Start_Dir;
// 0: no path taken yet; 1: a new-installation folder was accepted;
// 2: an installed folder was accepted.
extern int Inst_Mode;

// Sets a push button's caption. A carriage return (code 13) starts a new
// line; "&" stands for itself (a folder name may contain one); a line too
// wide for the button is shortened in the middle, and the whole caption is
// the button's tooltip.
void SetButtonCaption(QPushButton* button, const QString& text);

// Shows `lead` followed by the folder or file `path` on a label, the path as
// the installed program sees it ("C:\Tidebook"). When the line would run
// past the window's edge (the label's left margin kept on the right too),
// the path is shortened in the middle; the tooltip holds it whole.
void ShowPathLabel(QLabel* label, const QString& lead, const QString& path);

// Shows the folder `path` in an edit box that only displays it, as the
// installed program sees it, shortened in the middle when too wide; the
// tooltip holds it whole.
void ShowPathEdit(QLineEdit* edit, const QString& path);

// Places a fixed-size window centred on the screen before it is shown, also
// when no window manager places it. A frame that a window manager will add is
// guessed from the frame of `reference` (a window already shown).
void CentreOnScreen(QWidget* window, const QWidget* reference = nullptr);

// Widens the labels of `form` whose text is wider than their design size, as
// auto-sized labels do (the substitute font is a little wider).
void FitLabels(QWidget* form);

// What the installer's step windows (the folder choosers, the new
// installation) set up alike: the standard font, the fixed size of a step,
// labels widened to their text, the place centred on the screen of
// `parent`'s window.
void SetUpStepWindow(QWidget* window, QWidget* parent);

// Ends a folder chooser when Inst_Dir is an existing folder: accepts it for
// path `mode` (the value of Inst_Mode). Else asks for a folder and the
// chooser stays.
void AcceptChosenFolder(QDialog* chooser, int mode);

namespace Ui {
class TMainF;
}

class TMainF : public QWidget {
    Q_OBJECT

public:
    explicit TMainF(QWidget* parent = nullptr);
    ~TMainF() override;

    // The eight description lines, Label1 … Label8.
    QLabel* DescriptionLine(int index) const;

    // The handlers (public so that tests can drive them like a user would).
    void Btn_NewClick();
    void Btn_V_UpClick();
    void Btn_CloseClick();
    void Btn_NewMouseMove();
    void Btn_V_UpMouseMove();
    void FormMouseMove();

protected:
    // Show the second window of a path modally and tell whether its work was
    // carried out in full (the installation copied every file, the upgrade's
    // recheck found everything in place).
    virtual bool ShowNewInstallWindow();
    virtual bool ShowUpgradeWindow();

    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void FormCreate();
    void SetLines(const QStringList& lines);
    // After the second window of a path: a completed path shows its closing
    // text for good; one that did not complete says so and lets the lines
    // follow the pointer again.
    void PathEnded(bool completed, const QStringList& closingText, const QString& notCompleted);

    // Whether pointer moves still change the lines, and what the bare
    // background shows (nothing, or the note about a path not completed).
    bool FLinesFollowPointer = true;
    QStringList FRestingLines;

    std::unique_ptr<Ui::TMainF> ui;
};
