/*
 * Checks the renderer by drawing small scenes and reading pixels back, and covers the camera,
 * sprite shape and texture-loading code that drawing relies on. The main path fills a DrawList
 * from a fixed scene, renders it through a camera, captures the screen as a Picture and compares
 * it with a stored picture, with another backend or with single pixels worked out by hand. Scene
 * positions, the camera and the sampled points depend on each other, so moving one drawing can
 * break several tests. The fixture also sets the static sorting layer list that the scene's layer
 * numbers index.
 */
#include "RenderTestSupport.h"
#include "engine/core/Files.h"
#include "engine/render/Renderer.h"
#include "engine/render/SortingLayers.h"
#include "engine/render/SpriteShape.h"
#include "engine/render/Window.h"
#include "support/TestSupport.h"

#include <cmath>
#include <cstdlib>

using namespace Engine;

namespace
{

// Colours are packed with red in the top byte and alpha in the lowest, so the tests read red with
// a shift of 24 and green with a shift of 16.
constexpr std::uint32_t Red = 0xff0000ff, Green = 0x00ff00ff, Blue = 0x0000ffff, Yellow = 0xffff00ff,
                        White = 0xffffffff;

/// A 32 x 32 picture with four coloured quarters (red top-left, green top-right, blue bottom-left, yellow
/// bottom-right), so every flip and turn shows.
Picture Quarters()
{
    Picture image(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            image.Set(x, y, y < 16 ? (x < 16 ? Red : Green) : (x < 16 ? Blue : Yellow));
    return image;
}

/// A filled disc with a soft-free edge, white, on transparent.
Picture Disc(int size)
{
    Picture image(size, size);
    float r = size / 2.0f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            // Distance is measured from the pixel's centre, hence the 0.5. For size 40, pixel (0,
            // 20) gives 19.5² + 0.5² = 380.5, which is within 400 and white, while the corner (0,
            // 0) gives 760.5 and stays transparent.
            float dx = x + 0.5f - r, dy = y + 0.5f - r;
            image.Set(x, y, dx * dx + dy * dy <= r * r ? White : 0);
        }
    return image;
}

/// Stands for a text mesh: a pre-rendered texture with stripes of half-transparent ink.
Picture Label()
{
    Picture image(48, 12);
    // Opaque dark bars three pixels wide fill rows 2 to 9; the remaining pixels are white at alpha
    // 0x80, so the background shows through them.
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 48; ++x)
            image.Set(x, y, (x / 3) % 2 == 0 && y > 1 && y < 10 ? 0x202020ff : 0xffffff80);
    return image;
}

/// The small scene of the golden picture, 160 x 120 pixels at 100 pixels per unit.
struct Scene
{
    // Fill passes these to the list by reference, so the scene has to stay alive until Render has
    // returned.
    std::shared_ptr<Sprite> quarters, disc, ring;
    std::shared_ptr<Texture> label;
    SpriteShape blob;
    CameraView camera;

    explicit Scene(Renderer& renderer)
    {
        // Point filtering picks one texel without blending its neighbours, which lets the tests
        // compare exact colours inside a quarter.
        quarters = Sprite::FromTexture(renderer.CreateTexture(Quarters(), TextureFilter::Point, "quarters"));
        disc = Sprite::FromTexture(renderer.CreateTexture(Disc(40), TextureFilter::Point, "disc"));
        ring = Sprite::FromTexture(renderer.CreateTexture(Disc(24), TextureFilter::Point, "mask"));
        label = renderer.CreateTexture(Label(), TextureFilter::Point, "label");
        // Mixes curved and straight corners, so the picture covers both tangent modes in one
        // outline.
        blob.SetPoints({{{-0.3f, -0.2f}, ShapeTangentMode::Continuous, {}, {0.2f, -0.15f}},
                        {{0.3f, -0.2f}, ShapeTangentMode::Linear},
                        {{0.2f, 0.25f}, ShapeTangentMode::Continuous, {}, {-0.1f, 0.1f}},
                        {{-0.35f, 0.15f}, ShapeTangentMode::Linear}});
        // This is half the view's height: 1.2 units over 120 pixels gives 100 pixels per unit, and
        // the 160 pixel width shows x from -0.8 to 0.8. PixelAt relies on these numbers.
        camera.orthographicSize = 0.6f;
        camera.position = {0, 0, -10};
        camera.backgroundColor = {0.1f, 0.1f, 0.2f, 1};
    }

