#pragma once

#include "engine/reflect/CallList.h"
#include "engine/scene/Component.h"
#include "engine/world/Behaviour.h"
#include "values/GenericData.h"

#include <filesystem>
#include <memory>
#include <string>

namespace Engine
{
class Image;
class Sprite;
class SpriteRenderer;
} // namespace Engine

namespace Oskelle
{

/// Captures the whole screen into a JPEG in the data folder and shows it again later as a sprite or an interface
/// image. In one-shot mode it captures at most once per position of the current level's history, remembering
/// that position under "Placement" in the value file "Snapshot.json" of the data asset "SceneData/Snapshot".
class SnapshotSprite : public Engine::Behaviour
{
public:
    struct TriggerEvent : Engine::CallList<SnapshotSprite>
    {
    };

    /// The picture's file name without extension.
    std::string fileName = "achievement";
    /// Capture once per history position.
    bool oneShot = true;
    /// Fired before and after a capture.
    TriggerEvent SnapshotBegan, SnapshotEnd;

    static void Bind(Engine::TypeBuilder<SnapshotSprite>& t);

    /// Starts a capture that writes the picture two frames later (at the end of the second frame); `type` is not
    /// used. In one-shot mode nothing happens at a history position captured already.
    void TakeSnapshot(int type);
    /// Forgets the captured position when it is the current one, so the next capture writes again.
    void Clear();
    /// Shows the picture file as the override sprite of `image` (or the sprite of `sr`): the whole picture, pivot
    /// at its lower left corner, 100 pixels a unit; none without a readable file.
    void ShowSnapshot(Engine::Image* image);
    void ShowSnapshot(Engine::SpriteRenderer* sr);
    /// The picture: the data folder, "/", fileName, ".jpg".
    std::string GetSnapshotFilePath() const;
    /// The value file: the data folder and "Snapshot.json".
    static std::filesystem::path GetSavePath();
    /// Whether the file of that name exists in the data folder.
    static bool IsFileExist(const std::string& name);

    void Start() override;

private:
    /// The value file's asset, loaded from its file on first use.
    GenericData* Data();
    /// The name of the current level's current history entry; empty without a current level.
    static std::string CurrentPlacement();
    std::shared_ptr<const Engine::Sprite> LoadSprite() const;
    Engine::Routine coCapture();

    std::shared_ptr<GenericData> _data;
    std::string Placement = "Placement";
};

} // namespace Oskelle
