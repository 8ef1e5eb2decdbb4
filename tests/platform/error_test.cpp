// The text of an exception, as the error box and the upgrade memo show it,
// and the guard that brings an escaping exception to the error box.
#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <vector>

#include "platform/core/Application.h"
#include "platform/core/Dialogs.h"
#include "platform/core/Error.h"
#include "platform/installer/Database.h"

namespace {

using platform::MessageBoxRequest;

// One exception to raise: a label for SCOPED_TRACE, a callable that throws it, and the text that
// both CurrentExceptionText and the error box must give for it.
struct ThrowCase {
    const char* name;
    std::function<void()> raise;
    QString text;
};

const std::vector<ThrowCase>& ThrowCases() {
    // A function-local static, built on first use, so both tests below walk the same cases in the
    // same order.
    static const std::vector<ThrowCase> cases = {
        {"Error keeps its text exactly", [] { throw platform::Error(QStringLiteral("ファイル「a.jpg」を開けません")); },
         QStringLiteral("ファイル「a.jpg」を開けません")},
        {"a derived Error is still an Error",
         [] { throw platform::ConnectError(QStringLiteral("lock time-out"), platform::OpenFailure::InUse); },
         QStringLiteral("lock time-out")},
        // A library's own words come last, under a Japanese line.
        {"a standard exception gives what() below", [] { throw std::runtime_error("disk full"); },
         QStringLiteral("エラーが発生しました\ndisk full")},
        {"a UTF-8 what() is decoded", [] { throw std::runtime_error("書き込めません"); },
         QStringLiteral("エラーが発生しました\n書き込めません")},
        {"running out of memory", [] { throw std::bad_alloc(); }, QStringLiteral("メモリーが足りません")},
        {"anything else", [] { throw 42; }, QStringLiteral("原因のわからないエラーが発生しました")},
    };
    return cases;
}

TEST(CurrentExceptionText, NamesEveryKindOfException) {
    for (const ThrowCase& c : ThrowCases()) {
        SCOPED_TRACE(c.name);
        // The marker stays only if raise returns without throwing, so such a case fails on the
        // text instead of passing silently.
        QString text = QStringLiteral("<not caught>");
        try {
            c.raise();
        } catch (...) {
            // Called inside the catch block, where the exception is still the current one.
            text = platform::CurrentExceptionText();
        }
        EXPECT_EQ(text, c.text);
    }
}

// Removes the message box hook when the test ends, passed or not.
struct BoxCatcher {
    // Each request the hook receives, in order; the hook answers 0 to every one.
    std::vector<MessageBoxRequest> boxes;
    BoxCatcher() {
        platform::SetMessageBoxHook([this](const MessageBoxRequest& r) {
            boxes.push_back(r);
            return 0;
        });
    }
    ~BoxCatcher() { platform::SetMessageBoxHook({}); }
};

TEST(ApplicationGuard, ShowsTheEscapingExceptionInTheErrorBox) {
    // The title is process-wide state that the caption is checked against, so it is saved here and
    // put back at the end.
    const QString oldTitle = platform::Application::Title();
    platform::Application::SetTitle(QStringLiteral("Tidesetup"));
    for (const ThrowCase& c : ThrowCases()) {
        SCOPED_TRACE(c.name);
        // A new catcher for each case, so that case's throw must give exactly one box.
        BoxCatcher catcher;
        // Guard returns false when the callable throws.
        EXPECT_FALSE(platform::Application::Guard(c.raise));
        ASSERT_EQ(catcher.boxes.size(), 1u);
        const MessageBoxRequest& box = catcher.boxes[0];
        EXPECT_EQ(box.kind, platform::BoxKind::Error);
        EXPECT_EQ(box.caption, QStringLiteral("Tidesetup"));
        EXPECT_EQ(box.text, c.text);
        EXPECT_EQ(box.buttons, QStringList{QStringLiteral("OK")});
    }
    {
        BoxCatcher catcher;
        bool ran = false;
        // With no throw, Guard runs the callable, returns true and shows no box.
        EXPECT_TRUE(platform::Application::Guard([&] { ran = true; }));
        EXPECT_TRUE(ran);
        EXPECT_TRUE(catcher.boxes.empty());
    }
    platform::Application::SetTitle(oldTitle);
}

}  // namespace
