// The picture dialogs as a user types into them: a name typed and accepted
// with Return leaves no completion popup behind, and on the next use the
// name from the last one is selected, so that typing replaces it.
#include <QAbstractItemView>
#include <QCompleter>
#include <QDir>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <optional>

#include "FormFixture.h"
#include "editor/window/PictureIO.h"
#include "platform/imaging/PictureFile.h"

namespace {

class PictureDialogTest : public FormFixture {
protected:
    void SetUp() override {
        FormFixture::SetUp();
        // The real dialogs here.
        editor::SetPictureDialogHook({});
        ASSERT_TRUE(dir.isValid());
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(Qt::red);
        for (const char* name : {"out1.bmp", "out2.bmp", "other.bmp"})
            platform::WriteBmpFile(picture, dir.filePath(QString::fromLatin1(name)));
        QApplication::setActiveWindow(form.get());
    }

    static QLineEdit* NameField(QFileDialog* d) { return d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")); }

    // Runs the real modal dialog; `user` acts once it is on screen.
    std::optional<QString> Run(QFileDialog* d, std::function<void(QFileDialog*)> user) {
        QTimer::singleShot(50, d, [d, user]() {
            // The user acts on what is there even if the window manager is slow.
            (void)QTest::qWaitForWindowExposed(d);
            user(d);
        });
        // A dialog left open would hang the test: close it after a while.
        QTimer::singleShot(10000, d, [d]() { d->reject(); });
        return editor::ExecutePictureDialog(d);
    }

    // Any completion list on screen.
    static bool PopupShown() {
        if (QApplication::activePopupWidget()) return true;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && qobject_cast<QAbstractItemView*>(w)) return true;
        return false;
    }

    QTemporaryDir dir;
};

TEST_F(PictureDialogTest, ReturnOnATypedNameLeavesNoPopupAndTheNextUseSelectsTheName) {
    struct Case {
        const char* what;
        bool fullPath;
    };
    for (Case c : {Case{"full path", true}, Case{"bare name", false}}) {
        SCOPED_TRACE(c.what);
        QFileDialog* d = form->OpenPicDialog1();
        d->setDirectory(dir.path());
        const QString typed = c.fullPath ? dir.filePath(QStringLiteral("out1.bmp")) : QStringLiteral("out1.bmp");
        const std::optional<QString> chosen = Run(d, [&](QFileDialog* dd) {
            QLineEdit* field = NameField(dd);
            ASSERT_NE(field, nullptr);
            QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
            // Letter by letter, as typed: the completer follows each one.
            QTest::keyClicks(field, typed, Qt::NoModifier, 5);
            QTest::keyClick(field, Qt::Key_Return);
        });
        ASSERT_TRUE(chosen.has_value());
        EXPECT_EQ(QFileInfo(*chosen).fileName(), QStringLiteral("out1.bmp"));
        // The folder listing finishes in the background after the dialog
        // closed: nothing may pop up then.
        bool shown = false;
        for (int i = 0; i < 10 && !shown; ++i) {
            QTest::qWait(50);
            shown = PopupShown();
        }
        EXPECT_FALSE(shown);

        // The next use: the old name is there, selected; typing replaces it.
        QString selected, before, after;
        Run(d, [&](QFileDialog* dd) {
            QLineEdit* field = NameField(dd);
            before = field->text();
            selected = field->selectedText();
            QTest::keyClicks(field, QStringLiteral("x"));
            after = field->text();
            dd->reject();
        });
        EXPECT_FALSE(before.isEmpty());
        EXPECT_EQ(selected, before);
        EXPECT_EQ(after, QStringLiteral("x"));
        EXPECT_FALSE(PopupShown());
    }
}

TEST_F(PictureDialogTest, TheCompleterStillHelpsWhileTheDialogIsOpen) {
    QFileDialog* d = form->OpenPicDialog1();
    d->setDirectory(dir.path());
    bool attached = false;
    Run(d, [&](QFileDialog* dd) {
        attached = NameField(dd)->completer() != nullptr;
        dd->reject();
    });
    EXPECT_TRUE(attached);
    EXPECT_EQ(NameField(d)->completer(), nullptr);  // detached while closed
}

}  // namespace
