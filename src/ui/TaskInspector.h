#pragma once

#include "engine/input/KeyCode.h"
#include "engine/reflect/Ref.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/Component.h"
#include "leveldata/LevelData.h"

#include <deque>
#include <string>

namespace Engine
{
class GameObject;
class Text;
class World;
} // namespace Engine

namespace Oskelle
{

/// A designer's window onto the running level's logic, drawn over the game by a screen canvas of its own
/// (kept across scene loads): the level's task tree with each task's current state and its tags, the
/// transitions that could fire now (event transitions a trigger may take, automatic ones settling takes),
/// the last state changes with their game time and cause, and the level's typed values (GameObjectValue).
/// Its headings and words come from the text table, so it reads in the player's language.
///
/// `toggleKey` shows and hides it in desktop builds; the runner's "--inspector" shows it from the start. It
/// watches the level logic through LevelData::Platform::stateChanged from its creation on, shown or not.
class TaskInspector : public Engine::Component
{
public:
    struct Change
    {
        /// Game time of the change, seconds.
        double time = 0;
        LevelData::StateChange change;
    };

    Engine::KeyCode toggleKey = Engine::KeyCode::F1;
    /// Changes listed, newest first.
    int shownChanges = 8;
    /// Typed values listed at most.
    int shownValues = 12;

    static void Bind(Engine::TypeBuilder<TaskInspector>& t);

    /// Makes the inspector's object, kept across scene loads; shown when `shown`.
    static TaskInspector& Create(Engine::World& world, bool shown);

    bool isShown() const { return _shown; }
    void SetShown(bool shown);
    void Toggle() { SetShown(!_shown); }
    /// What the inspector shows now, as text (its panel's text).
    std::string Summary() const;
    const std::deque<Change>& changes() const { return _changes; }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Refresh();
    bool _shown = false;
    std::deque<Change> _changes;
    /// The transitions that could fire, worked out again only after a change (conditions may log).
    std::string _enabled;
    bool _enabledStale = true;
    const LevelData* _enabledFor = nullptr;
    Engine::Ref<Engine::GameObject> _panel;
    Engine::Ref<Engine::Text> _text;
};

} // namespace Oskelle
