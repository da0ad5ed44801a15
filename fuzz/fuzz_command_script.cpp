// Command scripts of headless runs: parsed, then carried out over three frames of a world with one object.
#include "FuzzSupport.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/world/HeadlessRunner.h"
#include "engine/world/World.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Fuzz::Start();
    auto script = Engine::CommandScript::Parse(Fuzz::Text(data, size), "fuzz");
    if (!script)
        return 0;
    Engine::World world({.frameDelta = 0.02});
    world.scenes().CreateScene("Fuzz").CreateObject("Lamp");
    for (int frame = 0; frame < 3 && script->RunDue(world) && !world.quitRequested(); ++frame)
        world.Frame();
    return 0;
}