    // Adds the whole scene to the list without changing the scene. The golden picture and the
    // fixed sample points in the tests follow from these positions, tints and sort values, so a
    // change here has to be carried over to them.
    void Fill(DrawList& list) const
    {
        SpriteStyle plain;
        list.AddSprite(*quarters, Affine2::FromTRS({-0.55f, 0.3f}, 0), plain);
        SpriteStyle flippedX = plain;
        flippedX.flipX = true;
        flippedX.color = {1, 1, 1, 0.5f};
        list.AddSprite(*quarters, Affine2::FromTRS({-0.15f, 0.3f}, 0), flippedX);
        SpriteStyle flippedY = plain;
        flippedY.flipY = true;
        flippedY.color = {0.5f, 1, 1, 1};
        list.AddSprite(*quarters, Affine2::FromTRS({0.25f, 0.3f}, 0), flippedY);
        list.AddSprite(*quarters, Affine2::FromTRS({0.6f, 0.3f}, 30), plain);

        // Sorting: added front to back, drawn by layer and order.
        SpriteStyle back = plain, front = plain;
        back.color = {0.2f, 0.8f, 0.2f, 1};
        back.sort.sortingOrder = -1;
        // Stored as bytes, 0.9 and 0.3 become e6 and 4d. The ordering test looks for e64d4d at a
        // point that both discs cover.
        front.color = {0.9f, 0.3f, 0.3f, 1};
        front.sort.sortingLayer = 1;
        list.AddSprite(*disc, Affine2::FromTRS({-0.45f, -0.3f}, 0), front);
        list.AddSprite(*disc, Affine2::FromTRS({-0.3f, -0.25f}, 0), back);

        SpriteStyle shape = plain;
        shape.color = {1, 0.8f, 0.2f, 0.8f};
        list.AddShape(blob, Affine2::FromTRS({0.1f, -0.25f}, 0), shape);

        // This disc lies partly over the shape and partly over bare background, so the added light
        // shows on both.
        SpriteStyle glow = plain;
        glow.blend = BlendMode::Additive;
        glow.color = {0.3f, 0.3f, 0.8f, 1};
        list.AddSprite(*disc, Affine2::FromTRS({0.3f, -0.3f}, 0), glow);

        list.AddTexture(*label, Affine2::FromTRS({0.5f, -0.45f}, 0), plain);

        // Masks: the quarters show only inside the small disc, a disc only outside it.
        list.AddMask(*ring, Affine2::FromTRS({0.6f, -0.1f}, 0));
        SpriteStyle inside = plain;
        inside.mask = MaskInteraction::VisibleInsideMask;
        inside.sort.sortingLayer = 2;
        list.AddSprite(*quarters, Affine2::FromTRS({0.6f, -0.1f}, 0, {1.2f, 1.2f}), inside);
        // The disc overlaps the masked quarters and has the higher order in the same layer. Inside
        // the mask it would cover them if it were not cut away there.
        SpriteStyle outside = plain;
        outside.mask = MaskInteraction::VisibleOutsideMask;
        outside.sort.sortingLayer = 2;
        outside.sort.sortingOrder = 1;
        outside.color = {1, 1, 1, 0.6f};
        list.AddSprite(*disc, Affine2::FromTRS({0.7f, -0.1f}, 0, {0.8f, 0.8f}), outside);
    }
};

// Fixture for the render tests: it supplies the sorting layers, a software renderer without a
// window, and helpers to draw the scene and sample it.
class RenderTest : public Testing::EngineTest
{
protected:
    // A layer's position in this list is the number used in SpriteStyle: Front is 1 and Masked is
    // 2, as Scene::Fill expects.
    RenderTest() { SortingLayers::Set({"Default", "Front", "Masked"}); }
    // The list is static and outlives the test, so it is put back to the default layer alone for
    // whatever runs next.
    ~RenderTest() override { SortingLayers::Set({"Default"}); }

    // With a null window and the backend named explicitly, the result does not depend on a display
    // or on automatic backend choice.
    static std::unique_ptr<Renderer> Headless(int w = 160, int h = 120)
    {
        return Renderer::Create(nullptr, {.backend = "software", .width = w, .height = h});
    }

    // Builds a fresh scene in the given renderer, so the same drawing can be repeated on different
    // backends.
    static Picture Draw(Renderer& renderer)
    {
        Scene scene(renderer);
        DrawList list;
        scene.Fill(list);
        renderer.Render(list, scene.camera);
        auto picture = renderer.CaptureScreen();
        // A fatal assertion cannot be used in a function that returns a value, so a failed capture
        // is recorded here and an empty picture is returned.
        EXPECT_TRUE(picture.has_value());
        return picture ? *picture : Picture{};
    }

