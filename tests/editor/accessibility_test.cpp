// What assistive technology hears of the editor: every control it can reach
// is named, covered and empty controls are not announced, and the drawing
// surface tells the picture's size and the chosen tool as they change.
#include <QAccessible>
#include <QComboBox>
#include <QImage>
#include <QRadioButton>
#include <QTemporaryDir>

#include "FormFixture.h"
#include "editor/map/MapCodes.h"
#include "editor/rig/RigTools.h"
#include "editor/rig/ToolCodes.h"
#include "support/AccessibleTree.h"

using test_support::ExposedAsShowing;
using test_support::UnnamedControls;

namespace {

QAccessibleInterface* Iface(QObject* o) { return QAccessible::queryAccessibleInterface(o); }
QString Name(QObject* o) { return Iface(o)->text(QAccessible::Name); }
QString Description(QObject* o) { return Iface(o)->text(QAccessible::Description); }

class AccessibilityTest : public FormFixture {
protected:
    void ToMapMode(int set) {
        form->Btn_Shikake_Or_PointClick();
        form->R_Group1->setItemIndex(set);
    }
    void ExpectAllNamed(const char* situation) {
        SCOPED_TRACE(situation);
        for (const std::string& path : UnnamedControls(form.get())) ADD_FAILURE() << "no name: " << path;
    }
};

TEST_F(AccessibilityTest, EveryShowingControlHasAName) {
    ExpectAllNamed("rig mode at start");
    Click(form->RigButton(editor::kTextTool));
    Press(100, 100);
    ASSERT_TRUE(form->Edit_X->isVisible());
    ExpectAllNamed("rig text box open");
    ToMapMode(editor::kBreakwaterSet);
    for (int set : {editor::kBreakwaterSet, editor::kLineSet, editor::kPartsSet}) {
        form->R_Group1->setItemIndex(set);
        ExpectAllNamed(set == 0 ? "breakwater set" : set == 1 ? "line set" : "parts set");
    }
}

// The controls whose caption or glyph alone would say too little.
TEST_F(AccessibilityTest, LessObviousControlsHaveTheirNamesAndRoles) {
    struct Case {
        const char* what;
        std::function<QWidget*(TForm_Main&)> control;
        const char16_t* name;
        QAccessible::Role role;
    };
    const Case cases[] = {
        {"no-tool arrow", [](TForm_Main& f) { return f.S_Btn_Default; }, u"ポインター（道具なし）",
         QAccessible::RadioButton},
        {"small swivel, vertical", [](TForm_Main& f) { return f.RigButton(1); }, u"小　ヨリモドシ　縦",
         QAccessible::RadioButton},
        {"small swivel, horizontal", [](TForm_Main& f) { return f.RigButton(2); }, u"小　ヨリモドシ　横",
         QAccessible::RadioButton},
        {"mirrored large hook", [](TForm_Main& f) { return f.RigButton(34); }, u"大きい針　縦　左右反転",
         QAccessible::RadioButton},
        {"spinning rod", [](TForm_Main& f) { return f.RigButton(editor::kRodSpinning); }, u"Rod　ｽﾋﾟﾆﾝｸﾞﾘｰﾙ",
         QAccessible::RadioButton},
        {"arrow tool (no hint shown)", [](TForm_Main& f) { return f.RigButton(editor::kArrowTool); }, u"矢印",
         QAccessible::RadioButton},
        {"undo", [](TForm_Main& f) { return f.Btn_Undo_1; }, u"戻る", QAccessible::Button},
        {"clear", [](TForm_Main& f) { return f.Button_Clear; }, u"全消去", QAccessible::Button},
        {"paste", [](TForm_Main& f) { return f.Btn_ClipBord; }, u"クリップボードから", QAccessible::Button},
        {"mode", [](TForm_Main& f) { return f.Btn_Shikake_Or_Point; }, u"仕掛け図へ", QAccessible::Button},
        {"colour list", [](TForm_Main& f) { return f.ColorBox1; }, u"線の色　黒", QAccessible::ComboBox},
        {"width box", [](TForm_Main& f) { return f.Edit_Haba; }, u"波止の幅", QAccessible::EditableText},
        {"width up", [](TForm_Main& f) { return f.UpDown1->UpButton(); }, u"波止の幅を広げる", QAccessible::Button},
        {"width down", [](TForm_Main& f) { return f.UpDown1->DownButton(); }, u"波止の幅を狭める", QAccessible::Button},
        {"rig text box", [](TForm_Main& f) { return f.Edit_X; }, u"文字入力", QAccessible::EditableText},
        {"map text box", [](TForm_Main& f) { return f.Edit_Y; }, u"文字入力", QAccessible::EditableText},
        {"button sets", [](TForm_Main& f) { return f.R_Group1; }, u"ボタン選択", QAccessible::Grouping},
        {"first set", [](TForm_Main& f) { return f.R_Group1->Button(0); }, u"波止", QAccessible::RadioButton},
        {"surface", [](TForm_Main& f) { return f.Image1; }, u"描画面", QAccessible::Canvas},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget* w = c.control(*form);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(Name(w), QString::fromUtf16(c.name));
        EXPECT_EQ(Iface(w)->role(), c.role);
    }
}

// Each set's buttons are named after what they draw in that set; the colour
// list's items by the colour in Japanese, not the shown "clBlack".
TEST_F(AccessibilityTest, MapButtonsAndColoursAreNamedByWhatTheyAre) {
    struct Case {
        int set;
        int button;
        const char16_t* name;
    };
    const Case cases[] = {
        {editor::kBreakwaterSet, 1, u"波止　始点側が開く"},
        {editor::kBreakwaterSet, 5, u"波止　閉じる　内線1/4"},
        {editor::kBreakwaterSet, 9, u"波止　両端が開く　内線3/4"},
        {editor::kLineSet, 6, u"×付線"},
        {editor::kLineSet, 8, u"丸四角"},
        {editor::kPartsSet, 1, u"テトラポッド　上向き"},
        {editor::kPartsSet, 2, u"テトラポッド　下向き"},
        {editor::kPartsSet, 9, u"消しゴム"},
    };
    ToMapMode(editor::kBreakwaterSet);
    for (const Case& c : cases) {
        form->R_Group1->setItemIndex(c.set);
        EXPECT_EQ(Name(form->MapButton(c.button)), QString::fromUtf16(c.name)) << c.set << " " << c.button;
    }
    EXPECT_EQ(Name(form->MapButton(0)), QStringLiteral("ポインター（道具なし）"));

    QComboBox* box = form->ColorBox1;
    EXPECT_EQ(box->itemText(0), QStringLiteral("clBlack"));
    EXPECT_EQ(box->itemData(0, Qt::AccessibleTextRole).toString(), QStringLiteral("黒"));
    EXPECT_EQ(box->itemData(16, Qt::AccessibleTextRole).toString(), QStringLiteral("薄い緑"));
    for (int i = 0; i < box->count(); ++i)
        EXPECT_FALSE(box->itemData(i, Qt::AccessibleTextRole).toString().isEmpty()) << i;
}

TEST_F(AccessibilityTest, CoveredAndEmptyControlsAreNotShowing) {
    const auto showing = [this](QWidget* w) { return ExposedAsShowing(form.get(), w); };
    // Rig mode: the point-map palette lies behind; the text boxes are closed.
    for (int k = 0; k <= 9; ++k) EXPECT_FALSE(showing(form->MapButton(k))) << k;
    EXPECT_FALSE(showing(form->Edit_Haba));
    EXPECT_FALSE(showing(form->Edit_X));
    EXPECT_FALSE(showing(form->Edit_Y));
    EXPECT_TRUE(showing(form->RigButton(1)));
    EXPECT_TRUE(showing(form->Btn_Undo_1));

    // Point-map mode: the rig palette's tools lie behind, its lower strip
    // (colour, picture loading) still shows.
    ToMapMode(editor::kBreakwaterSet);
    for (const editor::RigToolRow& tool : editor::RigTools())
        EXPECT_FALSE(showing(form->RigButton(tool.code))) << tool.code;
    EXPECT_FALSE(showing(form->Btn_Undo_1));
    EXPECT_FALSE(showing(form->Label_Buhin));
    for (QWidget* w : {static_cast<QWidget*>(form->ColorBox1), static_cast<QWidget*>(form->Button4),
                       static_cast<QWidget*>(form->Btn_ClipBord), static_cast<QWidget*>(form->Btn_Undo_2),
                       static_cast<QWidget*>(form->MapButton(3)), static_cast<QWidget*>(form->Edit_Haba)})
        EXPECT_TRUE(showing(w)) << w->objectName().toStdString();

    // The map text box shows while open only.
    form->R_Group1->setItemIndex(editor::kPartsSet);
    Click(form->MapButton(8));
    Press(120, 140);
    EXPECT_TRUE(showing(form->Edit_Y));
    QTest::keyClick(form->Edit_Y, Qt::Key_Return);
    EXPECT_FALSE(showing(form->Edit_Y));

    // Back in rig mode everything of the rig palette shows again.
    form->Btn_Shikake_Or_PointClick();
    for (const editor::RigToolRow& tool : editor::RigTools())
        EXPECT_TRUE(showing(form->RigButton(tool.code))) << tool.code;
    EXPECT_TRUE(showing(form->Btn_Undo_1));
    EXPECT_FALSE(showing(form->MapButton(3)));
}

// The events that announce these changes are sent only where a bridge to
// assistive technology runs, not offscreen: scripts/a11y-walk.sh hears them.
TEST_F(AccessibilityTest, SurfaceDescriptionFollowsPictureSizeAndTool) {
    EXPECT_EQ(Description(Surface()), QStringLiteral("絵の大きさ 500 × 500、道具なし"));

    Click(form->RigButton(editor::kThinLine));
    EXPECT_EQ(Description(Surface()), QStringLiteral("絵の大きさ 500 × 500、道具：細　ライン"));

    // A stamp drops its tool at the press: the surface says so, and its
    // button, still down, is no longer announced as checked.
    Click(form->RigButton(5));
    EXPECT_TRUE(Iface(form->RigButton(5))->state().checked);
    EXPECT_FALSE(Iface(form->RigButton(editor::kThinLine))->state().checked);
    Press(200, 200);
    Release(200, 200);
    EXPECT_EQ(Description(Surface()), QStringLiteral("絵の大きさ 500 × 500、道具なし"));
    EXPECT_TRUE(form->RigButton(5)->isChecked());
    EXPECT_FALSE(Iface(form->RigButton(5))->state().checked);

    // A picture of another size, and undo back to the former one.
    QTemporaryDir dir;
    const QString path = dir.filePath("wide.bmp");
    QImage wide(320, 180, QImage::Format_RGB32);
    wide.fill(Qt::white);
    ASSERT_TRUE(wide.save(path, "BMP"));
    form->LoadPictureFile(path);
    EXPECT_EQ(Description(Surface()), QStringLiteral("絵の大きさ 320 × 180、道具なし"));
    form->Btn_Undo_1Click();
    EXPECT_EQ(Description(Surface()), QStringLiteral("絵の大きさ 500 × 500、道具なし"));

    // Point-map mode: the chosen button's name in its set; a new set drops it.
    ToMapMode(editor::kLineSet);
    Click(form->MapButton(7));
    EXPECT_EQ(Description(Surface()), QStringLiteral("絵の大きさ 500 × 500、道具：四角"));
    EXPECT_TRUE(Iface(form->MapButton(7))->state().checked);
    form->R_Group1->setItemIndex(editor::kPartsSet);
    EXPECT_EQ(Description(Surface()), QStringLiteral("絵の大きさ 500 × 500、道具なし"));
}

}  // namespace
