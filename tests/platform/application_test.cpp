// The application as a user of a Japanese desktop meets it: window titles
// without the program's name appended, Qt's own texts in Japanese, and one
// proportional UI font in windows, dialogs and message boxes alike.
#include <gtest/gtest.h>

#include <QAbstractFileIconProvider>
#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <memory>

#include "platform/core/Application.h"
#include "platform/core/Dialogs.h"

namespace {

// Texts of the actions of `menu`, without their accelerators' ampersands.
QStringList ActionTexts(const QMenu& menu) {
    QStringList texts;
    for (QAction* a : menu.actions())
        if (!a->isSeparator()) texts << a->text().remove(QLatin1Char('&'));
    return texts;
}

TEST(ApplicationTitle, StaysWithTheProgramAndOutOfWindowTitles) {
    for (const QString& title : {QStringLiteral("仕掛けエディター"), QStringLiteral("Tidesetup")}) {
        platform::Application::SetTitle(title);
        EXPECT_EQ(platform::Application::Title(), title);
        // Once Qt's display name is set, X11 window titles get " — " and
        // the name appended; it must stay unset.
        EXPECT_NE(QGuiApplication::applicationDisplayName(), title);
    }

    // A plain message is captioned with the program's title, and the real
    // box shows that caption and nothing more.
    platform::Application::SetTitle(QStringLiteral("仕掛けエディター"));
    QString shownTitle;
    QTimer::singleShot(0, [&]() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                shownTitle = box->windowTitle();
                box->accept();
            }
    });
    platform::ShowMessage(QStringLiteral("クリップボードにコピーしました"));
    EXPECT_EQ(shownTitle, QStringLiteral("仕掛けエディター"));
}

// A question whose default is its second button: Return answers with that
// one, and it is the one shown as the default.
TEST(MessageBox, ReturnPressesTheDefaultButton) {
    for (int chosen : {0, 1}) {
        SCOPED_TRACE(chosen);
        platform::MessageBoxRequest ask;
        ask.kind = platform::BoxKind::Warning;
        ask.text = QStringLiteral("バックアップをとらずにデータベースを変更しますか？");
        ask.buttons = {QStringLiteral("はい(&Y)"), QStringLiteral("いいえ(&N)")};
        ask.defaultButton = chosen;
        QString shownDefault;
        QTimer::singleShot(0, [&]() {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                    shownDefault = box->defaultButton() ? box->defaultButton()->text() : QString();
                    QTest::keyClick(box, Qt::Key_Return);
                }
        });
        EXPECT_EQ(platform::ShowMessageBox(ask), chosen);
        EXPECT_EQ(shownDefault, ask.buttons[chosen]);
    }
}

TEST(QtTexts, AreJapanese) {
    // The file dialog's own labels and buttons.
    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    auto* lookIn = dialog.findChild<QLabel*>(QStringLiteral("lookInLabel"));
    auto* fileName = dialog.findChild<QLabel*>(QStringLiteral("fileNameLabel"));
    auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    ASSERT_TRUE(lookIn && fileName && buttons);
    EXPECT_EQ(lookIn->text(), QStringLiteral("アドレス:"));
    EXPECT_TRUE(fileName->text().startsWith(QStringLiteral("ファイル名"))) << fileName->text().toStdString();
    EXPECT_TRUE(buttons->button(QDialogButtonBox::Open)->text().startsWith(QStringLiteral("開く")));
    EXPECT_EQ(buttons->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("キャンセル"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("開く"));
    // The type column's name of a folder.
    EXPECT_EQ(QAbstractFileIconProvider().type(QFileInfo(QDir::tempPath())), QStringLiteral("フォルダ"));

    // A text box's context menu.
    QLineEdit edit(QStringLiteral("テキスト"));
    const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    const QStringList actions = ActionTexts(*menu);
    for (const char16_t* wanted : {u"元に戻す", u"切り取り", u"コピー", u"貼り付け", u"すべてを選択"}) {
        const QString w = QString::fromUtf16(wanted);
        EXPECT_TRUE(std::any_of(actions.begin(), actions.end(), [&](const QString& a) { return a.startsWith(w); }))
            << w.toStdString() << " not in " << actions.join(QLatin1Char('|')).toStdString();
    }
}

TEST(UiFont, IsTheOneProportionalFamilyEverywhere) {
    const QString family = QFontInfo(platform::UiFont(15)).family();
    EXPECT_EQ(family, QStringLiteral("IPAPGothic"));
    QMessageBox box;
    box.setText(QStringLiteral("ファイルに保存しました"));
    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    QWidget window;
    for (QWidget* w : {static_cast<QWidget*>(&box), static_cast<QWidget*>(&dialog), &window}) {
        SCOPED_TRACE(w->metaObject()->className());
        EXPECT_EQ(QFontInfo(w->font()).family(), family);
    }
    // The message text itself (a label inside the box).
    for (QLabel* label : box.findChildren<QLabel*>()) EXPECT_EQ(QFontInfo(label->font()).family(), family);
}

}  // namespace