    /// Converts a world point to the pixel (origin top-left) of a 160 x 120 capture of the scene camera.
    static std::uint32_t PixelAt(const Picture& image, Vector2 world)
    {
        // The camera looks at the origin, which lands on pixel (80, 60), and y is subtracted
        // because rows count downwards. World (-0.63, 0.38) becomes column 17, row 22. Floor sends
        // a point just left of the view to column -1, where a plain cast would give 0.
        int x = int(std::floor(world.x * 100 + 80)), y = int(std::floor(60 - world.y * 100));
        return image.At(x, y);
    }
};

TEST_F(RenderTest, HeadlessSceneMatchesGoldenPicture)
{
    auto renderer = Headless();
    ASSERT_TRUE(renderer);
    EXPECT_STREQ(renderer->BackendName(), "software");
    Testing::ExpectMatchesGolden(Draw(*renderer), "render/golden_scene.png", 4, 20);
    // The scene holds one drawing visible inside the mask and one visible outside it.
    EXPECT_EQ(renderer->LastStats().maskPasses, 2u);
}

TEST_F(RenderTest, SpritesLandWhereTheCameraPutsThemWithFlipsTintAndOrder)
{
    auto renderer = Headless();
    Picture p = Draw(*renderer);
    // Unflipped quarters at (-0.55, 0.3): red top-left, yellow bottom-right.
    EXPECT_EQ(PixelAt(p, {-0.55f - 0.08f, 0.3f + 0.08f}), Red);
    // The sprite is 32 pixels wide, so an offset of 0.08 units is 8 pixels from its centre: the
    // middle of a quarter, well away from edges where rounding could matter.
    EXPECT_EQ(PixelAt(p, {-0.55f + 0.08f, 0.3f - 0.08f}), Yellow);
    // Flipped in x: green at top-left, at half alpha over the background (0.1, 0.1, 0.2).
    std::uint32_t halfGreen = PixelAt(p, {-0.15f - 0.08f, 0.3f + 0.08f});
    // Half of 255 plus half of the background's 25.5 is 140.25.
    EXPECT_NEAR(int(halfGreen >> 16 & 0xff), 140, 2);
    // The green quarter has no red, so only half of the background's 25.5 remains, about 13.
    EXPECT_NEAR(int(halfGreen >> 24), 13, 2);
    // Flipped in y and tinted cyan-ish: blue at top-left stays blue, yellow at top-right loses half its red.
    EXPECT_EQ(PixelAt(p, {0.25f - 0.08f, 0.3f + 0.08f}), Blue);
    // 255 times 0.5 is 127.5, so the tolerance of 1 accepts rounding either way.
    EXPECT_NEAR(int(PixelAt(p, {0.25f + 0.08f, 0.3f + 0.08f}) >> 24), 128, 1);
    // The disc on the "Front" layer covers the one added after it with a lower order.
    EXPECT_EQ(PixelAt(p, {-0.35f, -0.28f}) >> 8, 0xe64d4du);
}

TEST_F(RenderTest, MasksCutSpritesInsideAndOutside)
{
    auto renderer = Headless();
    Picture p = Draw(*renderer);
    // Inside the 24-pixel mask at (0.6, -0.1) the scaled quarters show; just outside it they do not.
    EXPECT_EQ(PixelAt(p, {0.6f - 0.05f, -0.1f + 0.05f}), Red);
    // This point is about 0.21 from the mask's centre, beyond its radius of 0.12, yet still within
    // the scaled quarters, whose half width is 0.192. Only the mask can keep red away from it.
    EXPECT_NE(PixelAt(p, {0.6f - 0.15f, -0.1f + 0.15f}), Red);
    // The disc visible outside the mask is absent inside it and present beyond.
    std::uint32_t outsideDisc = PixelAt(p, {0.76f, -0.1f});
    // White at alpha 0.6 over a background red of 25.5 gives about 163.
    EXPECT_GT(int(outsideDisc >> 24), 150);
    // The outside-only disc also reaches this point and sorts above the quarters, so plain yellow
    // shows that the disc was cut here.
    EXPECT_EQ(PixelAt(p, {0.6f + 0.05f, -0.1f - 0.05f}), Yellow);
}

