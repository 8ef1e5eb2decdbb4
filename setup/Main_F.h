#pragma once
// The launcher of Tidesetup. It opens the folder choosers and the
// installation or upgrade window, one at a time and modally, takes the
// folder a chooser returns into the values the windows share (Handover.h),
// and shows a closing text when a path has been carried out.

#include <QString>
#include <QStringList>
#include <QWidget>

#include "setup/FormCommon.h"
#include "setup/Handover.h"
#include "ui_Main_F.h"

class QDialog;
class QLabel;

// Makes sure that Start_Dir holds CopyFiles before a path starts. When it
// does not, says so and where it was looked for, and lets the user choose
// the folder that holds it, which becomes Start_Dir. False when the user
// gave up.
bool EnsureCopyFiles(QWidget* parent);

// Each window of Tidesetup holds its controls by inheriting its form, under
// the names the form gives them (Btn_New, Memo1, ...), as the editor does.
class TMainF : public QWidget, public Ui::TMainF {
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
    // Show the second window of a path modally and tell how it ended
    // (completed: the installation copied every file, the upgrade's check or
    // recheck found everything in place).
    virtual PathOutcome ShowNewInstallWindow();
    virtual PathOutcome ShowUpgradeWindow();

    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void FormCreate();
    void SetLines(const QStringList& lines);
    // What a chooser returned: the folder it picked (kept, as a picked folder
    // is, also when the chooser was cancelled) and whether it was accepted
    // for `path`.
    void TakeChoice(bool accepted, const QString& folder, InstMode path);
    // After the second window of a path: a completed path shows its closing
    // text for good; one that did not complete says so and lets the lines
    // follow the pointer again. A window closed before any work leaves the
    // lines of an earlier completed run of its path on the same folder.
    void PathEnded(InstMode path, PathOutcome outcome, const QStringList& closingText, const QString& notCompleted);

    // Pointer moves change the lines until a path's closing text is shown.
    bool LinesFollowPointer() const { return FShownPath == InstMode::None; }
    // What the bare background shows (nothing, the note about a path not
    // completed, or a closing text).
    QStringList FRestingLines;
    // The path whose closing text is shown, and its folder.
    InstMode FShownPath = InstMode::None;
    QString FShownDir;
};
