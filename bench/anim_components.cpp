// One frame of 200 animated characters as scene objects with Animator components, in a world, against the same
// state machines driven by hand and writing to the same objects through pointers found once. Each character plays
// a two-state controller (6 curves a state on its child "Body": position, rotation, scale and the sprite colour's
// alpha, a cross-fade of 0.2 s between the states every half second). The paired benchmark reports the ratio of
// the two: what the component layer costs (the world's update list, the checked handles and cached look-ups of
// the animated properties) over the least any player has to do.

#include "engine/anim/Animator.h"
#include "engine/anim/AssetReader.h"
#include "engine/core/Log.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/world/World.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <unordered_map>

namespace
{

constexpr int Characters = 200;
constexpr double Dt = 1.0 / 60.0;

std::shared_ptr<const Engine::AnimatorController> Controller()
{
    auto clip = [](float scale)
    {
        nlohmann::json curves = nlohmann::json::array();
        for (const char* p : {"position.x", "position.y", "rotation.z", "scale.x", "scale.y", "color.a"})
            curves.push_back(
                {{"path", "Body"}, {"property", p}, {"keys", {{0, 0}, {0.25, scale}, {0.5, -scale}, {1, 0}}}});
        return nlohmann::json{{"loop", true}, {"curves", curves}};
    };
    nlohmann::json c = {{"parameters", {{{"name", "Walk"}, {"type", "flag"}}}},
                        {"layers",
                         {{{"states",
                            {{{"name", "Idle"},
                              {"clip", clip(1)},
                              {"transitions", {{{"to", "Walk"}, {"conditions", {"Walk"}}, {"duration", 0.2}}}}},
                             {{"name", "Walk"},
                              {"clip", clip(2)},
                              {"transitions", {{{"to", "Idle"}, {"conditions", {"!Walk"}}, {"duration", 0.2}}}}}}}}}}};
    return Engine::AnimatorController::FromJson(c, Engine::AssetReader("Animator controller", "bench"));
}

/// Characters of one world: a root with a child "Body" that has a sprite renderer.
struct Cast
{
    Engine::World world{{.frameDelta = Dt}};
    Engine::Scene& scene = world.scenes().CreateScene("Bench");
    std::vector<Engine::GameObject*> roots;
    int frame = 0;

    Cast()
    {
        for (int i = 0; i < Characters; ++i)
        {
            Engine::GameObject& root = scene.CreateObject("Hero " + std::to_string(i));
            root.CreateChild("Body").AddComponent<Engine::SpriteRenderer>();
            roots.push_back(&root);
        }
    }
    bool Walk() { return (++frame / 30) % 2 == 1; }
};

/// Animator components, updated by the world's frame.
struct Components : Cast
{
    std::vector<Engine::Animator*> animators;

    explicit Components(const std::shared_ptr<const Engine::AnimatorController>& c)
    {
        for (Engine::GameObject* root : roots)
        {
            auto& a = root->AddComponent<Engine::Animator>();
            a.SetController(c);
            animators.push_back(&a);
        }
    }
    void Frame()
    {
        bool walk = Walk();
        for (auto* a : animators)
            a->SetBool("Walk", walk);
        world.Frame();
    }
};

/// Writes straight to the body's transform and renderer through pointers found when first asked.
class DirectTarget : public Engine::AnimationTarget
{
public:
    explicit DirectTarget(Engine::GameObject& root)
        : _body(root.Find("Body")->transform()), _renderer(*root.Find("Body")->GetComponent<Engine::SpriteRenderer>())
    {
    }
    void SetFloat(const Engine::PropertyBinding& b, float value) override
    {
        auto it = _index.find(&b);
        int which = it != _index.end() ? it->second : _index.emplace(&b, Which(b.property)).first->second;
        Engine::Vector3 v;
        switch (which)
        {
        case 0:
        case 1:
            v = _body.localPosition();
            (which == 0 ? v.x : v.y) = value;
            _body.SetLocalPosition(v);
            break;
        case 2:
            _body.SetLocalEulerAngles({0, 0, value});
            break;
        case 3:
        case 4:
            v = _body.localScale();
            (which == 3 ? v.x : v.y) = value;
            _body.SetLocalScale(v);
            break;
        default:
            _renderer.color.a = value;
        }
    }
    void SetSprite(const Engine::PropertyBinding&, std::string_view) override {}
    std::optional<float> GetFloat(const Engine::PropertyBinding&) const override { return 0.0f; }

private:
    static int Which(const std::string& p)
    {
        const char* names[] = {"position.x", "position.y", "rotation.z", "scale.x", "scale.y"};
        for (int i = 0; i < 5; ++i)
            if (p == names[i])
                return i;
        return 5;
    }
    Engine::Transform& _body;
    Engine::SpriteRenderer& _renderer;
    std::unordered_map<const Engine::PropertyBinding*, int> _index;
};

/// The same state machines stepped by hand, without components.
struct ByHand : Cast
{
    std::vector<Engine::AnimatorPlayer> animators{Characters};
    std::vector<DirectTarget> targets;

    explicit ByHand(const std::shared_ptr<const Engine::AnimatorController>& c)
    {
        for (int i = 0; i < Characters; ++i)
        {
            animators[i].SetController(c);
            targets.emplace_back(*roots[i]);
        }
    }
    void Frame()
    {
        bool walk = Walk();
        for (int i = 0; i < Characters; ++i)
        {
            animators[i].SetBool("Walk", walk);
            animators[i].Update(static_cast<float>(Dt), targets[i]);
        }
        world.Frame();
    }
};

void BM_Animators(benchmark::State& state)
{
    Engine::Log::SetConsole(false);
    Components cast(Controller());
    for (auto _ : state)
        cast.Frame();
}

void BM_AnimatorsRatio(benchmark::State& state)
{
    Engine::Log::SetConsole(false);
    auto controller = Controller();
    using Clock = std::chrono::steady_clock;
    Clock::duration components{}, byHand{};
    {
        Components cast(controller);
        ByHand hand(controller);
        for (auto _ : state)
        {
            auto t0 = Clock::now();
            cast.Frame();
            auto t1 = Clock::now();
            hand.Frame();
            auto t2 = Clock::now();
            components += t1 - t0;
            byHand += t2 - t1;
        }
    }
    auto us = [&](Clock::duration d)
    { return std::chrono::duration<double, std::micro>(d).count() / double(state.iterations()); };
    state.counters["components_frame_us"] = us(components);
    state.counters["by_hand_frame_us"] = us(byHand);
    state.counters["ratio"] = us(components) / us(byHand);
}

} // namespace

BENCHMARK(BM_Animators)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AnimatorsRatio)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
