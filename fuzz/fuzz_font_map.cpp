// The font map "fonts.json": whatever it holds, the fonts it names are looked up.
#include "FuzzSupport.h"

#include "engine/core/Files.h"
#include "engine/text/Font.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Fuzz::Start();
    static const std::filesystem::path folder = []
    {
        auto f = Fuzz::WorkFolder() / "fonts";
        std::filesystem::create_directories(f);
        return f;
    }();
    Engine::Files::WriteText(folder / "fonts.json", Fuzz::Text(data, size));
    Engine::Fonts::SetFolders({folder, Engine::Fonts::DefaultFolders().back()});
    for (const std::string& path : Engine::Fonts::Paths())
        Engine::Font::Exists(path);
    Engine::Font::Load("Default");
    return 0;
}
