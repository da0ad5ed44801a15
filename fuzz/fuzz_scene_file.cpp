// Scene and object-template files: the text is loaded as a scene and as a template, copied, and the world runs
// two frames with whatever came of it.
#include "FuzzSupport.h"

#include "engine/core/Files.h"
#include "engine/world/SceneFile.h"
#include "engine/world/World.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Fuzz::Start();
    const std::string_view text = Fuzz::Text(data, size);
    Engine::World world({.frameDelta = 0.02});
    const auto file = Fuzz::WorkFolder() / "Fuzz.scene.json";
    Engine::Files::WriteText(file, text);
    world.scenes().LoadSceneFile(file);
    if (auto copied = Engine::ObjectTemplate::Parse(text, "Fuzz.template.json"))
        world.Instantiate(*copied);
    world.Frame();
    world.Frame();
    return 0;
}
