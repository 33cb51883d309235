/*
 * Checks the helpers of UIViewEasy that read frames, empty a view, look views up by tag and draw a
 * top border. The lookup tests share a small tree with a tagged label two levels down and a tagged
 * plain view at the top. A lookup gives back the view in the tree if tag and kind both fit.
 * Otherwise it makes a new one with that tag and leaves it to the caller to add it.
 */
#include <gtest/gtest.h>

#include <memory>

#include "screenkit/theme/UIViewEasy.h"
#include "platform/ui/Image.h"
#include "platform/ui/Render.h"
#include "support/TempHome.h"

namespace {

using ui::Rect;
using ui::View;

TEST(UIViewEasyTest, FrameShortcutsReadTheFrame) {
    // Four different numbers, so a mixed-up side shows: maxX is 10 + 30 = 40 and maxY is 20 + 40 =
    // 60.
    View view(Rect{10, 20, 30, 40});
    EXPECT_EQ(UIViewEasy::minX(view), 10);
    EXPECT_EQ(UIViewEasy::maxX(view), 40);
    EXPECT_EQ(UIViewEasy::minY(view), 20);
    EXPECT_EQ(UIViewEasy::maxY(view), 60);
    EXPECT_EQ(UIViewEasy::width(view), 30);
    EXPECT_EQ(UIViewEasy::height(view), 40);
}

TEST(UIViewEasyTest, RemoveAllTakesEverySubviewOut) {
    auto root = std::make_shared<View>();
    auto a = std::make_shared<View>();
    auto b = std::make_shared<ui::Label>();
    root->addSubview(a);
    root->addSubview(b);
    UIViewEasy::mySubViewRemoveAll(*root);
    EXPECT_TRUE(root->subviews().empty());
    // The test's own pointers keep both views alive after the removal, so their parent can still
    // be asked for.
    EXPECT_EQ(a->superview(), nullptr);
    EXPECT_EQ(b->superview(), nullptr);
}

// The tree is root with box and plain below it, and label inside box. Tag 7 belongs to the label
// and tag 9 to the plain view; the tests use 30 and up for tags that nobody has.
class FindWithTagTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root->addSubview(box);
        label->setTag(7);
        box->addSubview(label);  // two levels down
        plain->setTag(9);
        root->addSubview(plain);
    }
    mbtest::TempHome home;
    std::shared_ptr<View> root = std::make_shared<View>(Rect{0, 0, 100, 100});
    std::shared_ptr<View> box = std::make_shared<View>();
    std::shared_ptr<ui::Label> label = std::make_shared<ui::Label>();
    std::shared_ptr<View> plain = std::make_shared<View>();
};

TEST_F(FindWithTagTest, FindsTheTaggedViewAtAnyDepth) {
    EXPECT_EQ(UIViewEasy::labelFindWithTag(*root, 7), label);
    // A label is also a view, so the general lookup finds the same object as the label lookup.
    EXPECT_EQ(UIViewEasy::viewFindWithTag(*root, 7), label);
    EXPECT_EQ(UIViewEasy::viewFindWithTag(*root, 9), plain);
}

TEST_F(FindWithTagTest, MakesANewViewCarryingTheTagWithoutAddingIt) {
    // Counted first, so that the last check can show the lookups added nothing to the root.
    const size_t before = root->subviews().size();

    auto view = UIViewEasy::viewFindWithTag(*root, 30);
    auto newLabel = UIViewEasy::labelFindWithTag(*root, 31);
    auto button = UIViewEasy::buttonFindWithTag(*root, 32);
    auto image = UIViewEasy::imagViewFindWithTag(*root, 33, "missing");
    // The casts bring four kinds of view to one pointer type, as the braced list needs.
    for (const View* made : {view.get(), static_cast<View*>(newLabel.get()),
                             static_cast<View*>(button.get()), static_cast<View*>(image.get())}) {
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->superview(), nullptr);
    }
    EXPECT_EQ(view->tag(), 30);
    EXPECT_EQ(newLabel->tag(), 31);
    EXPECT_EQ(button->tag(), 32);
    EXPECT_EQ(button->buttonType(), ui::ButtonType::Custom);
    EXPECT_EQ(image->tag(), 33);
    // No picture goes by the name "missing", yet the image view is still made, just without an
    // image.
    EXPECT_EQ(image->image(), nullptr);
    EXPECT_EQ(root->subviews().size(), before);
}

TEST_F(FindWithTagTest, AViewOfAnotherKindUnderTheTagGivesANewOne) {
    auto made = UIViewEasy::labelFindWithTag(*root, 9);  // 9 is a plain view
    ASSERT_NE(made, nullptr);
    // Compared as base pointers, since the two have different static types.
    EXPECT_NE(static_cast<View*>(made.get()), plain.get());
    EXPECT_EQ(made->tag(), 9);
    EXPECT_EQ(made->superview(), nullptr);
    EXPECT_NE(UIViewEasy::buttonFindWithTag(*root, 7), nullptr);  // 7 is a label
}

TEST_F(FindWithTagTest, ImageViewsShowTheNamedImageOnlyWhenMade) {
    auto swatch = std::make_shared<View>(Rect{0, 0, 6, 4});
    swatch->setBackgroundColor(ui::Color::black());
    // The file name without its extension is the name the picture is later asked for by.
    ASSERT_TRUE(ui::renderToPng(*swatch, home.path() / "dot.png"));
    ui::Image::setImageDirectory(home.path());

    auto made = UIViewEasy::imagViewFindWithTag(*root, 40, "dot");
    ASSERT_NE(made->image(), nullptr);
    EXPECT_EQ(made->image()->name(), "dot");
    // A new image view takes its frame from the picture, 6 x 4 here.
    EXPECT_EQ(made->frame(), (Rect{0, 0, 6, 4}));

    // Once the image is cleared and the view is in the tree, the next lookup finds it. If the
    // lookup set the image again, the check for null below would fail.
    made->setImage(nullptr);
    root->addSubview(made);
    EXPECT_EQ(UIViewEasy::imagViewFindWithTag(*root, 40, "dot"), made);
    EXPECT_EQ(made->image(), nullptr);  // a found view keeps what it shows
    // The image directory outlives the test, while the home it points into does not.
    ui::Image::setImageDirectory({});
}

TEST(UIViewEasyTest, TopBorderIsAHalfPointLineAcrossTheCurrentWidth) {
    View view(Rect{5, 5, 120, 44});
    const auto red = ui::Color::rgba(1, 0, 0);
    UIViewEasy::showTopBorder(view, red);
    ASSERT_EQ(view.subviews().size(), 1u);
    const auto line = view.subviews().front();
    // The line lies in the view's own coordinates, so it starts at 0, 0 although the view sits at
    // 5, 5.
    EXPECT_EQ(line->frame(), (Rect{0, 0, 120, 0.5}));
    EXPECT_EQ(line->backgroundColor(), red);
    EXPECT_FALSE(line->isUserInteractionEnabled());
    EXPECT_TRUE(view.clipsToBounds());
}

}  // namespace
