/*
 * Runs the game in a test world on scenes from a fixture folder, and gives those scenes a
 * component that writes down what happens to it. Recorder components add to the one list behind
 * Calls(), which SceneTest empties before and after each test. A test first calls Load and then
 * asks Object for things in the scene that has become active.
 */
#include "support/SceneTestSupport.h"

#include "app/InstallGame.h"
#include "engine/assets/Assets.h"
#include "engine/scene/GameObject.h"

namespace Testing
{

ENGINE_REGISTER_TYPE(Recorder);

std::vector<std::string>& Calls()
{
    // Built at the first call, so it does not depend on the order in which static objects are set
    // up.
    static std::vector<std::string> calls;
    return calls;
}

void Recorder::Bind(Engine::TypeBuilder<Recorder>& t)
{
    // Scene files refer to fields and methods by these strings, so a changed name has to be
    // changed in the fixtures too.
    t.Field("label", &Recorder::label)
        .Field("notify", &Recorder::notify)
        .Method<std::string>("Say", &Recorder::Say)
        .Method<Engine::Component*>("Saw", &Recorder::Saw)
        .Method<Engine::GameObject*>("DestroyNow", &Recorder::DestroyNow);
}

void Recorder::Say(const std::string& text)
{
    Calls().push_back(label + ":Say " + text);
}

void Recorder::Saw(Engine::Component* firing)
{
    Calls().push_back(label + ":Saw " +
                      (firing ? std::string(firing->typeName()) + " " + firing->gameObject().name() : "none"));
}

void Recorder::DestroyNow(Engine::GameObject* object)
{
    Engine::DestroyImmediate(object);
}

void Recorder::OnEnable()
{
    if (notify)
        Calls().push_back(label + ":OnEnable");
}

void Recorder::OnDisable()
{
    if (notify)
        Calls().push_back(label + ":OnDisable");
}

SceneTest::SceneTest(const std::string& folder, bool audio)
{
    Calls().clear();
    // Comes before InstallGame, so that resources read during the installation are already the
    // fixture's.
    Engine::Assets::SetFolder(Fixture(folder));
    Oskelle::InstallGame(world, {.media = {.headless = true, .width = 160, .height = 120, .audio = audio}});
}

SceneTest::~SceneTest()
{
    Engine::Assets::SetFolder(OSKELLE_ASSETS_DIR);
    Calls().clear();
}

Engine::Scene& SceneTest::Load(const std::string& sceneName)
{
    // EXPECT and not ASSERT, which cannot be used in a function that returns a value. The log is
    // checked as well, because a scene can load and still report a problem; messages from an
    // earlier Load in the same test count too.
    EXPECT_TRUE(world.scenes().LoadScene(sceneName));
    EXPECT_FALSE(log.HasSubstring(Engine::Log::Level::Error, ".scene.json"))
        << ::testing::PrintToString(log.Texts(Engine::Log::Level::Error));
    EXPECT_FALSE(log.HasSubstring(Engine::Log::Level::Warning, ".scene.json"))
        << ::testing::PrintToString(log.Texts(Engine::Log::Level::Warning));
    return *world.scenes().activeScene();
}

Engine::GameObject* SceneTest::Object(const std::string& path)
{
    Engine::Scene* scene = world.scenes().activeScene();
    Engine::GameObject* found = scene ? scene->Find(path) : nullptr;
    if (!found)
        ADD_FAILURE() << "no object " << path;
    return found;
}

} // namespace Testing
