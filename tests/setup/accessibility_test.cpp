// What assistive technology hears of Tidesetup's five windows: every control
// named in Japanese, the less obvious ones as the table says.
#include <QAccessible>
#include <QPushButton>
#include <memory>

#include "setup/FolderVUp_F.h"
#include "setup/Folder_F.h"
#include "setup/New_F.h"
#include "setup/VUp_F.h"
#include "setup_fixture.h"
#include "support/AccessibleTree.h"

using namespace setup_test;

namespace {

// One window to check: a title for the trace, a factory that builds a fresh instance, and the
// controls whose accessible name must match the table exactly.
struct Window {
    const char* title;
    std::function<std::unique_ptr<QWidget>()> make;
    // Controls whose caption says too little, or that have none.
    std::vector<std::pair<const char*, const char16_t*>> names;
};

TEST_F(SetupTest, EveryControlOfEveryWindowIsNamed) {
    // All other controls are covered by UnnamedControls; only those listed here get their exact
    // Japanese name checked, for example the launcher's Btn_Close must read 閉じる.
    const Window windows[] = {
        {"launcher", [] { return std::make_unique<TMainF>(); }, {{"Btn_Close", u"閉じる"}}},
        {"new installation folder",
         [] { return std::make_unique<TFolderF>(); },
         {{"ShellTreeView1", u"フォルダーの一覧"}, {"Edit_DirList", u"インストールフォルダー"}}},
        {"installed folder",
         [] { return std::make_unique<TFolderVUpF>(); },
         {{"ShellTreeView1", u"フォルダーの一覧"}, {"Edit_DirList", u"インストール済みフォルダー"}}},
        {"new installation", [] { return std::make_unique<TNewF>(); }, {{"Memo1", u"インストールの経過"}}},
        {"upgrade", [] { return std::make_unique<TVUpF>(); }, {{"Memo1", u"バージョンアップの経過"}}},
    };
    for (const Window& w : windows) {
        SCOPED_TRACE(w.title);
        std::unique_ptr<QWidget> window = w.make();
        window->show();
        QApplication::processEvents();
        // Each unnamed control adds a failure without stopping, so every one in a window is
        // reported in a single run.
        for (const std::string& path : test_support::UnnamedControls(window.get()))
            ADD_FAILURE() << "no name: " << path;
        for (const auto& [object, name] : w.names) {
            QWidget* control = window->findChild<QWidget*>(QString::fromLatin1(object));
            // ASSERT_NE ends the test before a missing control would be dereferenced.
            ASSERT_NE(control, nullptr) << object;
            EXPECT_EQ(QAccessible::queryAccessibleInterface(control)->text(QAccessible::Name), QString::fromUtf16(name))
                << object;
        }
        window->close();
    }
}

// A caption shortened to fit its button is read out whole.
TEST_F(SetupTest, ShortenedCaptionIsReadWhole) {
    QPushButton button;
    // 80 by 30 is far narrower than the folder path, so the button must shorten its caption.
    button.resize(80, 30);
    const QString folder = QStringLiteral("C:\\Tidebook\\とても長いフォルダーの名前\\もっと長い名前");
    SetButtonCaption(&button, QStringLiteral("インストール済みフォルダー\r") + folder);
    // The visible text differs from the full two-line caption, which shows it was shortened.
    EXPECT_NE(button.text(), QStringLiteral("インストール済みフォルダー\n") + folder);
    // The spoken name joins both parts with an ideographic space instead of the line break and
    // keeps the folder whole.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&button)->text(QAccessible::Name),
              QStringLiteral("インストール済みフォルダー　") + folder);
}

}  // namespace