TEST_F(RenderTest, MaskedSpritesWithoutAnyMaskShowOnlyWhenVisibleOutside)
{
    auto renderer = Headless(40, 40);
    auto tex = renderer->CreateTexture(Picture(10, 10, Red), TextureFilter::Point);
    auto sprite = Sprite::FromTexture(tex);
    CameraView camera;
    // 0.4 units over 40 pixels keeps 100 pixels per unit, so the 10 pixel sprite covers the middle
    // of the screen, including the sampled pixel (20, 20).
    camera.orthographicSize = 0.2f;
    camera.backgroundColor = Color::Black();
    for (auto [mode, expected] : {std::pair{MaskInteraction::VisibleInsideMask, 0x000000ffu},
                                  std::pair{MaskInteraction::VisibleOutsideMask, Red}})
    {
        DrawList list;
        list.AddSprite(*sprite, Affine2::Identity(), {.mask = mode});
        renderer->Render(list, camera);
        EXPECT_EQ(renderer->CaptureScreen()->At(20, 20), expected);
    }
}

TEST_F(RenderTest, GpuBackendGivesTheSamePicture)
{
    // Declared first so that it is destroyed last, after the renderer and window whose driver
    // allocations it covers.
    Testing::DriverAllocationsIgnored ignored;
    auto window = Window::Create({.width = 160, .height = 120, .resizable = false, .hidden = true});
    if (!window)
        GTEST_SKIP() << "no video";
    auto gpu = Renderer::Create(window.get(), {.backend = "gpu"});
    // The name is checked as well as the pointer, because comparing software with software would
    // prove nothing.
    if (!gpu || std::string(gpu->BackendName()) != "gpu")
        GTEST_SKIP() << "no GPU renderer here";
    Picture fromGpu = Draw(*gpu);
    auto software = Headless();
    Picture fromSoftware = Draw(*software);
    // The limit of 384 below is 2% of the 160 x 120 = 19200 pixels.
    auto diff = Compare(fromGpu, fromSoftware, 16);
    // Rasterisation rules differ only along the edges of turned sprites and the shape (under 2% here).
    EXPECT_LE(diff.pixelsOverTolerance, 384u) << "largest channel difference " << diff.maxChannelDifference;
}

TEST_F(RenderTest, WindowTakesAResolutionAndTheSoftwareScreenFollowsIt)
{
    Testing::DriverAllocationsIgnored ignored;
    auto window = Window::Create({.width = 200, .height = 100, .hidden = true});
    if (!window)
        GTEST_SKIP() << "no video";
    auto renderer = Renderer::Create(window.get()); // "auto" draws in software under the offscreen driver
    ASSERT_TRUE(renderer);
    EXPECT_STREQ(renderer->BackendName(), "software");
    EXPECT_EQ(renderer->ScreenSize(), (PixelSize{200, 100}));
    window->SetResolution(320, 240, false);
    EXPECT_EQ(window->Size(), (PixelSize{320, 240}));
    EXPECT_FALSE(window->IsFullScreen());
    renderer->Render(DrawList{}, CameraView{});
    renderer->Present(); // copies the picture to the window and takes the window's new size
    EXPECT_EQ(renderer->ScreenSize(), (PixelSize{320, 240}));
    // A zero width is refused with an error in the log.
    window->SetResolution(0, 10, false);
    EXPECT_TRUE(log.Has(Log::Level::Error, "Cannot set the resolution to 0 x 10"));
}

TEST_F(RenderTest, CaptureWritesPngAndJpegThatReadBack)
{
    auto renderer = Headless();
    Picture picture = Draw(*renderer);
    auto png = data.File("capture.png"), jpg = data.File("capture.jpg");
    ASSERT_TRUE(renderer->SaveScreenCapture(png, PictureFormat::Png));
    ASSERT_TRUE(renderer->SaveScreenCapture(jpg, PictureFormat::Jpeg, 75));
    auto fromPng = Picture::Load(png);
    auto fromJpg = Picture::Load(jpg);
    ASSERT_TRUE(fromPng && fromJpg);
    // PNG is lossless, so the tolerance is zero and no pixel may differ.
    EXPECT_EQ(Compare(*fromPng, picture, 0).pixelsOverTolerance, 0u);
    // The loop below indexes both pixel arrays with one counter, so a size mismatch has to stop
    // the test first.
    ASSERT_EQ(fromJpg->width, 160);
    ASSERT_EQ(fromJpg->height, 120);
    // JPEG is lossy: the picture is close on average, and a lower quality makes a smaller file.
    long total = 0;
    for (size_t i = 0; i < picture.pixels.size(); ++i)
        total += std::abs(int(picture.pixels[i]) - int(fromJpg->pixels[i]));
    EXPECT_LT(double(total) / double(picture.pixels.size()), 8.0);
    EXPECT_LT(picture.Encode(PictureFormat::Jpeg, 10).size(), picture.Encode(PictureFormat::Jpeg, 95).size());
}

