#include "engine/core/Files.h"
#include "engine/render/Picture.h"
#include "support/TestSupport.h"

#include <gmock/gmock.h>

#include <cstdlib>
#include <string>

namespace
{

namespace fs = std::filesystem;
using Engine::Picture;

std::string Tool()
{
    return std::string(OSKELLE_BINARY_DIR) + "/asset_tool";
}

fs::path Shipped(const std::string& path)
{
    return fs::path(OSKELLE_ASSETS_DIR) / "Resources" / path;
}

class AssetTool : public Testing::EngineTest
{
protected:
    fs::path out = data.File("out");
    Testing::ShellOutput Run(const std::string& arguments)
    {
        return Testing::Shell(Tool() + " " + arguments + " 2>&1");
    }
    static Picture Load(const fs::path& file)
    {
        auto picture = Picture::Load(file);
        EXPECT_TRUE(picture) << file;
        return picture ? *picture : Picture();
    }
    static int Files(const fs::path& folder)
    {
        int count = 0;
        for (const auto& entry : fs::directory_iterator(folder))
            count += entry.is_regular_file();
        return count;
    }
};

/// Where both pixels are clearly drawn, their colours agree; their coverage agrees everywhere.
void ExpectSameDrawing(const Picture& made, const Picture& source, int tolerance)
{
    ASSERT_EQ(made.width, source.width);
    ASSERT_EQ(made.height, source.height);
    int worst = 0;
    for (int y = 0; y < source.height; ++y)
        for (int x = 0; x < source.width; ++x)
        {
            const std::uint8_t* a = made.Pixel(x, y);
            const std::uint8_t* b = source.Pixel(x, y);
            worst = std::max(worst, std::abs(a[3] - b[3]));
            if (b[3] >= 128)
                for (int c = 0; c < 3; ++c)
                    worst = std::max(worst, std::abs(a[c] - b[c]));
        }
    EXPECT_LE(worst, tolerance);
}

// The child's walk: eight frames at twelve a second, each the size of the walk's pictures, frame 3 drawn by the
// renderer as the picture it shows.
TEST_F(AssetTool, ExportsEveryFrameOfAShippedClip)
{
    const auto run = Run("frames " + Shipped("Animations/child_walk.clip.json").string() + " " + out.string());
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(Files(out), 8);
    for (int i = 0; i < 8; ++i)
    {
        const Picture frame = Load(out / ("child_walk_" + std::to_string(i) + ".png"));
        EXPECT_EQ(frame.width, 100);
        EXPECT_EQ(frame.height, 150);
    }
    // Blending over black and white rounds each channel once; undoing it on half-covered pixels may add one more step.
    ExpectSameDrawing(Load(out / "child_walk_3.png"), Load(Shipped("Sprites/Intro/ChildWalk_3.png")), 4);
    const auto scaled =
        Run("frames --scale 2 " + Shipped("Animations/child_walk.clip.json").string() + " " + (out / "big").string());
    ASSERT_EQ(scaled.status, 0) << scaled.out;
    EXPECT_EQ(Load(out / "big/child_walk_0.png").width, 200);
}

// A shipped picture cut by columns and rows or by a cell size: cells row by row from the top left, each the pixels of
// its place; cut by its sprite definition: the sprite's rectangle.
TEST_F(AssetTool, SlicesAShippedTextureByGridAndBySprite)
{
    const fs::path panel = Shipped("Sprites/UI/Panel.png");
    const Picture source = Load(panel);
    ASSERT_EQ(Run("slice " + panel.string() + " " + out.string() + " --grid 2x2").status, 0);
    EXPECT_EQ(Files(out), 4);
    const Picture lowerRight = Load(out / "Panel_3.png");
    ASSERT_EQ(lowerRight.width, 80);
    ASSERT_EQ(lowerRight.height, 80);
    for (const auto& [x, y] : {std::pair{0, 0}, {79, 79}, {40, 2}, {70, 75}})
        EXPECT_EQ(lowerRight.At(x, y), source.At(80 + x, 80 + y)) << x << "," << y;

    ASSERT_EQ(Run("slice " + panel.string() + " " + (out / "cells").string() + " --cell 64x48").status, 0);
    EXPECT_EQ(Files(out / "cells"), 6) << "2 whole columns, 3 whole rows";
    EXPECT_EQ(Load(out / "cells/Panel_5.png").At(10, 10), source.At(64 + 10, 96 + 10));

    const auto sprites = Run("sprites " + (out / "sprites").string() + " Sprites/UI/HomeIcon " + panel.string());
    ASSERT_EQ(sprites.status, 0) << sprites.out;
    ExpectSameDrawing(Load(out / "sprites/HomeIcon.png"), Load(Shipped("Sprites/UI/HomeIcon.png")), 0);
    EXPECT_EQ(Load(out / "sprites/Panel.png").width, 160);
}

// Missing and broken inputs and wrong calls: a message naming the file, no picture, and the exit status.
TEST_F(AssetTool, RefusesMissingOrBrokenInputs)
{
    Engine::Files::WriteText(data.File("broken.clip.json"), "{ \"sprites\": [");
    Engine::Files::WriteText(data.File("still.clip.json"),
                             "{\"curves\": [{\"property\": \"position.x\", \"keys\": [[0, 0]]}]}");
    Engine::Files::WriteText(data.File("broken.png"), "not a picture");
    struct Case
    {
        std::string arguments;
        int status;
        std::string says;
    };
    const Case cases[] = {
        {"frames " + data.File("none.clip.json").string() + " OUT", 2, "no clip file"},
        {"frames " + data.File("broken.clip.json").string() + " OUT", 2, "is not an animation clip"},
        {"frames " + data.File("still.clip.json").string() + " OUT", 2, "shows no sprite frames"},
        {"slice " + data.File("none.png").string() + " OUT --grid 2x2", 2, "cannot read the picture"},
        {"slice " + data.File("broken.png").string() + " OUT --grid 2x2", 2, "is not a picture"},
        {"slice " + Shipped("Sprites/UI/Panel.png").string() + " OUT --cell 200x10", 1, "has no cells of 200 x 10"},
        {"slice " + Shipped("Sprites/UI/Panel.png").string() + " OUT --grid 2by2", 1, "usage"},
        {"sprites OUT Sprites/NoSuchSprite", 2, "no sprite \"Sprites/NoSuchSprite\""},
    };
    for (const Case& c : cases)
    {
        std::string arguments = c.arguments;
        arguments.replace(arguments.find("OUT"), 3, out.string());
        const auto run = Run(arguments);
        EXPECT_EQ(run.status, c.status) << c.arguments << "\n" << run.out;
        EXPECT_THAT(run.out, ::testing::HasSubstr(c.says)) << c.arguments;
    }
    std::error_code ec;
    EXPECT_TRUE(!fs::exists(out, ec) || Files(out) == 0) << "no picture written";
}

} // namespace
