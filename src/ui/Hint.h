#pragma once

#include "base/PausableBehaviour.h"
#include "engine/assets/Assets.h"
#include "engine/reflect/AssetRef.h"
#include "engine/reflect/Ref.h"
#include "engine/world/SceneFile.h"

namespace Oskelle
{

class GameObjectValue;

/// The level's hint display. Its object also carries a PropertiesSaver with the snapshots "show" and "_init"
/// and a Spawner; the level's controller names its object as `hint`. The pause menu's hint button shows the
/// current hint icon through Show; call lists of the spawner and the snapshots put a copy of the icon on the
/// object `itemRef` holds (AddIconToItem), record the hint (RecordHint) and end it (Hide).
class Hint : public PausableBehaviour
{
public:
    /// A GameObject value: the object that receives a copy of the icon.
    Engine::Ref<GameObjectValue> itemRef;
    /// Copied under the hint's object, named "[TK]", when the hint starts.
    Engine::AssetRef<Engine::ObjectTemplate> hintTaskTemplate;

    static void Bind(Engine::TypeBuilder<Hint>& t);

    /// Remembers `icon` (an object with a sprite renderer), restores "show", plays the spawner and takes a step
    /// from the pause menu's hint count, which hides the hint button while the hint shows. Asked again while it
    /// shows, it shows the new icon without another step, so one Hide always gives the button back.
    void Show(Engine::GameObject* icon);
    void AddIconToItem();
    /// While the hint shows: gives the hint count its step back. Restores "_init" in every case.
    void Hide();
    /// The level records the remembered icon's sprite name as the hint used.
    void RecordHint();

    Engine::GameObject* shownIcon() const { return _shownIcon.Get(); }
    bool IsShowing() const { return _showing; }

    void Start() override;

private:
    Engine::Ref<Engine::GameObject> _shownIcon;
    /// Between Show and Hide: the hint count holds this hint's step.
    bool _showing = false;
};

} // namespace Oskelle