TEST_F(RenderTest, RenderTextureHoldsWhatWasDrawnIntoItAndDrawsAsASprite)
{
    auto renderer = Headless(40, 40);
    auto target = renderer->CreateRenderTexture(20, 20, "rt");
    ASSERT_TRUE(target && target->IsRenderTarget());
    auto quarters = Sprite::FromTexture(renderer->CreateTexture(Quarters(), TextureFilter::Point));
    CameraView small;
    small.orthographicSize = 0.1f; // 20 pixels tall: 100 pixels per unit
    small.backgroundColor = Color::Black();
    DrawList into;
    into.AddSprite(*quarters, Affine2::Identity(), {});
    // The 32 pixel picture is larger than the 20 pixel target, so only its middle is kept, with
    // the meeting point of the four colours at the target's centre.
    renderer->Render(into, small, target.get());

    CameraView screen;
    screen.orthographicSize = 0.2f;
    screen.backgroundColor = Color::Black();
    DrawList list;
    // At 100 pixels per unit the target covers pixels 10 to 29 of the 40 pixel screen. A target
    // drawn upside down would show blue instead of red at (12, 12).
    list.AddTexture(*target, Affine2::Identity(), {});
    renderer->Render(list, screen);
    auto p = *renderer->CaptureScreen();
    EXPECT_EQ(p.At(12, 12), Red);    // the texture's top-left quarter, at the top-left of the 20 pixels
    EXPECT_EQ(p.At(27, 27), Yellow); // bottom-right
    EXPECT_EQ(p.At(5, 5), 0x000000ffu);
}

TEST_F(RenderTest, OffscreenDrawingsAreCulled)
{
    auto renderer = Headless(40, 40);
    auto sprite = Sprite::FromTexture(renderer->CreateTexture(Picture(10, 10, Red)));
    DrawList list;
    list.AddSprite(*sprite, Affine2::Translation({0, 0}), {});
    // Fifty units to the side is outside the default camera's view, so this one is counted as
    // culled and the other as drawn.
    list.AddSprite(*sprite, Affine2::Translation({50, 0}), {});
    renderer->Render(list, CameraView{});
    EXPECT_EQ(renderer->LastStats().drawn, 1u);
    EXPECT_EQ(renderer->LastStats().culled, 1u);
}

TEST_F(RenderTest, CameraConvertsBetweenScreenAndWorld)
{
    CameraView camera;
    camera.position = {2, 1, -10};
    camera.orthographicSize = 5;
    camera.pixelWidth = 800;
    camera.pixelHeight = 600;
    // The view is 2 x 5 = 10 units high over 600 pixels.
    EXPECT_FLOAT_EQ(camera.PixelsPerUnit(), 60);
    // The z passed in is a distance from the camera: 10 in front of z -10 is world z 0.
    Vector3 centre = camera.ScreenToWorldPoint({400, 300, 10});
    EXPECT_FLOAT_EQ(centre.x, 2);
    EXPECT_FLOAT_EQ(centre.y, 1);
    EXPECT_FLOAT_EQ(centre.z, 0);
    // Screen coordinates start at the bottom left, unlike the rows of a captured picture: y is 1 -
    // 5 = -4.
    Vector3 corner = camera.ScreenToWorldPoint({0, 0, 0});
    EXPECT_NEAR(corner.x, 2 - 400 / 60.0f, 1e-4);
    EXPECT_NEAR(corner.y, -4, 1e-4);
    // One unit right of and above the camera is 60 pixels from the centre (400, 300), and the
    // depth is 5 - (-10) = 15.
    Vector3 back = camera.WorldToScreenPoint({3, 2, 5});
    EXPECT_FLOAT_EQ(back.x, 460);
    EXPECT_FLOAT_EQ(back.y, 360);
    EXPECT_FLOAT_EQ(back.z, 15);
    Ray ray = camera.ScreenPointToRay({400, 300});
    // The ray starts 0.3 units in front of the camera's own z.
    EXPECT_FLOAT_EQ(ray.origin.z, -9.7f);
    // The right edge of the view is at 2 + 400 / 60, about 8.67, so a rectangle starting at x 8
    // overlaps it and one starting at 9 does not.
    EXPECT_TRUE(camera.IsVisible({8, 0, 1, 1}));
    EXPECT_FALSE(camera.IsVisible({9, 0, 1, 1}));
}

