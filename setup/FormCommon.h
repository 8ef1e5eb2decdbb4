#pragma once
// What the windows of Tidesetup share: their fixed size and font and where
// they open, captions and labels that show a folder as the installed program
// sees it, and the memo box that narrates a step window's work.

#include <QString>
#include <QStringList>
#include <functional>

class QDialog;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;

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

// What every window of the installer sets up alike: the standard font, the
// fixed size, labels widened to their text, and its place: exactly over
// `parent`'s window when that is shown (all of them have one size, so the
// window below does not show around the one on top), else centred on the
// screen.
void SetUpForm(QWidget* window, QWidget* parent);

// Ends a folder chooser as accepted when `folder` is an existing folder;
// else asks for a folder, and the chooser stays.
void AcceptFolder(QDialog* chooser, const QString& folder);

// How the user can close a window while its work runs: the window's close
// button (the frame's), and `button` when given. `cancel` is called on this
// thread when either is pressed, so that the work ends early.
struct BusyClose {
    QWidget* button = nullptr;
    std::function<void()> cancel;
};

// Runs `work` (which touches no widget) on a worker thread while `window`
// stays painted; the user's other input to the program is dropped until the
// work is done. Work that lasts longer than half a second shows the busy
// cursor. An exception of `work` is raised again here. With `close.cancel`
// set, a request to close the window during the work cancels it, and the
// window closes as soon as the work has returned: false then, and the caller
// tells nothing more.
bool RunBusy(QWidget* window, const std::function<void()>& work, const BusyClose& close = {});

// Adds a line to the end of a memo box and keeps it in sight.
void MemoAdd(QPlainTextEdit* memo, const QString& line);
// The lines of a memo box, as added.
QStringList MemoLines(const QPlainTextEdit* memo);
