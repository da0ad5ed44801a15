/*
 * Saves the screen as a picture file and turns that file back into a sprite on request. In
 * one-shot mode TakeSnapshot compares the remembered history position with the current one and
 * stores the new one before it starts coCapture, which fires its two lists around the writing.
 * Clear removes the remembered position but leaves the picture. ShowSnapshot depends only on the
 * file, so it can show a picture from an earlier run.
 */
#include "ui/SnapshotSprite.h"

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/render/Picture.h"
#include "engine/render/Screen.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"
#include "engine/world/Routine.h"
#include "services/GlobalObject.h"

#include <system_error>

namespace Oskelle
{

ENGINE_REGISTER_TYPE(SnapshotSprite);

void SnapshotSprite::Bind(Engine::TypeBuilder<SnapshotSprite>& t)
{
    using S = SnapshotSprite;
    t.Field("fileName", &S::fileName)
        .Field("oneShot", &S::oneShot)
        .Field("SnapshotBegan", &S::SnapshotBegan)
        .Field("SnapshotEnd", &S::SnapshotEnd)
        .Method<int>("TakeSnapshot", &S::TakeSnapshot)
        .Function("TakeSnapshot", [](S& s) { s.TakeSnapshot(0); })
        .Method("Clear", &S::Clear)
        .Method<Engine::Image*>("ShowSnapshot", &S::ShowSnapshot)
        .Method<Engine::SpriteRenderer*>("ShowSnapshot", &S::ShowSnapshot);
}

std::string SnapshotSprite::GetSnapshotFilePath() const
{
    return Engine::DataFolder::Path().string() + "/" + fileName + ".jpg";
}

std::filesystem::path SnapshotSprite::GetSavePath()
{
    return Engine::DataFolder::File("Snapshot.json");
}

bool SnapshotSprite::IsFileExist(const std::string& name)
{
    // With the error code overload a failed lookup counts as no file instead of throwing.
    std::error_code ec;
    return std::filesystem::exists(Engine::DataFolder::Path().string() + "/" + name, ec);
}

void SnapshotSprite::Start()
{
    Data();
}

GenericData* SnapshotSprite::Data()
{
    // A failed Get leaves _data empty, so the next call tries again; once found, the asset is
    // loaded from its file a single time.
    if (!_data)
    {
        _data = GenericData::Get("SceneData/Snapshot");
        if (_data)
            _data->Load(GetSavePath());
    }
    return _data.get();
}

std::string SnapshotSprite::CurrentPlacement()
{
    GlobalObject* services = GlobalObject::Instance();
    const LevelData* level = services ? services->GetCurrentLevelData() : nullptr;
    return level ? level->currentHistory.name : std::string();
}

void SnapshotSprite::TakeSnapshot(int)
{
    if (oneShot)
    {
        GenericData* data = Data();
        // Without the asset the capture still goes ahead.
        if (!data)
        {
            Engine::Log::Warning("SnapshotSprite on \"{}\": no data asset SceneData/Snapshot, so one-shot "
                                 "captures are not remembered",
                                 gameObject().Path());
        }
        else
        {
            if (!data->StringDictExists(Placement))
                data->SetString(Placement, "");
            const std::string placement = CurrentPlacement();
            if (data->GetString(Placement) == placement)
                return;
            // Stored before the capture starts, so a second call at the same position during the
            // two-frame wait returns above.
            data->SetString(Placement, placement);
            data->Save(GetSavePath());
        }
    }
    StartRoutine(coCapture());
}

Engine::Routine SnapshotSprite::coCapture()
{
    SnapshotBegan.Invoke(this);
    // The waits give what SnapshotBegan changed time to be drawn before the screen is read.
    co_await Engine::WaitForEndOfFrame{};
    co_await Engine::WaitForEndOfFrame{};
    const std::string path = GetSnapshotFilePath();
    Engine::Log::Info("Save to " + path);
    if (std::optional<Engine::Picture> picture = Engine::Screen::Capture())
        picture->Save(path, Engine::PictureFormat::Jpeg, 75);
    // Fires even when no picture could be taken, so calls that undo what SnapshotBegan did still
    // run.
    SnapshotEnd.Invoke(this);
}

void SnapshotSprite::Clear()
{
    GenericData* data = Data();
    // An entry for another position is left alone.
    if (!data || data->GetString(Placement) != CurrentPlacement())
        return;
    data->SetString(Placement, "");
    data->Save(GetSavePath());
}

std::shared_ptr<const Engine::Sprite> SnapshotSprite::LoadSprite() const
{
    const std::string path = GetSnapshotFilePath();
    std::error_code ec;
    if (!std::filesystem::exists(path, ec))
        return nullptr;
    std::optional<Engine::Picture> picture = Engine::Picture::Load(path);
    if (!picture)
        return nullptr;
    return Engine::Sprite::FromImage(std::make_shared<const Engine::Picture>(std::move(*picture)), {0, 0}, 100,
                                     fileName);
}

void SnapshotSprite::ShowSnapshot(Engine::Image* image)
{
    // A missing or unreadable file gives a null sprite, which is passed on as well. LoadSprite
    // goes back to the file on each call.
    if (image)
        image->SetOverrideSprite(LoadSprite());
}

void SnapshotSprite::ShowSnapshot(Engine::SpriteRenderer* sr)
{
    if (sr)
        sr->SetSprite(LoadSprite());
}

} // namespace Oskelle
