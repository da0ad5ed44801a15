#pragma once

#include "engine/reflect/CallList.h"
#include "engine/scene/Component.h"
#include "support/TestSupport.h"

#include <string>
#include <vector>

namespace Testing
{

/// What Recorder components saw, in order ("door:Say open", "lamp:OnEnable").
std::vector<std::string>& Calls();

/// A call-list target for scene files: records the calls it gets and, with `notify`, its enabling and
/// disabling, as "<label>:<what>".
class Recorder : public Engine::Component
{
public:
    std::string label = "recorder";
    bool notify = false;

    static void Bind(Engine::TypeBuilder<Recorder>& t);

    void Say(const std::string& text);
    /// Records the firing component as "Saw <type> <object name>".
    void Saw(Engine::Component* firing);
    /// Destroys the object at once (DestroyImmediate), as a state whose effects remove an object would.
    void DestroyNow(Engine::GameObject* object);

    void OnEnable() override;
    void OnDisable() override;
};

/// A headless world whose scenes and resources come from tests/fixtures/<folder> (its Scenes/ and
/// Resources/), in play, with a fresh data folder and an empty call record.
class SceneTest : public WorldTest
{
protected:
    /// With `audio`, the game's sound plays on SDL's dummy audio driver.
    explicit SceneTest(const std::string& folder, bool audio = false);
    ~SceneTest() override;

    /// Loads a scene of the fixture folder, failing the test when it does not load cleanly.
    Engine::Scene& Load(const std::string& sceneName);
    /// The object at a path of the active scene; null, failing the test, when there is none.
    Engine::GameObject* Object(const std::string& path);
};

} // namespace Testing
