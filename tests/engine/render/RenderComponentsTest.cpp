/*
 * Checks the components that put things on the screen: cameras, sprites, sprite masks, sprite
 * shapes and text meshes. Most tests build a small scene in code or load a fixture, run a frame
 * and then read single pixels of the captured screen, the bounds of a renderer or the visibility
 * events it sent. The pixel checks share one scale, 100 pixels per unit on a 160 x 120 screen,
 * which holds for a camera of orthographicSize 0.6. Sorting layers and the asset folder are
 * settings for the whole program, so whoever changes them sets them back.
 */
#include "../media/MediaTestSupport.h"
#include "RenderTestSupport.h"
#include "engine/core/Files.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/Renderer.h"
#include "engine/render/SortingLayers.h"
#include "engine/render/SpriteMask.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/SpriteShapeController.h"
#include "engine/render/SpriteShapeRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Image.h"
#include "engine/world/SceneFile.h"

#include <gmock/gmock.h>

#include <cmath>
#include <cstdlib>

using namespace Engine;
using ::testing::ElementsAre;

namespace
{

// Pixels are packed as red, green, blue, alpha from the top byte down. In the tests below, >> 8
// therefore drops the alpha and >> 24 leaves the red channel.
constexpr std::uint32_t Red = 0xff0000ffu;

/// Records the visibility notifications of its object as "<label>:<what>", with the camera's name for the
/// per-camera ones; optionally destroys its object when it becomes invisible.
class VisibilityRecorder : public Component, public VisibilityListener
{
public:
    // Belongs to the test and is used unchecked, so set it before the first frame that can report
    // something.
    std::vector<std::string>* events = nullptr;
    bool destroyWhenInvisible = false;

    void OnBecameVisible() override { events->push_back("visible"); }
    // Records first and then asks for the destruction, so the event is in the list even when the
    // object goes.
    void OnBecameInvisible() override
    {
        events->push_back("invisible");
        if (destroyWhenInvisible)
            Destroy(&gameObject());
    }
    void OnBecameVisibleTo(Camera& c) override { events->push_back("visible to " + c.gameObject().name()); }
    void OnBecameInvisibleTo(Camera& c) override { events->push_back("invisible to " + c.gameObject().name()); }
};

class RenderComponentsTest : public Testing::MediaWorldTest
{
protected:
    // The order of the names is the order of drawing: "Front" covers "Default". The list is
    // global, hence the reset in the destructor.
    RenderComponentsTest() { SortingLayers::Set({"Default", "Front", "Masked"}); }
    ~RenderComponentsTest() override { SortingLayers::Set({"Default"}); }

    /// The pixel under a world point in a 160 x 120 picture of a camera at the origin drawing 100 pixels per unit.
    static std::uint32_t PixelAt(const Picture& image, Vector2 world)
    {
        // The origin is at pixel (80, 60), and rows count downwards while world y goes up, so y is
        // subtracted. World (0.3, 0) is pixel (110, 60).
        return image.At(int(std::floor(world.x * 100 + 80)), int(std::floor(60 - world.y * 100)));
    }

    // Compares within a small tolerance, because the edges come from float products of size, pivot
    // and scale.
    static void ExpectNear(const Rect& actual, const Rect& expected)
    {
        EXPECT_NEAR(actual.x, expected.x, 1e-5f);
        EXPECT_NEAR(actual.y, expected.y, 1e-5f);
        EXPECT_NEAR(actual.width, expected.width, 1e-5f);
        EXPECT_NEAR(actual.height, expected.height, 1e-5f);
    }

    // size is half the height of the view in units. 0.6 shows 1.2 units on 120 rows, the 100
    // pixels per unit that PixelAt needs; with a size of 1 PixelAt would read the wrong pixels.
    Camera& AddCamera(const std::string& name, Vector3 position, float size)
    {
        GameObject& o = scene.CreateObject(name);
        o.transform().SetPosition(position);
        auto& camera = o.AddComponent<Camera>();
        camera.orthographicSize = size;
        return camera;
    }

