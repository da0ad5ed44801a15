/*
 * Checks the loading of assets by resource path: caching, optional extensions, errors and refused
 * paths. The fixture points the shared Assets folder at test data and registers a small kind whose
 * loader counts its calls, which shows whether a request reached the file or was answered from the
 * cache.
 */
#include "engine/assets/Assets.h"
#include "support/TestSupport.h"

using namespace Engine;

namespace
{

/// A kind of asset registered by a test: a number in a ".num" file.
struct Number
{
    int value = 0;
};

class AssetsTest : public Testing::EngineTest
{
protected:
    AssetsTest()
    {
        Assets::SetFolder(Testing::Fixture("assets"));
        // The counter is static because the loader captures nothing, so a registration that
        // outlives the fixture holds no pointer to it. It must be reset for each test.
        loads = 0;
        Assets::RegisterKind<Number>("number", {".num"}, [](const std::filesystem::path& file, std::string& error) {
            ++loads;
            std::string text = Testing::ReadFile(file);
            if (text.empty() || text[0] < '0' || text[0] > '9')
            {
                // This text ends up after the file name in the logged error; the null pointer is
                // what marks the load as failed.
                error = "not a number";
                return std::shared_ptr<Number>();
            }
            return std::make_shared<Number>(Number{text[0] - '0'});
        });
    }
    // The folder is shared by the whole program, so it is set back for the tests that follow.
    ~AssetsTest() override { Assets::SetFolder(OSKELLE_ASSETS_DIR); }
    static inline int loads = 0;
};

TEST_F(AssetsTest, EachAssetIsLoadedOnceAndShared)
{
    auto a = Assets::Load<Number>("Data/count");
    auto b = Assets::Load<Number>("Data/count");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->value, 3);
    EXPECT_EQ(a, b);
    EXPECT_EQ(loads, 1);
    auto withExtension = Assets::Load<Number>("Data/count.num");
    ASSERT_TRUE(withExtension) << "the extension may be given";
    EXPECT_EQ(withExtension->value, 3);
    Assets::Clear();
    // The old asset is still held by a and b, so its address cannot be reused and a different
    // pointer proves a new load.
    EXPECT_NE(Assets::Load<Number>("Data/count"), a);

    auto text = Assets::Load<TextAsset>("Notes/hello");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text, "hello from a text asset\n");
}

TEST_F(AssetsTest, MissingBrokenAndOutsidePathsAreNoneWithAReason)
{
    std::string folder = (Testing::Fixture("assets") / "Resources").string();
    EXPECT_FALSE(Assets::Load<Number>("Data/none"));
    EXPECT_FALSE(Assets::Load<Number>("Data/bad"));
    // Parent steps, absolute paths, empty or "." segments, drive letters and backslashes are
    // refused. These seven and the two failures above make the nine errors counted below.
    for (const char* path : {"../Scenes/Wiring", "/etc/passwd", "Data//count", "Data/./count", "", "C:/x", "a\\b"})
        EXPECT_FALSE(Assets::Load<Number>(path)) << path;
    auto errors = log.Texts(Log::Level::Error);
    ASSERT_EQ(errors.size(), 9u);
    EXPECT_EQ(errors[0], "Resource \"Data/none\" (number) not found in " + folder);
    EXPECT_EQ(errors[1], "Resource \"Data/bad\" could not be loaded from " + folder + "/Data/bad.num: not a number");
    EXPECT_EQ(errors[2], "Resource path \"../Scenes/Wiring\" is not allowed: it must be relative and stay inside the "
                         "resource folder");
    struct Unknown
    {
    };
    // A type that was not registered as a kind gives no asset, even for a path that exists.
    EXPECT_FALSE(Assets::LoadErased(typeid(Unknown), "Data/count", nullptr));
}

} // namespace
