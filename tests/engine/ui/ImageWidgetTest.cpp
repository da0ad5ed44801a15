#include "UITestSupport.h"

#include "engine/render/Picture.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/UICanvas.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace Engine;
using Quad = Image::Quad;
using ::testing::ElementsAreArray;

namespace Engine
{
void PrintTo(const Image::Quad& q, std::ostream* out)
{
    *out << "{source " << q.source.x << "," << q.source.y << " " << q.source.width << "x" << q.source.height
         << ", local " << q.local.x << "," << q.local.y << " " << q.local.width << "x" << q.local.height << "}";
}
} // namespace Engine

namespace
{

class ImageWidget : public Testing::UITest
{
protected:
    ImageWidget() : UITest(160, 120) {}

    /// The pixel at a screen point (from the lower-left corner) of the last frame, as 0xRRGGBB.
    std::uint32_t PixelAt(Picture& shot, int x, int y) { return shot.At(x, shot.height - 1 - y) >> 8; }
};

TEST_F(ImageWidget, PatchesOfSimpleSlicedAndFilledDrawing)
{
    GameObject& o = scene.CreateObject("Image");
    o.AddComponent<RectTransform>();
    auto& image = o.AddComponent<Image>();
    // A 40 x 20 sprite at (8, 4) of its picture; 50 pixels per unit, so a pixel covers 2 canvas units.
    image.SetOverrideSprite(
        std::make_shared<Sprite>(std::make_shared<const Picture>(64, 32), Rect{8, 4, 40, 20}, Vector2{0.5f, 0.5f}, 50));
    const Rect box{-50, -25, 100, 50};
    const Rect sprite{8, 4, 40, 20};

    struct Case
    {
        const char* name;
        void (*setUp)(Image&);
        std::vector<Quad> quads;
    };
    const Case cases[] = {
        {"simple", [](Image&) {}, {{sprite, box}}},
        {"simple, aspect kept in a wide box",
         [](Image& i) { i.preserveAspect = true; },
         {{sprite, {-50, -25, 100, 50}}}},
        {"filled from the left",
         [](Image& i) { i.type = Image::Type::Filled, i.fillAmount = 0.25f; },
         {{{8, 4, 10, 20}, {-50, -25, 25, 50}}}},
        {"filled from the top",
         [](Image& i)
         {
             i.type = Image::Type::Filled, i.fillMethod = Image::FillMethod::Vertical, i.fillOrigin = 1;
             i.fillAmount = 0.5f;
         },
         {{{8, 14, 40, 10}, {-50, 0, 100, 25}}}},
        {"filled to nothing", [](Image& i) { i.type = Image::Type::Filled, i.fillAmount = 0; }, {}},
        {"sliced without a border is simple", [](Image& i) { i.type = Image::Type::Sliced; }, {{sprite, box}}},
        {"sliced",
         [](Image& i) {
             i.type = Image::Type::Sliced, i.border = {4, 2, 4, 2}, i.fillCenter = false;
         },
         {{{8, 4, 4, 2}, {-50, -25, 8, 4}},
          {{12, 4, 32, 2}, {-42, -25, 84, 4}},
          {{44, 4, 4, 2}, {42, -25, 8, 4}},
          {{8, 6, 4, 16}, {-50, -21, 8, 42}},
          {{44, 6, 4, 16}, {42, -21, 8, 42}},
          {{8, 22, 4, 2}, {-50, 21, 8, 4}},
          {{12, 22, 32, 2}, {-42, 21, 84, 4}},
          {{44, 22, 4, 2}, {42, 21, 8, 4}}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        image.type = Image::Type::Simple;
        image.preserveAspect = false;
        image.fillMethod = Image::FillMethod::Horizontal;
        image.fillOrigin = 0;
        image.fillAmount = 1;
        image.border = {};
        image.fillCenter = true;
        c.setUp(image);
        EXPECT_THAT(image.Quads(box), ElementsAreArray(c.quads));
    }

    // Aspect kept in a tall box: the sprite's 2:1 fills the width, centred by the pivot.
    image.type = Image::Type::Simple;
    image.preserveAspect = true;
    EXPECT_THAT(image.Quads({0, 0, 40, 100}), ElementsAreArray({Quad{sprite, {0, 40, 40, 20}}}));
    // Borders wider than a small box shrink together.
    image.preserveAspect = false;
    image.type = Image::Type::Sliced;
    image.border = {10, 0, 10, 0};
    const auto quads = image.Quads({0, 0, 20, 10});
    ASSERT_EQ(quads.size(), 2u); // the centre has no width left
    EXPECT_EQ(quads[0].local, (Rect{0, 0, 10, 10}));
    EXPECT_EQ(quads[1].local, (Rect{10, 0, 10, 10}));
    // Native size: 40 x 20 pixels at 50 per unit are 0.8 x 0.4 units, 80 x 40 canvas units.
    image.SetNativeSize();
    EXPECT_EQ(o.GetComponent<RectTransform>()->sizeDelta, (Vector2{80, 40}));
}

TEST_F(ImageWidget, ScreenCanvasesDrawOverTheSceneAndWorldCanvasesAmongIt)
{
    Load("drawing.scene.json");
    Picture shot = Screen();
    EXPECT_EQ(PixelAt(shot, 80, 60), 0xff0000u);  // the sign over the crate
    EXPECT_NE(PixelAt(shot, 80, 48), 0x000000u);  // the crate below it
    EXPECT_EQ(PixelAt(shot, 10, 10), 0x0000ffu);  // the corner over the disc of sorting order 100
    EXPECT_EQ(PixelAt(shot, 20, 115), 0x00ff00u); // a quarter of the bar
    EXPECT_EQ(PixelAt(shot, 100, 115), 0x000000u);

    auto hits = ui->RaycastAll({80, 60});
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].gameObject->name(), "Sign");
    EXPECT_EQ(ui->RaycastAll({10, 10}).front().gameObject->name(), "Corner");
    EXPECT_FALSE(ui->IsPointerOverUI(Vector2{20, 115})); // the bar is no raycast target

    // Behind the crate once its order is lower. The camera moved right, so both appear 20 pixels to the left.
    world.Find("Sign")->GetComponent<UICanvas>()->sortingOrder = -1;
    world.Find("Main Camera")->transform().SetPosition({0.2f, 0, -10});
    Frames(1);
    shot = Screen();
    EXPECT_NE(PixelAt(shot, 60, 60), 0xff0000u); // the crate, 20 pixels to the left now
    EXPECT_EQ(PixelAt(shot, 40, 60), 0xff0000u); // the sign's left end beside it
    EXPECT_EQ(ui->RaycastAll({40, 60}).front().gameObject->name(), "Sign");
    EXPECT_FALSE(ui->IsPointerOverUI(Vector2{90, 60}));
}

} // namespace
