/*
 * Draws a live text view of the running level's task logic over the game. Create builds a canvas,
 * a panel and a text widget, then hands the last two to the component, which fills them. From
 * Awake on, a hook in the level data records state changes and marks the cached list of possible
 * transitions stale, whether the panel is shown or not. While it is shown, Update calls Refresh
 * each frame, which rebuilds that list only when stale and writes Summary into the text widget.
 */
#include "ui/TaskInspector.h"

#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UICanvas.h"
#include "engine/world/World.h"
#include "level/LevelTask.h"
#include "services/LocalizationManager.h"
#include "values/GameObjectValue.h"

#include <fmt/format.h>

namespace Oskelle
{

ENGINE_REGISTER_TYPE(TaskInspector);

namespace
{
using Engine::Color;
using Engine::Vector2;

// Ink and paper, the game's two base colours.
constexpr Color Ink{0.17f, 0.13f, 0.09f, 0.86f};
constexpr Color Paper{0.96f, 0.92f, 0.82f, 1};

// Looked up anew on every call, so a change of language shows at the next refresh.
std::string Word(std::string_view key)
{
    return LocalizationManager::Instance().GetLocalText(key);
}

// Three significant digits: 3.14159 gives "3.14" and 1234.5 gives "1.23e+03". Adding 0.0f turns
// negative zero into plain zero, so "-0" does not appear.
std::string Number(float v)
{
    return fmt::format("{:.3g}", v + 0.0f);
}

/// A typed value as the inspector shows it.
std::string ValueText(const GameObjectValue& v)
{
    using T = GameObjectValue::Type;
    switch (v.type)
    {
    case T::Boolean:
        return v.boolVar ? "true" : "false";
    case T::Float:
        return Number(v.floatVar);
    case T::Integer:
        return std::to_string(v.IntVar);
    case T::Vector2:
        return fmt::format("({}, {})", Number(v.vector2Var.x), Number(v.vector2Var.y));
    case T::Vector3:
        return fmt::format("({}, {}, {})", Number(v.vector3Var.x), Number(v.vector3Var.y), Number(v.vector3Var.z));
    case T::Color:
        return fmt::format("#{:02X}{:02X}{:02X}{:02X}", Color::ToByte(v.colorVar.r), Color::ToByte(v.colorVar.g),
                           Color::ToByte(v.colorVar.b), Color::ToByte(v.colorVar.a));
    // The quotes make an empty text or one ending in blanks visible.
    case T::String:
        return "\"" + v.strVar + "\"";
    case T::GameObject:
        if (Engine::GameObject* o = v.gameObjectVar.Get())
            return o->Path();
        return Word("kInspectorNone");
    case T::Transform:
        if (Engine::Transform* t = v.transformVar.Get())
            return t->gameObject().Path();
        return Word("kInspectorNone");
    case T::List:
        return fmt::format("[{}]", v.listVar.size());
    // A type without a case shows nothing after the "=" of its line.
    default:
        return "";
    }
}

std::string CauseText(const LevelData::StateChange& c)
{
    using C = LevelData::StateChange::Cause;
    switch (c.cause)
    {
    case C::Trigger:
        return Word("kInspectorTrigger") + " " + c.detail;
    case C::ForcedTrigger:
        return Word("kInspectorForced") + " " + c.detail;
    case C::Automatic:
        return c.detail.empty() ? Word("kInspectorAutomatic") : Word("kInspectorAutomatic") + ": " + c.detail;
    // Leaves the switch for the return below it, which also answers for a cause that has no case.
    case C::Set:
        break;
    }
    return Word("kInspectorSet");
}

std::string TaskName(const std::string& path)
{
    return path.empty() ? "(root)" : path;
}

/// The task and its states' tags, one line, indented by its depth.
std::string TaskLine(const TaskData& t)
{
    const std::string path = LevelData::GetPath(&t);
    // The depth is the number of path parts: "a/b" has one slash, so depth 2 and four blanks,
    // while the root's empty path gives none.
    const std::size_t depth = path.empty() ? 0 : std::count(path.begin(), path.end(), '/') + 1;
    std::string line = std::string(2 * depth, ' ') + (path.empty() ? "(root)" : t.taskID) + ": " + t.currentStateID;
    if (const TaskData::State* s = LevelData::GetCurrentState(&t); s && s->tag != "default")
        line += " [" + s->tag + "]";
    // The earlier state is named only when there was one and it differs from the current one.
    if (t.prevStateID != t.currentStateID && !t.prevStateID.empty())
        line += "  (" + Word("kInspectorWas") + " " + t.prevStateID + ")";
    return line;
}
} // namespace

void TaskInspector::Bind(Engine::TypeBuilder<TaskInspector>& t)
{
    t.Field("toggleKey", &TaskInspector::toggleKey)
        .Field("shownChanges", &TaskInspector::shownChanges)
        .Field("shownValues", &TaskInspector::shownValues)
        .Method("Toggle", &TaskInspector::Toggle)
        .Method<bool>("SetShown", &TaskInspector::SetShown);
}

// Only here are _panel and _text set. An inspector added to an object by other means would record
// changes but have nowhere to show them.
TaskInspector& TaskInspector::Create(Engine::World& world, bool shown)
{
    Engine::GameObject& root = world.scenes().keptScene().CreateObject("TaskInspector");
    auto& canvas = root.AddComponent<Engine::UICanvas>();
    canvas.referenceResolution = {1280, 720};
    canvas.matchWidthOrHeight = 0.5f;
    canvas.sortingOrder = 29000; // above the game's canvases, below the command console
    auto& inspector = root.AddComponent<TaskInspector>();

    Engine::GameObject& panel = root.CreateChild("Panel");
    auto& area = panel.AddComponent<Engine::RectTransform>();
    // The panel takes the right 42% of the canvas at full height, about 538 of the 1280 reference
    // units.
    area.anchorMin = {0.58f, 0};
    area.anchorMax = {1, 1};
    area.SetOffsetMin({0, 0});
    area.SetOffsetMax({0, 0});
    auto& back = panel.AddComponent<Engine::Image>();
    back.color = Ink;
    back.raycastTarget = false;

    Engine::GameObject& body = panel.CreateChild("Text");
    auto& place = body.AddComponent<Engine::RectTransform>();
    place.anchorMin = {0, 0};
    place.anchorMax = {1, 1};
    // Margins inside the panel: 14 at the left and 10 on the other sides. The upper offsets are
    // negative because they count inwards from the top right corner.
    place.SetOffsetMin({14, 10});
    place.SetOffsetMax({-10, -10});
    auto& text = body.AddComponent<Engine::Text>();
    text.fontSize = 17;
    text.color = Paper;
    // Level names, conditions and string values appear as written, even when they contain markup.
    text.supportRichText = false;
    text.raycastTarget = false;
    text.horizontalOverflow = Engine::HorizontalWrapMode::Overflow;
    text.verticalOverflow = Engine::VerticalWrapMode::Truncate;
    inspector._panel = &panel;
    inspector._text = &text;
    // Has to follow the two assignments above, since SetShown skips a panel or text that is not
    // set yet.
    inspector.SetShown(shown);
    return inspector;
}

void TaskInspector::Awake()
{
    Engine::Ref<TaskInspector> self(this);
    // The hook is a single slot shared by all levels, so assigning it replaces any earlier
    // listener. It holds a Ref and not a bare pointer, so a call after the inspector is gone
    // returns early.
    LevelData::platform.stateChanged = [self](const LevelData& level, const LevelData::StateChange& change)
    {
        TaskInspector* inspector = self.Get();
        if (!inspector)
            return;
        inspector->_changes.push_front({inspector->time().time(), change});
        // At least one change is kept: without the lower bound, a negative shownChanges would
        // become a huge unsigned limit and nothing would be dropped. The loop removes several
        // entries at once after shownChanges was lowered.
        while (inspector->_changes.size() > static_cast<std::size_t>(std::max(inspector->shownChanges, 1)))
            inspector->_changes.pop_back();
        // Only marks the list; the next Refresh does the work, so several changes within a frame
        // cost one evaluation of the conditions.
        inspector->_enabledStale = true;
        (void)level;
    };
}

void TaskInspector::OnDestroy()
{
    LevelData::platform.stateChanged = nullptr;
}

void TaskInspector::SetShown(bool shown)
{
    _shown = shown;
    // Only the child panel is switched off. The inspector's own object stays active, so Update
    // still sees the key that brings the panel back.
    if (Engine::GameObject* panel = _panel.Get())
        panel->SetActive(shown);
    if (shown)
        Refresh();
}

void TaskInspector::Update()
{
    if (Engine::Input::GetKeyDown(toggleKey))
        Toggle();
    if (_shown)
        Refresh();
}

// Tasks and values are read afresh, but the transitions come from _enabled as the last Refresh
// left it.
std::string TaskInspector::Summary() const
{
    const LevelData* level = LevelTask::GetData();
    std::string out = Word("kInspectorTitle");
    if (!level)
        return out + "\n" + Word("kInspectorNoLevel") + "\n";
    out += fmt::format("  {}  {:.1f} s\n\n{}\n", level->name, time().time(), Word("kInspectorTasks"));
    // Breadth first, so tasks come level by level and not beneath their parents; the indent tells
    // the depth.
    level->BreadthFirstTraversal(&level->rootTask, [&](const TaskData& t) { out += "  " + TaskLine(t) + "\n"; });

    out +=
        "\n" + Word("kInspectorCanFire") + "\n" + (_enabled.empty() ? "  " + Word("kInspectorNone") + "\n" : _enabled);

    out += "\n" + Word("kInspectorChanges") + "\n";
    if (_changes.empty())
        out += "  " + Word("kInspectorNone") + "\n";
    for (const Change& c : _changes)
        out += fmt::format("  {:6.1f} s  {}: {} -> {}  ({})\n", c.time, TaskName(c.change.path), c.change.from,
                           c.change.to, CauseText(c.change));

    out += "\n" + Word("kInspectorValues") + "\n";
    int listed = 0, values = 0;
    // Counts each value on an active object but writes only the first shownValues: with 15 values
    // and a limit of 12, twelve lines and "... +3" appear.
    auto visit = [&](Engine::GameObject& o)
    {
        if (!o.activeInHierarchy())
            return;
        for (const GameObjectValue* v : o.GetComponents<GameObjectValue>())
        {
            ++values;
            if (listed++ < shownValues)
                out += fmt::format("  {} ({}) {} = {}\n", v->variableName, GameObjectValue::TypeName(v->type), o.name(),
                                   ValueText(*v));
        }
    };
    const Engine::SceneManager& scenes = world().scenes();
    for (std::size_t i = 0; i < scenes.sceneCount(); ++i)
        scenes.GetSceneAt(i)->VisitObjects(visit);
    scenes.keptScene().VisitObjects(visit);
    if (values == 0)
        out += "  " + Word("kInspectorNone") + "\n";
    else if (values > shownValues)
        out += fmt::format("  ... +{}\n", values - shownValues);
    return out;
}

void TaskInspector::Refresh()
{
    LevelData* level = LevelTask::GetData();
    // Another level, or none, makes the cached transitions worthless even when no state change was
    // reported.
    if (level != _enabledFor)
        _enabledFor = level, _enabledStale = true;
    if (level && _enabledStale)
    {
        // Conditions depend on task states alone, so what can fire changes only with a state change.
        _enabled.clear();
        level->BreadthFirstTraversal(
            &level->rootTask,
            [&](const TaskData& t)
            {
                for (const TaskData::Transition& tr : level->GetNextTransitions(&t))
                {
                    // Event transitions are listed once their condition holds, without waiting for
                    // their trigger.
                    if (!level->ComputeStateCondition(&t, tr))
                        continue;
                    _enabled += fmt::format(
                        "  {}: {} -> {}  ({}{})\n", TaskName(LevelData::GetPath(&t)), t.currentStateID, tr.nextStateID,
                        Word(tr.triggerType == TaskData::Auto ? "kInspectorAutomatic" : "kInspectorTrigger"),
                        tr.condition.empty() ? "" : ": " + tr.condition);
                }
            });
        _enabledStale = false;
    }
    if (Engine::Text* text = _text.Get())
    {
        // Set at every refresh, so the font follows the language manager along with the words.
        text->SetFont(LocalizationManager::Instance().font);
        text->SetText(Summary());
    }
}

} // namespace Oskelle
