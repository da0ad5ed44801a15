#pragma once

#include "base/PausableBehaviour.h"
#include "engine/reflect/Ref.h"
#include "engine/scene/GameObject.h"

#include <vector>

namespace Oskelle
{

class GameObjectValue;

/// A meter of animated marks counting up to `max`: the newest mark plays its "new" animation (the integer
/// animation parameter "EventId" 1), the earlier ones stay lit (2), the rest rest (0). Marks from `max` on are
/// hidden. The parameter is set on each mark's Animator unless the mark's AnimatorEventTrigger is disabled.
class RapeseedProgress : public PausableBehaviour
{
public:
    struct TriggerEvent : Engine::CallList<RapeseedProgress>
    {
    };

    /// The marks, each with an Animator (and an AnimatorEventTrigger).
    std::vector<Engine::Ref<Engine::GameObject>> repeseedList;
    /// Shown at every redraw.
    Engine::Ref<Engine::GameObject> progress;
    int value = 0;
    int max = 10;
    /// Fired at every redraw.
    TriggerEvent OnComplete;

    static void Bind(Engine::TypeBuilder<RapeseedProgress>& t);

    /// Value 0 and `max` = v, marks from v on hidden, then redrawn.
    void Reset(int v);
    /// Value + i, limited to 0..max, then redrawn.
    void AddProgress(int i);
    /// Value = i, limited to 0..max, then redrawn.
    void AssignProgress(int i);
    void AssignProgress(GameObjectValue* gov);

    void Start() override;

private:
    void ShowMarks();
    void Redraw();
};

} // namespace Oskelle
