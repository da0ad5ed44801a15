#include "support/TestSupport.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>

using ::testing::HasSubstr;
using ::testing::Not;

namespace
{

const std::filesystem::path source = std::filesystem::path(OSKELLE_ASSETS_DIR).parent_path();

/// scripts/gallery.sh with the test build's game, its output in `out`, two game seconds a scene.
Testing::ShellOutput Gallery(const std::filesystem::path& out, const std::string& more = "")
{
    return Testing::Shell("env -u DISPLAY -u WAYLAND_DISPLAY " + (source / "scripts" / "gallery.sh").string() +
                          " --bin " + OSKELLE_BINARY_DIR + "/oskelle --seconds 2 --every 1 --out " + out.string() +
                          " " + more + " 2>&1");
}

bool IsPng(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    char magic[8] = {};
    in.read(magic, sizeof magic);
    return in && std::string(magic + 1, 3) == "PNG";
}

/// The PNG pictures in `folder`.
int Pictures(const std::filesystem::path& folder)
{
    int count = 0;
    if (std::filesystem::is_directory(folder))
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            count += IsPng(entry.path());
    return count;
}

using GalleryTest = Testing::EngineTest;

// The shipped level scenes, each in the three languages, with the index pointing at every picture.
TEST_F(GalleryTest, ThePlayedShippedScenesHavePicturesInEveryLanguageAndAnIndex)
{
    auto out = data.File("gallery");
    Testing::ShellOutput run = Gallery(out);
    ASSERT_EQ(run.status, 0) << run.out;

    std::string index = Testing::ReadFile(out / "index.html");
    EXPECT_THAT(index, HasSubstr("<h2 id=\"intro\">"));
    EXPECT_LT(index.find("<h3 id=\"intro_1\">"), index.find("<h3 id=\"intro_2\">"));
    for (const std::string scene : {"intro_1", "intro_2"})
        for (const std::string lang : {"en", "zh-Hans", "zh-Hant"})
        {
            auto folder = out / "levels" / "intro" / scene / lang;
            EXPECT_GE(Pictures(folder), 2) << folder;
            for (const auto& entry : std::filesystem::directory_iterator(folder))
                EXPECT_THAT(index,
                            HasSubstr("levels/intro/" + scene + "/" + lang + "/" + entry.path().filename().string()));
        }
    // The scenes around the levels are not level scenes.
    EXPECT_THAT(index, Not(HasSubstr("HomeScene")));
    EXPECT_THAT(index, Not(HasSubstr("Letters")));
}

// Scenes are found by the scene-name rule: a level's scenes are "<level>_<id>" where the level is its data name up to
// the first "_", in the order of their ids; a scene of another name, or one whose level has no data, is left out; a
// scene that cannot be played is shown as failed and the script says so.
TEST_F(GalleryTest, ScenesAreFoundByTheSceneNameRuleAndAFailedRunIsReported)
{
    auto assets = data.File("assets");
    std::filesystem::copy(Testing::Fixture("app"), assets, std::filesystem::copy_options::recursive);
    for (const char* name : {"porch_10", "porch_2", "Porch", "attic_1"})
        std::filesystem::copy_file(assets / "Scenes" / "porch_1.scene.json",
                                   assets / "Scenes" / (std::string(name) + ".scene.json"));
    std::ofstream(assets / "Scenes" / "porch_3.scene.json") << "{ this is not a scene";

    auto out = data.File("gallery");
    Testing::ShellOutput run = Gallery(out, "--jobs 4 --assets " + assets.string());
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_THAT(run.out, HasSubstr("gallery: 4 scenes in 3 languages, 3 runs without pictures or failed"));

    std::string index = Testing::ReadFile(out / "index.html");
    std::size_t at1 = index.find("<h3 id=\"porch_1\">"), at2 = index.find("<h3 id=\"porch_2\">"),
                at3 = index.find("<h3 id=\"porch_3\">"), at10 = index.find("<h3 id=\"porch_10\">");
    ASSERT_NE(at10, std::string::npos) << index;
    EXPECT_LT(at1, at2);
    EXPECT_LT(at2, at3);
    EXPECT_LT(at3, at10);
    EXPECT_THAT(index, Not(HasSubstr("id=\"Porch\"")));
    EXPECT_THAT(index, Not(HasSubstr("attic_1")));
    EXPECT_GE(Pictures(out / "levels" / "porch" / "porch_2" / "zh-Hant"), 2);
    EXPECT_THAT(index.substr(at3, at10 - at3), HasSubstr("class=\"bad\""));
    EXPECT_THAT(index.substr(at1, at3 - at1), Not(HasSubstr("class=\"bad\"")));
}

} // namespace
