/*
 * Checks where UI rectangles land on the screen, how the canvas scale is derived, and which object
 * a screen point hits. Three of the tests compare numbers directly with the layout scene's;
 * ScreenRect turns an object's target corners into a rectangle and ExpectRect compares it with the
 * expected one. The tests change components or the screen size after loading, so the order of
 * steps within each test matters.
 */
#include "UITestSupport.h"

#include "engine/scene/Transform.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UICanvas.h"

#include <gtest/gtest.h>

using namespace Engine;

namespace
{

class UILayout : public Testing::UITest
{
protected:
    /// Lower-left and upper-right screen corners of an object's rectangle.
    Rect ScreenRect(const std::string& path)
    {
        GameObject* o = Object(path);
        auto* r = o ? o->GetComponent<RectTransform>() : nullptr;
        // A missing object or RectTransform gives an empty rectangle, so the caller's comparison
        // with a real size fails instead of dereferencing null.
        if (!r)
            return {};
        // Corners 0 and 2 are diagonal opposites, lower-left and upper-right, so their difference
        // is the width and height.
        const auto c = r->GetTargetCorners();
        return {c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y};
    }
};

void ExpectRect(const Rect& actual, const Rect& expected)
{
    // The tolerance absorbs float rounding, as a scale such as 2.4 has no exact binary form.
    EXPECT_NEAR(actual.x, expected.x, 0.01f);
    EXPECT_NEAR(actual.y, expected.y, 0.01f);
    EXPECT_NEAR(actual.width, expected.width, 0.01f);
    EXPECT_NEAR(actual.height, expected.height, 0.01f);
}

TEST_F(UILayout, AnchoredWidgetsSitWhereTheirAnchorsSayAtEveryScreenSize)
{
    Load("layout.scene.json");
    struct Case
    {
        const char* path;
        Rect at800x600;   // scale 1
        Rect at1920x1080; // scale 2.4 (the width's ratio): the canvas is 800 x 450 units
    };
    // TopRight keeps its 10 unit margins: on the 450 unit high canvas its lower edge is at 450 -
    // 10 - 40 = 400, and 400 x 2.4 gives 960.
    const Case cases[] = {
        {"Canvas/TopRight", {690, 550, 100, 40}, {1656, 960, 240, 96}},
        {"Canvas/TopRight/Badge", {680, 560, 20, 20}, {1632, 984, 48, 48}},
        {"Canvas/BottomLeft", {10, 10, 100, 40}, {24, 24, 240, 96}},
        {"Canvas/Centre", {300, 250, 200, 100}, {720, 420, 480, 240}},
        {"Canvas/Inset", {20, 20, 760, 560}, {48, 48, 1824, 984}},
        {"Canvas/BottomBar", {0, 0, 800, 50}, {0, 0, 1920, 120}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        ExpectRect(ScreenRect(c.path), c.at800x600);
    }

    // The frame after the resolution change must run before the rectangles are read again.
    render().SetResolution(1920, 1080, false);
    Frames(1);
    EXPECT_FLOAT_EQ(Object("Canvas")->GetComponent<UICanvas>()->ScaleFactor(), 2.4f);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        ExpectRect(ScreenRect(c.path), c.at1920x1080);
    }
    // The laid-out pivot is also the transform's local position, for code that reads transforms.
    EXPECT_FLOAT_EQ(Object("Canvas/TopRight")->transform().localPosition().x, 390);
    // The position counts from the canvas centre: the pivot is the upper-right corner at (790,
    // 440), and less (400, 225) that is (390, 215).
    EXPECT_FLOAT_EQ(Object("Canvas/TopRight")->transform().localPosition().y, 215);
}

TEST_F(UILayout, ScaleFactorFollowsTheChosenSideOfTheScreen)
{
    Load("layout.scene.json");
    auto* canvas = Object("Canvas")->GetComponent<UICanvas>();
    ui->SetScreenSize({1920, 1080});
    const struct
    {
        float match;
        // The width ratio is 1920 / 800 = 2.4 and the height ratio 1080 / 600 = 1.8. Halfway is
        // their geometric mean, sqrt(2.4 x 1.8) = 2.078, not the average 2.1.
        float scale;
    } cases[] = {{0, 2.4f}, {1, 1.8f}, {0.5f, 2.0784609f}};
    for (const auto& c : cases)
    {
        canvas->matchWidthOrHeight = c.match;
        EXPECT_NEAR(canvas->ScaleFactor(), c.scale, 1e-4f) << "match " << c.match;
    }
    canvas->scaleMode = CanvasScaleMode::ConstantPixelSize;
    canvas->scaleFactor = 1.5f;
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 1.5f);
    // The canvas measures the screen divided by the scale: 1920 / 1.5 = 1280 and 1080 / 1.5 = 720.
    const Rect r = canvas->CanvasRect();
    EXPECT_FLOAT_EQ(r.width, 1280);
    EXPECT_FLOAT_EQ(r.height, 720);
}

TEST_F(UILayout, OffsetsAndSizesAreTwoViewsOfOneRectangle)
{
    Load("layout.scene.json");
    auto* inset = Object("Canvas/Inset")->GetComponent<RectTransform>();
    EXPECT_EQ(inset->offsetMin(), (Vector2{20, 20}));
    EXPECT_EQ(inset->offsetMax(), (Vector2{-20, -20}));
    inset->SetOffsetMin({50, 10});
    inset->SetOffsetMax({-30, -70});
    // The offsets are insets from the anchored edges: 800 - 50 - 30 = 720 wide and 600 - 10 - 70 =
    // 520 high.
    ExpectRect(ScreenRect("Canvas/Inset"), {50, 10, 720, 520});

    auto* centre = Object("Canvas/Centre")->GetComponent<RectTransform>();
    centre->SetAnchors({0, 0}, {0.5f, 1});
    // The anchors now span half of 800, so a width of 100 is stored as a sizeDelta of 100 - 400 =
    // -300.
    centre->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 100);
    EXPECT_FLOAT_EQ(centre->size().x, 100);
    EXPECT_FLOAT_EQ(centre->sizeDelta.x, -300);
}

TEST_F(UILayout, HitTestFindsTheTopmostRaycastTarget)
{
    Load("layout.scene.json");
    // Only TopRight has a graphic; the canvas itself has none.
    EXPECT_TRUE(ui->IsPointerOverUI(Vector2{740, 570}));
    EXPECT_FALSE(ui->IsPointerOverUI(Vector2{400, 300}));
    EXPECT_FALSE(ui->IsPointerOverUI(Vector2{795, 570})); // beside it
    auto hits = ui->RaycastAll({740, 570});
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].gameObject->name(), "TopRight");

    Object("Canvas/TopRight")->GetComponent<Graphic>()->raycastTarget = false;
    EXPECT_FALSE(ui->IsPointerOverUI(Vector2{740, 570}));
    // Switched back on first, so that only the inactive canvas can explain the next miss.
    Object("Canvas/TopRight")->GetComponent<Graphic>()->raycastTarget = true;
    Object("Canvas")->SetActive(false);
    EXPECT_FALSE(ui->IsPointerOverUI(Vector2{740, 570}));
}

} // namespace
