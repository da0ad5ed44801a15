// The difficulty file: the reader (all or nothing), the round trip of the records through the file form, and the
// loading of "DifficultyData.json" whatever it holds beside a good previous version, which must survive.
#include "FuzzSupport.h"

#include "engine/assets/Assets.h"
#include "engine/core/Files.h"
#include "level/Difficulty.h"

using Oskelle::Difficulty;
using Oskelle::DifficultyData;

namespace
{
/// A small working set as the game saves it.
const std::string& GoodText()
{
    static const std::string text = []
    {
        DifficultyData good;
        good.Record("fuzz.puzzle").x = 0.75f;
        return good.ToJson();
    }();
    return text;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Fuzz::Start();
    const std::string_view text = Fuzz::Text(data, size);

    DifficultyData read;
    std::string error;
    if (!read.ReadJson(GoodText(), &error))
        Fuzz::Fail("the good working set does not read: " + error, GoodText());
    if (read.ReadJson(text, &error))
    {
        const std::string once = read.ToJson();
        DifficultyData again;
        if (!again.ReadJson(once, &error))
            Fuzz::Fail("a difficulty file written does not read back: " + error, once);
        if (again.ToJson() != once)
            Fuzz::Fail("difficulty records read back from their file are written differently", once);
    }
    else if (read.ToJson() != GoodText())
        Fuzz::Fail("a difficulty file that does not read changed the records: " + error, read.ToJson());

    // The same text as the save file, whose previous version is good; the packed asset is loaded afresh, as the
    // load changes it in place.
    const auto file = Difficulty::SavePath();
    Engine::Files::Remove(file);
    Engine::Files::WriteText(file, GoodText());
    Engine::Files::WriteText(file, text);
    Engine::Assets::Clear();
    {
        Difficulty component;
        const auto loaded = component.LoadData();
        if (!loaded)
            Fuzz::Fail("loading the difficulty file gave no working set", "");
        const auto saved = Engine::Files::ReadText(file);
        DifficultyData check;
        if (!saved || !check.ReadJson(*saved, &error))
            Fuzz::Fail("after loading, the difficulty file does not hold a working set", saved ? *saved : "(none)");
    }
    auto prev = Engine::Files::ReadText(Engine::Files::PreviousVersion(file));
    if (!prev || *prev != GoodText())
        Fuzz::Fail("loading the difficulty file lost its good previous version", prev ? *prev : "(none)");
    Fuzz::RemoveKeptAside(file.parent_path(), file.filename().string());
    return 0;
}
