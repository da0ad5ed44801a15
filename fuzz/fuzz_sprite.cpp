// Sprite import settings: a picture with whatever "<name>.sprite.json" beside it is loaded as a sprite.
#include "FuzzSupport.h"

#include "engine/assets/Assets.h"
#include "engine/core/Files.h"
#include "engine/render/Sprite.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Fuzz::Start();
    // Runs once per process: copy_file throws when the target already exists, so a second pass
    // would fail. Later inputs replace only the settings file beside the picture.
    static const std::filesystem::path sprites = []
    {
        auto assets = Fuzz::WorkFolder() / "assets";
        auto folder = assets / "Resources" / "Sprites";
        std::filesystem::create_directories(folder);
        std::filesystem::copy_file(OSKELLE_FUZZ_PICTURE, folder / "Fuzz.png");
        Engine::Assets::SetFolder(assets);
        return folder;
    }();
    Engine::Files::WriteText(sprites / "Fuzz.sprite.json", Fuzz::Text(data, size));
    // Without this, a sprite kept from the previous input could be returned and the new settings
    // never read.
    Engine::Assets::Clear();
    std::string error;
    Engine::Assets::Load<Engine::Sprite>("Sprites/Fuzz", &error);
    return 0;
}