    // Fills in path and asset together: the asset is what gets drawn, the path is what is written
    // back to JSON.
    SpriteRenderer& AddSprite(const std::string& name, const std::string& path, Vector3 position)
    {
        GameObject& o = scene.CreateObject(name);
        o.transform().SetPosition(position);
        auto& r = o.AddComponent<SpriteRenderer>();
        r.sprite = {path, Assets::Load<Sprite>(path)};
        return r;
    }
};

TEST_F(RenderComponentsTest, SceneFileOfEveryKindOfRendererMatchesTheGoldenPicture)
{
    LoadFixtureScene("render/Components.scene.json");
    EXPECT_THAT(log.Texts(Log::Level::Error), ElementsAre());
    Frames(1);
    Picture picture = Screen();

    Testing::ExpectMatchesGolden(picture, "render/golden_components.png", 4, 20);

    // What the picture shows. The arrow points right, its flipped copy left at half alpha over the background.
    EXPECT_EQ(PixelAt(picture, {-0.45f, 0.4f}) >> 8, 0xdc2828u);
    EXPECT_EQ(PixelAt(picture, {-0.65f, 0.4f}) >> 8, 0xf0f0f0u);
    // Half-transparent red, 220, over the background's 26 gives 123; the margin of 2 covers
    // rounding.
    EXPECT_NEAR(int(PixelAt(picture, {-0.66f, 0.2f}) >> 24), (220 + 26) / 2, 2);
    // The flag hangs down from its pivot when flipped in y, its yellow cloth tinted to (125, 200, 40).
    EXPECT_THAT(PixelAt(picture, {-0.1f, 0.25f}) >> 8, ::testing::AnyOf(0x7dc828u, 0x647814u));
    // Just above the pivot there is only background, so the flag really hangs down.
    EXPECT_EQ(PixelAt(picture, {-0.1f, 0.55f}) >> 8, 0x1a1a33u);
    // The disc on the "Front" layer covers the one in "Default".
    EXPECT_EQ(PixelAt(picture, {0.56f, 0.3f}) >> 8, 0xe64d4du);
    // The crate shows only inside the mask's disc (radius 0.12).
    EXPECT_NE(PixelAt(picture, {0.62f - 0.05f, -0.2f + 0.05f}) >> 8, 0x1a1a33u);
    // This point is 0.15 away on both axes, about 0.21 from the centre and outside the 0.12 disc;
    // the one before is about 0.07 away and inside.
    EXPECT_EQ(PixelAt(picture, {0.62f - 0.15f, -0.2f + 0.15f}) >> 8, 0x1a1a33u);
    // The text drew white ink around its object.
    auto* label = world.Find("Label")->GetComponent<TextMesh>();
    // Scans the bounds in steps of 0.01, one pixel at this scale, and counts pixels with bright
    // red. The text is white and the background's red is 26, so 200 tells them apart.
    Rect b = label->bounds();
    int ink = 0;
    for (float x = b.x; x < b.xMax(); x += 0.01f)
        for (float y = b.y; y < b.yMax(); y += 0.01f)
            ink += (PixelAt(picture, {x, y}) >> 24) > 200;
    EXPECT_GT(ink, 20);
    EXPECT_EQ(render().lastFrame().cameras, 1);
}

TEST_F(RenderComponentsTest, FieldsThatDoNotFitAreReportedWithTheEntry)
{
    struct Case
    {
        const char* json;
        std::string message;
    };
    GameObject& o = scene.CreateObject("Holder");
    auto& sprite = o.AddComponent<SpriteRenderer>();
    auto& text = o.AddComponent<TextMesh>();
    // The last message holds the resource folder of this machine, so it is put together at run
    // time.
    const Case cases[] = {
        {R"({"sharedMaterial": "Glass"})",
         "test.json: field \"sharedMaterial\": unknown material \"Glass\"; the materials are Sprites-Default, "
         "Additive, Multiply and Opaque"},
        {R"({"maskInteraction": "Sometimes"})",
         "test.json: field \"maskInteraction\": \"Sometimes\" is not a value of MaskInteraction"},
        {R"({"sprite": "Sprites/Nothing"})", "test.json: field \"sprite\": Resource \"Sprites/Nothing\" (sprite) "
                                             "not found in " +
                                                 Assets::ResourcesFolder().string()},
    };
    // The log is emptied and a new reader made for each case, so that one message can be expected
    // each time.
    for (const Case& c : cases)
    {
        log.Clear();
        SceneFileReader reader("test.json");
        EXPECT_FALSE(Registry::ReadFields(*sprite.type(), &static_cast<Component&>(sprite),
                                          nlohmann::json::parse(c.json), reader));
        EXPECT_THAT(log.Texts(Log::Level::Error), ElementsAre(c.message)) << c.json;
    }
    // After all the refused reads the fields still hold their defaults.
    EXPECT_EQ(sprite.sharedMaterial, Material::Default());
    EXPECT_EQ(sprite.sprite.asset, nullptr);

    log.Clear();
    SceneFileReader reader("test.json");
    // One bad field makes the result false but does not stop the rest: the font is refused and
    // stays the default, while fontSize still becomes 20.
    EXPECT_FALSE(Registry::ReadFields(*text.type(), &static_cast<Component&>(text),
                                      nlohmann::json::parse(R"({"font": "Fonts/Nothing", "fontSize": 20})"), reader));
    EXPECT_THAT(log.Texts(Log::Level::Error),
                ElementsAre("test.json: field \"font\": no font \"Fonts/Nothing\" in the font manifest"));
    EXPECT_TRUE(text.font.IsDefault());
    EXPECT_EQ(text.fontSize, 20);

    // Written back by name and path.
    sprite.sharedMaterial = Material::Find("Additive");
    sprite.sprite = {"Sprites/Disc", Assets::Load<Sprite>("Sprites/Disc")};
    auto written = Registry::WriteFields(*sprite.type(), &static_cast<Component&>(sprite));
    EXPECT_EQ(written["sharedMaterial"], "Additive");
    EXPECT_EQ(written["sprite"], "Sprites/Disc");
    EXPECT_EQ(written["maskInteraction"], "None");
}

TEST_F(RenderComponentsTest, CopiesOfRenderersTakeTheirFieldsAndDrawOnTheirOwn)
{
    // Black matters here: the additive material adds to what is behind it, and only over black
    // does the sprite's own colour remain.
    AddCamera("Camera", {0, 0, -10}, 0.6f).backgroundColor = Color::Black();
    auto& original = AddSprite("Disc", "Sprites/Disc", {-0.3f, 0, 0});
    original.color = {0, 1, 0, 1};
    original.flipX = true;
    original.sortingOrder = 3;
    original.sharedMaterial = Material::Find("Additive");
    // The position is given with the copy, so original and twin do not overlap and can be told
    // apart by place.
    GameObject* copy = world.Instantiate(original.gameObject(), Vector3{0.3f, 0, 0}, Quaternion::Identity());
    ASSERT_TRUE(copy);
    auto* twin = copy->GetComponent<SpriteRenderer>();
    ASSERT_TRUE(twin);
    EXPECT_EQ(twin->sprite.asset, original.sprite.asset);
    EXPECT_EQ(twin->color, original.color);
    EXPECT_TRUE(twin->flipX);
    EXPECT_EQ(twin->sortingOrder, 3);
    EXPECT_EQ(twin->sharedMaterial, original.sharedMaterial);
    // With the original gone, whatever is drawn must come from the copy's own fields.
    DestroyImmediate(&original.gameObject());
    Frames(1);
    EXPECT_EQ(PixelAt(Screen(), {0.3f, 0}), 0x00ff00ffu);
    // Where the original stood only the opaque black background is left.
    EXPECT_EQ(PixelAt(Screen(), {-0.3f, 0}), 0x000000ffu);
    EXPECT_TRUE(twin->isVisible());
}

TEST_F(RenderComponentsTest, SpritesLoadOnceWithTheirImportSettingsAndWithoutARenderer)
{
    auto flag = Assets::Load<Sprite>("Sprites/Flag");
    ASSERT_TRUE(flag);
    // Loading the same path again gives the same object, not an equal one.
    EXPECT_EQ(Assets::Load<Sprite>("Sprites/Flag"), flag);
    EXPECT_EQ(flag->Name(), "Flag");
    EXPECT_EQ(flag->Pivot(), (Vector2{0.5f, 0}));
    EXPECT_EQ(flag->Filter(), TextureFilter::Point);
    EXPECT_EQ(flag->Size(), (Vector2{0.24f, 0.32f}));
    ASSERT_TRUE(flag->SourceImage());
    // The picture is in memory but no texture exists: loading a sprite does not need a renderer.
    EXPECT_EQ(flag->GetTexture(), nullptr);

    // Bounds of a flipped sprite mirror about the object's origin.
    auto& r = AddSprite("Flag", "Sprites/Flag", {1, 1, 0});
    // The pivot is the middle of the bottom edge and sits at (1, 1), so the 0.24 wide sprite
    // starts at 1 - 0.12 = 0.88 and rises from y = 1. Flipped, it hangs from there and starts at 1
    // - 0.32 = 0.68. At twice the size it starts at 1 - 0.24 = 0.76 and 1 - 0.64 = 0.36.
    ExpectNear(r.bounds(), {0.88f, 1, 0.24f, 0.32f});
    r.flipY = true;
    ExpectNear(r.bounds(), {0.88f, 0.68f, 0.24f, 0.32f});
    r.transform().SetLocalScale({2, 2, 1});
    ExpectNear(r.bounds(), {0.76f, 0.36f, 0.48f, 0.64f});

    // Settings that do not fit are reported and left at their defaults; the rest apply.
    Testing::TempDataFolder resources;
    Assets::SetFolder(resources.Path());
    auto sprites = resources.Path() / "Resources" / "Sprites";
    ASSERT_TRUE(Picture(10, 20, Red).Save(sprites / "Odd.png", PictureFormat::Png));
    // Three settings, three outcomes: the text for pixelsPerUnit is refused and 100 stays, the
    // pivot is taken, and the rectangle larger than the 10 x 20 picture gives way to the whole
    // picture.
    ASSERT_TRUE(Files::WriteText(sprites / "Odd.sprite.json",
                                 R"({"pixelsPerUnit": "many", "pivot": [0, 1], "rect": [0, 0, 40, 40]})"));
    ASSERT_TRUE(Files::WriteText(sprites / "Broken.png", "not a picture"));
    auto odd = Assets::Load<Sprite>("Sprites/Odd");
    // Set back before the ASSERT, which would otherwise leave the temporary folder in use for
    // later tests.
    Assets::SetFolder(OSKELLE_ASSETS_DIR);
    ASSERT_TRUE(odd);
    EXPECT_EQ(odd->PixelsPerUnit(), 100);
    EXPECT_EQ(odd->Pivot(), (Vector2{0, 1}));
    EXPECT_EQ(odd->TextureRect(), (Rect{0, 0, 10, 20}));
    EXPECT_THAT(log.Texts(Log::Level::Error),
                ElementsAre("Resources/Sprites/Odd.sprite.json: field \"pixelsPerUnit\": expected a number"));
    // A rectangle that is too large is only a warning, as the sprite stays usable; the wrong type
    // above is an error.
    EXPECT_TRUE(log.Has(Log::Level::Warning, "Sprite Resources/Sprites/Odd.png: rectangle 0 0 40 40 reaches outside "
                                             "the 10 x 20 picture; the whole picture is used"));
    Assets::SetFolder(resources.Path());
    // An existing file that cannot be decoded gives null and an error with its full path, not an
    // exception.
    EXPECT_EQ(Assets::Load<Sprite>("Sprites/Broken"), nullptr);
    Assets::SetFolder(OSKELLE_ASSETS_DIR);
    EXPECT_TRUE(log.HasSubstring(Log::Level::Error, "Resource \"Sprites/Broken\" could not be loaded from " +
                                                        (sprites / "Broken.png").string() + ": "));
}

TEST_F(RenderComponentsTest, VisibilityIsReportedAsAnObjectCrossesTheCameraEdge)
{
    Camera& camera = AddCamera("Camera", {0, 0, -10}, 1); // sees x from -1.33 to 1.33
    auto& disc = AddSprite("Disc", "Sprites/Disc", {2, 0, 0});
    std::vector<std::string> events;
    auto& recorder = disc.gameObject().AddComponent<VisibilityRecorder>();
    recorder.events = &events;
    recorder.SetEnabled(false); // disabled listeners hear it too
    std::vector<std::string> byX;
    for (int step = 0; step <= 8; ++step)
    {
        // Worked out from the step, so rounding does not build up. x runs from 2.0 down to 1.2; at
        // 1.5 the disc's edge is at 1.34, still just outside the view.
        float x = 2.0f - 0.1f * float(step);
        disc.transform().SetPosition({x, 0, 0});
        Frames(1);
        for (const auto& e : events)
            byX.push_back(fmt::format("{:.1f} {}", x, e));
        // Emptied at each step, so every event carries the x at which it was sent.
        events.clear();
    }
    // The disc's left edge (x - 0.16) reaches the view's right edge (1.33) at x = 1.4.
    EXPECT_THAT(byX, ElementsAre("1.4 visible to Camera", "1.4 visible"));
    EXPECT_TRUE(disc.isVisible());
    EXPECT_TRUE(disc.IsVisibleTo(camera));

    disc.SetEnabled(false);
    Frames(1);
    EXPECT_THAT(events, ElementsAre("invisible to Camera", "invisible"));
    EXPECT_FALSE(disc.isVisible());
    events.clear();
    // Three switches happen between two frames, but visibility is settled when a frame is drawn,
    // so a single pair of events follows and not one for each switch.
    disc.SetEnabled(true);
    disc.gameObject().SetActive(false);
    disc.gameObject().SetActive(true);
    Frames(1);
    EXPECT_THAT(events, ElementsAre("visible to Camera", "visible"));
    events.clear();
    // A renderer that is enabled but has no sprite has nothing to draw and counts as invisible.
    disc.sprite = {};
    Frames(1);
    EXPECT_THAT(events, ElementsAre("invisible to Camera", "invisible"));
}

TEST_F(RenderComponentsTest, VisibilityIsPerCameraAndAListenerMayDestroyItsObject)
{
    // The cameras are 20 units apart and each sees 1.33 to either side, so a disc at x = 0 is seen
    // by neither.
    Camera& left = AddCamera("Left", {-10, 0, -10}, 1);
    Camera& right = AddCamera("Right", {10, 0, -10}, 1);
    auto& disc = AddSprite("Disc", "Sprites/Disc", {-10, 0, 0});
    std::vector<std::string> events;
    auto& recorder = disc.gameObject().AddComponent<VisibilityRecorder>();
    recorder.events = &events;
    recorder.destroyWhenInvisible = true;
    Frames(1);
    // From one camera's view into the other's: it stays visible to some camera throughout.
    disc.transform().SetPosition({10, 0, 0});
    Frames(1);
    // No plain "invisible" was sent on the move from one view to the other. It would have set off
    // the recorder's destruction, so the order in which a frame settles cameras and totals
    // matters.
    EXPECT_THAT(events, ElementsAre("visible to Left", "visible", "invisible to Left", "visible to Right"));
    events.clear();
    disc.transform().SetPosition({0, 0, 0});
    // The last camera loses the disc, the listener asks for the destruction from within the
    // notification, and by the end of the frame the object is gone.
    Frames(1);
    EXPECT_THAT(events, ElementsAre("invisible to Right", "invisible"));
    EXPECT_EQ(world.Find("Disc"), nullptr);

    // A camera's culling mask leaves out the layers it does not hold; a renderer out of the depth range is
    // not seen either.
    auto& masked = AddSprite("Masked", "Sprites/Disc", {10, 0, 0});
    masked.gameObject().SetLayer(8);
    // All layers but number 8, the one the object was just put on.
    right.cullingMask = ~(1u << 8);
    // Within the left camera's width, but at z = -20 it lies behind a camera that stands at -10.
    auto& behind = AddSprite("Behind", "Sprites/Disc", {-10, 0, -20});
    Frames(1);
    EXPECT_FALSE(masked.isVisible());
    EXPECT_FALSE(behind.isVisible());
    right.cullingMask = 0xffffffffu;
    Frames(1);
    EXPECT_TRUE(masked.IsVisibleTo(right));
    // Nothing masks it from the left camera; it is simply 20 units away from it.
    EXPECT_FALSE(masked.IsVisibleTo(left));
}

// Sprites, sprite shapes, text meshes and interface graphics show their colour through one interface, so code
// that fades or tints reads and writes it without knowing which kind it holds.
TEST_F(RenderComponentsTest, EveryKindOfColouredComponentIsAColorDisplay)
{
    // Three of the kinds share one object, which lets the last check show which of them a lookup
    // by interface returns.
    GameObject& o = scene.CreateObject("Coloured");
    auto& sprite = o.AddComponent<SpriteRenderer>();
    auto& shape = o.AddComponent<SpriteShapeRenderer>();
    auto& text = o.AddComponent<TextMesh>();
    auto& image = scene.CreateObject("Image").AddComponent<Image>();
    const Color red{1, 0, 0, 0.5f};
    for (Component* c : std::initializer_list<Component*>{&sprite, &shape, &text, &image})
    {
        // The cast goes sideways from Component to an interface that Component itself does not
        // have, so it needs the object's real type and gives null for a kind without it.
        auto* display = dynamic_cast<ColorDisplay*>(c);
        ASSERT_NE(display, nullptr) << c->typeName();
        EXPECT_EQ(display->GetColor(), Color::White()) << c->typeName();
        display->SetColor(red);
        EXPECT_EQ(display->GetColor(), red) << c->typeName();
    }
    // Read from the fields directly: SetColor must change the very colour the component draws
    // with, not a copy beside it.
    EXPECT_EQ(sprite.color, red);
    EXPECT_EQ(shape.color, red);
    EXPECT_EQ(text.color, red);
    EXPECT_EQ(image.color, red);
    // Three components on this object fit; the first one added is returned.
    EXPECT_EQ(o.GetComponent<ColorDisplay>(), static_cast<ColorDisplay*>(&sprite));
}

TEST_F(RenderComponentsTest, TextMeshKeepsItsPictureUntilTheTextOrItsStyleChanges)
{
    AddCamera("Camera", {0, 0, -10}, 0.6f);
    GameObject& o = scene.CreateObject("Label");
    auto& text = o.AddComponent<TextMesh>();
    text.text = "Score 10";
    Frames(1);
    auto first = text.picture();
    ASSERT_TRUE(first);
    // Taken while one text picture is in use, as the count to return to at the end.
    std::size_t textures = render().renderer().MadeTextureCount();
    // Colour is not part of the picture, so changing it must not cause the text to be drawn anew.
    text.color = {1, 0, 0, 1};
    Frames(2);
    EXPECT_EQ(text.picture(), first);
    text.text = "Score 20";
    Frames(1);
    auto second = text.picture();
    EXPECT_NE(second, first);
    text.fontSize = 40;
    // No frame has run since the size changed: asking for the picture is enough to renew it.
    EXPECT_NE(text.picture(), second);
    EXPECT_GT(text.picture()->height, second->height);
    // These two pointers keep the old pictures alive. They must be let go before the frame, or the
    // texture count below would stay higher.
    first.reset();
    second.reset();
    Frames(1);
    // The textures of the pictures no one holds are let go of.
    EXPECT_EQ(render().renderer().MadeTextureCount(), textures);
    // The height in units is the picture's height at 100 pixels per unit.
    EXPECT_NEAR(text.bounds().height, text.picture()->height / 100.0f, 1e-5);
    text.text.clear();
    EXPECT_FALSE(text.HasContent());
}

TEST_F(RenderComponentsTest, CamerasConvertPointsAndTheMainCameraIsTheTaggedOne)
{
    Camera& camera = AddCamera("Camera", {1, 2, -10}, 0.6f);
    // A camera exists, but without the tag it is not the main one.
    EXPECT_EQ(Camera::main(), nullptr);
    camera.gameObject().SetTag("MainCamera");
    EXPECT_EQ(Camera::main(), &camera);
    EXPECT_EQ(camera.pixelWidth(), 160);
    // The middle of the 160 x 120 screen. The third number is the distance from the camera: 10 in
    // front of z = -10 is z = 0.
    Vector3 centre = camera.ScreenToWorldPoint({80, 60, 10});
    EXPECT_FLOAT_EQ(centre.x, 1);
    EXPECT_FLOAT_EQ(centre.y, 2);
    EXPECT_FLOAT_EQ(centre.z, 0);
    // Half a unit at 100 pixels per unit is 50 pixels. Screen points count y upwards, unlike the
    // picture rows in PixelAt.
    Vector3 screen = camera.WorldToScreenPoint({1.5f, 2.5f, 0});
    EXPECT_FLOAT_EQ(screen.x, 80 + 50);
    EXPECT_FLOAT_EQ(screen.y, 60 + 50);
    // (1, 1) is the upper right corner: half the height is 0.6, half the width 0.6 * 160 / 120 =
    // 0.8.
    Vector3 corner = camera.ViewportToWorldPoint({1, 1, 10});
    EXPECT_FLOAT_EQ(corner.x, 1 + 0.8f);
    EXPECT_FLOAT_EQ(corner.y, 2 + 0.6f);
    // The ray starts 0.3 in front of the camera, -10 + 0.3, and not at the camera itself.
    EXPECT_FLOAT_EQ(camera.ScreenPointToRay(Vector2{80, 60}).origin.z, -9.7f);

    // The screen's size is the cameras' size.
    render().SetResolution(320, 120, false);
    EXPECT_EQ(camera.pixelWidth(), 320);
    // The height in units stays at 1.2; the wider screen shows more to the sides, 1.2 * 320 / 120
    // = 3.2 units.
    EXPECT_FLOAT_EQ(camera.WorldRect().width, 0.6f * 2 * 320 / 120);
    // The tag alone is not enough: a disabled camera is passed over.
    camera.SetEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(RenderComponentsTest, CameraDrawsIntoARenderTextureThatASpriteShowsTheSameFrame)
{
    Camera& screenCamera = AddCamera("Camera", {0, 0, -10}, 0.6f);
    screenCamera.backgroundColor = Color::Black();
    // Stands 100 units away so that the two cameras do not see each other's objects. Its 0.32
    // units of height on 32 rows keep the scale of 100 pixels per unit.
    Camera& closeUp = AddCamera("Close-up", {100, 0, -10}, 0.16f);
    auto target = std::make_shared<const RenderTexture>(32, 32, "close-up");
    closeUp.targetTexture = {"", target};
    closeUp.backgroundColor = {0, 0, 1, 1};
    auto& red = AddSprite("Red", "", {100, 0, 0});
    red.SetSprite(
        Sprite::FromImage(std::make_shared<const Picture>(8, 8, Red), {0.5f, 0.5f}, 100, "red", TextureFilter::Point));
    GameObject& screenObject = scene.CreateObject("Screen");
    screenObject.AddComponent<SpriteRenderer>().SetSprite(Sprite::FromRenderTexture(target));
    // One frame has to be enough. The close-up camera was made second, yet its texture must be
    // filled before the screen camera draws the sprite that shows it.
    Frames(1);
    Picture p = Screen();
    EXPECT_EQ(PixelAt(p, {0, 0}), Red);                 // the red square at the close-up's centre
    EXPECT_EQ(PixelAt(p, {0.12f, 0.12f}), 0x0000ffffu); // its blue background
    EXPECT_EQ(PixelAt(p, {0.3f, 0.3f}), 0x000000ffu);   // the screen camera's own background
    // A camera that draws into a texture counts as well.
    EXPECT_EQ(render().lastFrame().cameras, 2);

    // Render textures by resource path: the camera's target and the sprite showing it are one.
    Assets::SetFolder(Testing::Fixture("media"));
    SceneFileReader reader("test.json");
    ASSERT_TRUE(Registry::ReadFields(*closeUp.type(), &static_cast<Component&>(closeUp),
                                     nlohmann::json::parse(R"({"targetTexture": "RenderTextures/CloseUp"})"), reader));
    auto shown = Assets::Load<Sprite>("RenderTextures/CloseUp");
    Assets::SetFolder(OSKELLE_ASSETS_DIR);
    ASSERT_TRUE(shown && closeUp.targetTexture);
    // Compares the pointers: two textures of equal size would leave the sprite showing something
    // the camera never draws into.
    EXPECT_EQ(shown->SourceRenderTexture(), closeUp.targetTexture.asset);
    // The camera now measures itself by its 64 x 48 target and not by the screen.
    EXPECT_EQ(closeUp.pixelWidth(), 64);
    EXPECT_EQ(closeUp.pixelHeight(), 48);
}

TEST_F(RenderComponentsTest, ScreenshotsOfTheFrameAreWrittenAsPngAndJpeg)
{
    LoadFixtureScene("render/Components.scene.json");
    auto png = data.File("shots/frame.png"), jpg = data.File("shots/frame.jpg");
    // A request is only noted here and carried out by the next frame. Two requests for the same
    // frame are both served, each in its own format.
    render().RequestScreenshot(png);
    render().RequestScreenshot(jpg, PictureFormat::Jpeg, 90);
    Frames(1);
    Picture picture = Screen();
    EXPECT_TRUE(log.Has(Log::Level::Info, "Screenshot saved to " + png.string()));
    auto fromPng = Picture::Load(png);
    auto fromJpg = Picture::Load(jpg);
    ASSERT_TRUE(fromPng && fromJpg);
    // PNG loses nothing, so no pixel may differ at all.
    EXPECT_EQ(Compare(*fromPng, picture, 0).pixelsOverTolerance, 0u);
    EXPECT_EQ(fromJpg->width, 160);
    EXPECT_EQ(fromJpg->height, 120);
    long total = 0; // JPEG is lossy: close on average
    for (std::size_t i = 0; i < picture.pixels.size(); ++i)
        total += std::abs(int(picture.pixels[i]) - int(fromJpg->pixels[i]));
    // A mean difference of 6 out of 255 leaves room for JPEG's losses but not for a wrong or
    // shifted picture.
    EXPECT_LT(double(total) / double(picture.pixels.size()), 6.0);
    // One request, one picture: the next frame writes nothing.
    std::filesystem::remove(png);
    // The file was removed first, so finding it again would mean the request was served twice.
    Frames(1);
    EXPECT_FALSE(std::filesystem::exists(png));
}

TEST_F(RenderComponentsTest, ShapesFollowTheirControllerPoints)
{
    AddCamera("Camera", {0, 0, -10}, 0.6f);
    GameObject& o = scene.CreateObject("Blob");
    auto& shape = o.AddComponent<SpriteShapeRenderer>();
    // Without a controller there are no points and so nothing to fill.
    EXPECT_FALSE(shape.HasContent());
    auto& controller = o.AddComponent<SpriteShapeController>();
    // A square from -0.2 to 0.2, listed corner by corner, starting at the lower left.
    controller.points = {{{-0.2f, -0.2f}}, {{0.2f, -0.2f}}, {{0.2f, 0.2f}}, {{-0.2f, 0.2f}}};
    shape.color = {0, 1, 0, 1};
    Frames(1);
    EXPECT_EQ(PixelAt(Screen(), {0.15f, 0.15f}), 0x00ff00ffu);
    // Index 2 is the upper right corner. Pulling it out to (0.5, 0.5) brings (0.3, 0.3), which lay
    // outside the square, into the shape.
    EXPECT_TRUE(controller.SetPoint(2, {{0.5f, 0.5f}}));
    // An index past the end is refused and logged; the list of points does not grow.
    EXPECT_FALSE(controller.SetPoint(9, {}));
    EXPECT_TRUE(log.Has(Log::Level::Error, "Blob: shape point 9 does not exist (4 points)"));
    Frames(1);
    EXPECT_EQ(PixelAt(Screen(), {0.3f, 0.3f}), 0x00ff00ffu);
    EXPECT_NEAR(shape.bounds().xMax(), 0.5f, 1e-5);
    // Masked shapes show only where a mask is.
    shape.maskInteraction = MaskInteraction::VisibleInsideMask;
    Frames(1);
    // The scene has no mask, so a shape that shows only inside one disappears.
    EXPECT_NE(PixelAt(Screen(), {0.15f, 0.15f}), 0x00ff00ffu);
}

} // namespace

namespace
{

/// The live renderers stay in creation order whatever stops and starts between two reads of the list: one
/// stopped and started again keeps its place, a destroyed one is gone, one started late slots in by age.
TEST_F(RenderComponentsTest, LiveRenderersKeepCreationOrderThroughStopsAndStarts)
{
    std::vector<SpriteRenderer*> sprites;
    // The index is the age of the sprite, so creation order shows as rising numbers in the checks
    // below.
    for (int i = 0; i < 6; ++i)
        sprites.push_back(&scene.CreateObject("s" + std::to_string(i)).AddComponent<SpriteRenderer>());
    // Turns the live list into indices by comparing addresses, without following the pointers, as
    // one of the sprites is destroyed further down. Each call is also a read of the list, and when
    // those reads happen is part of the test.
    auto listed = [&]
    {
        std::vector<int> order;
        for (const Ref<RendererComponent>& ref : RendererComponent::LiveRenderers())
            for (int i = 0; i < 6; ++i)
                if (ref.Get() == sprites[static_cast<std::size_t>(i)])
                    order.push_back(i);
        return order;
    };
    sprites[1]->gameObject().SetActive(false);
    sprites[3]->gameObject().SetActive(false);
    // This read makes the list drop 1 and 3, which sets up the difference below: 2 is stopped and
    // started between two reads, while 1 comes back after having been dropped.
    EXPECT_THAT(listed(), ElementsAre(0, 2, 4, 5));
    sprites[2]->gameObject().SetActive(false);
    sprites[2]->gameObject().SetActive(true); // back before the list is read
    sprites[1]->gameObject().SetActive(true); // back after it was dropped
    DestroyImmediate(&sprites[4]->gameObject());
    EXPECT_THAT(listed(), ElementsAre(0, 1, 2, 5));
    sprites[5]->gameObject().SetActive(false);
    EXPECT_THAT(listed(), ElementsAre(0, 1, 2));
    sprites[5]->gameObject().SetActive(true);
    sprites[3]->gameObject().SetActive(true);
    // 5 was started before 3, yet 3 comes first: the place in the list follows age and not the
    // order of starting.
    EXPECT_THAT(listed(), ElementsAre(0, 1, 2, 3, 5));
}

} // namespace
