// The play-tracking file: loading whatever the file holds beside a good previous version, which must survive,
// and the round trip of what was loaded through the file form.
#include "FuzzSupport.h"

#include "engine/core/Files.h"
#include "engine/core/JsonRecord.h"
#include "level/LevelTracker.h"

using Oskelle::LevelTracker;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Fuzz::Start();
    const auto file = LevelTracker::TrackingFilePath();
    LevelTracker::LevelTrackingData good;
    good.levels.push_back({.levelName = "fuzz_level", .data = {.playTime = 3}});
    const std::string goodText = Engine::JsonRecord::ToJson(good, 4);
    Engine::Files::Remove(file);
    Engine::Files::WriteText(file, goodText);
    Engine::Files::WriteText(file, Fuzz::Text(data, size));

    const LevelTracker::LevelTrackingData loaded = LevelTracker::LoadTrackingData();
    auto prev = Engine::Files::ReadText(Engine::Files::PreviousVersion(file));
    if (!prev || *prev != goodText)
        Fuzz::Fail("loading the tracking file lost its good previous version", prev ? *prev : "(none)");

    const std::string once = Engine::JsonRecord::ToJson(loaded, 4);
    Engine::Files::WriteText(file, once);
    const std::string again = Engine::JsonRecord::ToJson(LevelTracker::LoadTrackingData(), 4);
    if (again != once)
        Fuzz::Fail("tracking data read back from its file is written differently", once);
    Fuzz::RemoveKeptAside(file.parent_path(), file.filename().string());
    return 0;
}
