// Level data: the asset reader with the level tool's checks (the game's condition parser among them), the round
// trip of the record through its file form, and the level data file's loading, whatever the file holds.
#include "FuzzSupport.h"

#include "engine/core/Files.h"
#include "leveldata/LevelData.h"

using Oskelle::LevelData;
using Oskelle::TaskData;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Fuzz::Start();
    const std::string_view text = Fuzz::Text(data, size);

    if (auto asset = LevelData::FromAsset("fuzz", text))
    {
        asset->BreadthFirstTraversal(&asset->rootTask, [&](const TaskData& t) { asset->CheckValidTaskData(&t); });
        const std::string once(asset->ToJson());
        LevelData again;
        std::string error;
        if (!again.ReadJson(once, &error))
            Fuzz::Fail("a level record written to its file does not read back: " + error, once);
        if (again.ToJson() != once)
            Fuzz::Fail("a level record read back from its file is written differently", once);
        asset->fileWriter = [](const std::filesystem::path&, const Engine::TextPieces&) { return true; };
        asset->UpdateAutoTrasitionStateDataAll(nullptr);
    }

    // The same text as the level data file of a small level whose previous version is good.
    LevelData level;
    level.name = "fuzz_level";
    level.rootTask.states = {{.stateID = "actived"}};
    level.rootTask.prevStateID = level.rootTask.currentStateID = "actived";
    const auto file = level.FilePath();
    const std::string good(level.ToJson());
    Engine::Files::WriteText(file, good);
    Engine::Files::WriteText(file, text);
    level.Load();
    auto prev = Engine::Files::ReadText(Engine::Files::PreviousVersion(file));
    if (!prev || !LevelData::IsLevelRecord(*prev))
        Fuzz::Fail("loading a level data file lost its good previous version", prev ? *prev : "(none)");
    Fuzz::RemoveKeptAside(file.parent_path(), file.filename().string());
    return 0;
}