TEST_F(RenderTest, ShapeOutlineFollowsTangentsAndTriangulatesConcaveOutlines)
{
    SpriteShape square;
    square.SetPoints({{{0, 0}}, {{1, 0}}, {{1, 1}}, {{0, 1}}});
    EXPECT_EQ(square.Outline().size(), 4u);
    // Three indices per triangle, and a square splits into two.
    EXPECT_EQ(square.Triangles().size(), 6u);

    SpriteShape round;
    round.SetDetail(8);
    round.SetPoints({{{0, 0}, ShapeTangentMode::Continuous, {}, {0.5f, -0.5f}}, {{2, 0}}, {{1, 2}}});
    // With a detail of 8, each curved side gains 7 points between its corners; the side between
    // the two straight corners gains none.
    EXPECT_EQ(round.Outline().size(), 3u + 7u + 7u); // the curves into and out of the first point
    // All three corners lie at y 0 or above, so only the curve pulled down by the tangent can
    // bring the bounds below zero.
    EXPECT_LT(round.LocalBounds().y, -0.1f);

    // An L made of six corners, given clockwise: four triangles covering the area 3.
    std::vector<Vector2> ell{{0, 0}, {0, 2}, {1, 2}, {1, 1}, {2, 1}, {2, 0}};
    auto triangles = TriangulatePolygon(ell);
    // A simple polygon with n corners splits into n - 2 triangles, here 4, with three indices
    // each.
    ASSERT_EQ(triangles.size(), 12u);
    float area = 0;
    // The cross product is twice a triangle's area, and abs makes the winding irrelevant.
    // Triangles that overlapped or filled the notch of the L would push the sum above 3.
    for (size_t t = 0; t < triangles.size(); t += 3)
        area += std::abs(Vector2::Cross(ell[triangles[t + 1]] - ell[triangles[t]],
                                        ell[triangles[t + 2]] - ell[triangles[t]])) /
                2;
    EXPECT_FLOAT_EQ(area, 3);

    SpriteShape line;
    // Two points enclose no area, so the triangle list is empty.
    line.SetPoints({{{0, 0}}, {{1, 0}}});
    EXPECT_TRUE(line.Triangles().empty());
    line.SetPoint(5, {});
    EXPECT_TRUE(log.Has(Log::Level::Error, "Shape point 5 is out of range (2 points)"));
}

TEST_F(RenderTest, BadPicturesAreLoggedAndGiveNoTexture)
{
    auto renderer = Headless(8, 8);
    EXPECT_EQ(renderer->LoadTexture(data.File("missing.png")), nullptr);
    EXPECT_TRUE(log.Has(Log::Level::Error,
                        "Cannot read picture " + data.File("missing.png").string() + ": the file is missing"));
    auto broken = data.File("broken.png");
    ASSERT_TRUE(Files::WriteText(broken, "not a picture"));
    EXPECT_EQ(renderer->LoadTexture(broken), nullptr);
    // Only the start of the message is compared, leaving the reason after the colon open.
    EXPECT_TRUE(log.HasSubstring(Log::Level::Error, "Cannot read picture " + broken.string() + ": "));
    EXPECT_EQ(renderer->CreateTexture(Picture{}), nullptr);
    // An unknown material name still yields a usable material with alpha blending, and a warning
    // tells of the replacement.
    EXPECT_EQ(Material::ByName("Glass").blend, BlendMode::Alpha);
    EXPECT_TRUE(log.Has(Log::Level::Warning, "Unknown material Glass, using Sprites-Default"));
}

TEST_F(RenderTest, LoadedTexturesAreSharedAndOutliveTheirRendererSafely)
{
    auto file = data.File("tile.png");
    ASSERT_TRUE(Quarters().Save(file, PictureFormat::Png));
    auto renderer = Headless(8, 8);
    auto first = renderer->LoadTexture(file);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Name(), "tile");
    // A second load of the same file returns the same texture object.
    EXPECT_EQ(renderer->LoadTexture(file), first);
    // Destroys the renderer while the test still holds the texture, the reverse of the usual
    // order.
    renderer.reset();
    EXPECT_FALSE(first->IsValid()); // and its destruction leaves the freed renderer alone
}

} // namespace
