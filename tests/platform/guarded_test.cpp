// Guarded: a handler connected to a signal gets the signal's leading
// arguments it takes, and an error it raises goes to the error box while the
// sender goes on emitting.
#include <gtest/gtest.h>

#include <QSlider>
#include <vector>

#include "platform/core/Application.h"
#include "platform/core/Dialogs.h"
#include "platform/core/Error.h"

namespace {

using platform::Guarded;

struct Boxes {
    std::vector<platform::MessageBoxRequest> shown;
    Boxes() {
        platform::SetMessageBoxHook([this](const platform::MessageBoxRequest& r) {
            shown.push_back(r);
            return 0;
        });
    }
    ~Boxes() { platform::SetMessageBoxHook({}); }
};

// QSlider::rangeChanged(int min, int max): a signal with two arguments.
TEST(Guarded, HandlerTakesTheLeadingArgumentsItAsksFor) {
    QSlider slider;
    std::vector<int> all, first;
    int bare = 0;
    QObject::connect(&slider, &QSlider::rangeChanged, &slider, Guarded([&](int lo, int hi) {
        all.push_back(lo);
        all.push_back(hi);
    }));
    QObject::connect(&slider, &QSlider::rangeChanged, &slider, Guarded([&](int lo) { first.push_back(lo); }));
    QObject::connect(&slider, &QSlider::rangeChanged, &slider, Guarded([&]() { ++bare; }));
    slider.setRange(3, 40);
    slider.setRange(-2, 7);
    EXPECT_EQ(all, (std::vector<int>{3, 40, -2, 7}));
    EXPECT_EQ(first, (std::vector<int>{3, -2}));
    EXPECT_EQ(bare, 2);
}

TEST(Guarded, AnErrorGoesToTheErrorBoxAndTheSenderGoesOn) {
    Boxes boxes;
    QSlider slider;
    std::vector<int> reached;
    QObject::connect(&slider, &QSlider::rangeChanged, &slider, Guarded([&](int lo, int) {
        reached.push_back(lo);
        if (lo < 0) throw platform::Error(QStringLiteral("負の値です"));
    }));
    slider.setRange(-5, 10);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].kind, platform::BoxKind::Error);
    EXPECT_EQ(boxes.shown[0].text, QStringLiteral("負の値です"));
    slider.setRange(4, 10);
    EXPECT_EQ(reached, (std::vector<int>{-5, 4}));
    EXPECT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(slider.minimum(), 4);
}

}  // namespace
