/*
 * Drives two separate effects. PeaksStart runs a routine that walks the parsed peak list, at most
 * one step per frame, and turns the clock into begin and end calls. Test and Trigger share a list
 * of hidden renderers and a cursor into it. The peaks are parsed once, by whichever of Start and
 * PeaksStart comes first, and stay empty when that fails.
 */
#include "triggers/ReadJsonFile.h"

#include "engine/core/Json.h"
#include "engine/core/JsonRecord.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/SpriteShapeRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/world/SceneManager.h"
#include "engine/world/World.h"

#include <algorithm>

namespace Oskelle
{

ENGINE_REGISTER_TYPE(ReadJsonFile);

void ReadJsonFile::Bind(Engine::TypeBuilder<ReadJsonFile>& t)
{
    using R = ReadJsonFile;
    Engine::Registry::Enum<eEdit>("ReadJsonFile::eEdit", {{"None", eEdit::None}, {"Replace", eEdit::Replace}});
    t.Field("edit", &R::edit)
        .Field("jsonFile", &R::jsonFile)
        .Field("offset", &R::offset)
        .Field("OnEntirePeakEventBegin", &R::OnEntirePeakEventBegin)
        .Field("OnPeakEventTriggerBegin", &R::OnPeakEventTriggerBegin)
        .Field("OnPeakEventTriggerEnd", &R::OnPeakEventTriggerEnd)
        .Field("OnEntirePeakEventEnd", &R::OnEntirePeakEventEnd)
        .Field("_elapsedTime", &R::_elapsedTime)
        .Field("_currentIndex", &R::_currentIndex)
        .Method("PeaksStart", &R::PeaksStart)
        .Method("Test", &R::Test)
        .Method("Trigger", &R::Trigger);
}

void ReadJsonFile::Start()
{
    Load();
}

void ReadJsonFile::Load()
{
    if (_loaded)
        return;
    // Set before the parse, so a broken file logs its error once and later runs don't try it
    // again.
    _loaded = true;
    if (!jsonFile)
    {
        Engine::Log::Error("JSON file reference is not set.");
        return;
    }
    const std::string source = jsonFile.path + ".json";
    std::optional<nlohmann::json> doc = Engine::Json::ParseOrLog(jsonFile->text, source);
    if (!doc)
        return;
    // Read into a local first, so a record that fails halfway leaves _peaksData empty rather than
    // partly filled.
    PeaksData data;
    std::string error;
    if (!Engine::JsonRecord::ReadOver(*doc, data, &error))
    {
        Engine::Log::Error("{}: not a peaks file: {}", source, error);
        return;
    }
    _peaksData = std::move(data);
}

void ReadJsonFile::PeaksStart()
{
    // A call list of a component created before this one may start a run before this component's own start.
    Load();
    StartRoutine(coPeaks());
}

// With peaks at 1.0 and 1.5 and no offset, begin fires in the first frame at or after 1.0, end
// then begin at 1.5, the last end one frame later, and the entire end one frame after that.
Engine::Routine ReadJsonFile::coPeaks()
{
    // A copy, so that the run's moments stay as they were when it started.
    const std::vector<float> peaks = _peaksData ? _peaksData->peaks : std::vector<float>{};
    const std::size_t n = peaks.size();
    std::size_t i = 0;
    const double start = time().fixedTime();
    OnEntirePeakEventBegin.Invoke(this);
    for (;;)
    {
        // i runs to n + 1 because the last peak's end takes a step of its own. An empty list fires
        // both outer lists without waiting, and never reaches peaks[n - 1] below.
        if (i >= n + 1 || n == 0)
        {
            OnEntirePeakEventEnd.Invoke(this);
            co_return;
        }
        const double t = time().fixedTime() - start;
        if (i < n)
        {
            // One peak per frame: peaks closer together than a frame are spread over the following
            // frames, not dropped.
            if (t >= double(peaks[i]) + offset)
            {
                if (i > 0)
                    OnPeakEventTriggerEnd.Invoke(this);
                OnPeakEventTriggerBegin.Invoke(this);
                ++i;
            }
        }
        else if (t >= double(peaks[n - 1]) + offset)
        {
            OnPeakEventTriggerEnd.Invoke(this);
            ++i;
        }
        co_await Engine::WaitForNextFrame{};
    }
}

void ReadJsonFile::Test()
{
    std::vector<Engine::RendererComponent*> found;
    Engine::SceneManager& scenes = world().scenes();
    auto collect = [&]<typename R>()
    {
        // Skips renderers that are already off, so a repeated call lists just those visible at
        // that moment and forgets the earlier ones.
        for (std::size_t s = 0; s < scenes.sceneCount(); ++s)
            scenes.GetSceneAt(s)->VisitObjects(
                [&](Engine::GameObject& object)
                {
                    for (R* r : object.GetComponents<R>())
                        if (r->isActiveAndEnabled())
                            found.push_back(r);
                });
    };
    collect.operator()<Engine::SpriteRenderer>();
    collect.operator()<Engine::SpriteShapeRenderer>();
    // Stable, so at equal z sprites stay ahead of sprite shapes, each in the order they were
    // visited.
    std::stable_sort(found.begin(), found.end(),
                     [](const Engine::RendererComponent* a, const Engine::RendererComponent* b)
                     { return a->transform().position().z > b->transform().position().z; });
    _renderers.clear();
    for (Engine::RendererComponent* r : found)
    {
        r->SetEnabled(false);
        _renderers.emplace_back(r);
    }
}

void ReadJsonFile::Trigger()
{
    if (_currentIndex >= 0 && std::size_t(_currentIndex) < _renderers.size())
    {
        // A renderer destroyed since Test still uses up its turn: the cursor moves on and nothing
        // appears for that call.
        if (Engine::RendererComponent* r = _renderers[std::size_t(_currentIndex)].Get())
            r->SetEnabled(true);
        ++_currentIndex;
        return;
    }
    Engine::Log::Info("All renderers have been shown.");
}

} // namespace Oskelle
