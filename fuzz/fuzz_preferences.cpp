// The stored preferences: whatever "prefs.json" holds loads, and what is saved loads back as it was saved.
#include "FuzzSupport.h"

#include "engine/core/Files.h"
#include "engine/core/PrefsStore.h"

using Engine::PrefsStore;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Fuzz::Start();
    const auto file = Engine::DataFolder::File(PrefsStore::FileName());
    // The input goes in as the raw file, so the loader meets broken text as well as valid
    // preferences.
    Engine::Files::WriteText(file, Fuzz::Text(data, size));
    PrefsStore::Reload();
    PrefsStore::GetString("Version");
    PrefsStore::GetInt("kCurrentLevelId");
    PrefsStore::GetFloat("TimeScale");
    PrefsStore::Save();
    // The first save is the reference, not the input, which may be malformed or laid out
    // differently. Reloading it and saving again must give the same bytes; a missing file fails
    // too.
    const auto once = Engine::Files::ReadText(file);
    PrefsStore::Reload();
    PrefsStore::HasKey("Version");
    PrefsStore::Save();
    const auto twice = Engine::Files::ReadText(file);
    if (!once || !twice || *once != *twice)
        Fuzz::Fail("saved preferences do not load back as they were saved", once ? *once : "(none)");
    Fuzz::RemoveKeptAside(file.parent_path(), file.filename().string());
    return 0;
}
