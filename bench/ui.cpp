// A screen canvas of 400 buttons, each an image with a text label, drawn by a headless world's frame (layout,
// the mouse moving over the buttons with its enter and leave events, drawing the canvas over a cleared screen)
// against the same quads put into a draw list by hand and drawn by the same renderer. The goal is a ratio of
// at most 1.3: what laying out and taking the pointer add to drawing should stay small. BM_InterfaceRatio
// reports it from both run alternately.

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/media/Media.h"
#include "engine/render/CameraView.h"
#include "engine/render/Picture.h"
#include "engine/render/RenderSubsystem.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UICanvas.h"
#include "engine/ui/UISubsystem.h"
#include "engine/world/World.h"

#include "PairedRatio.h"

#include <benchmark/benchmark.h>

#include <fmt/format.h>

#include <string>

using namespace Engine;

namespace
{

constexpr int Width = 1280, Height = 720, Columns = 20, Rows = 20, ButtonCount = Columns * Rows;
constexpr float ButtonWidth = 60, ButtonHeight = 32;

struct Setup
{
    World world{{.frameDelta = 1.0 / 60}};
    RenderSubsystem* render = nullptr;
    std::vector<Text*> labels;
    std::vector<Rect> places; ///< screen rectangles of the buttons
    std::shared_ptr<const Picture> white = std::make_shared<const Picture>(1, 1, 0xffffffffu);
    DrawList list;
    int frame = 0;

    Setup()
    {
        Log::SetConsole(false);
        render =
            InstallMediaSubsystems(world, {.headless = true, .width = Width, .height = Height, .audio = false}).render;
        InstallUISubsystem(world);
        Scene& scene = world.scenes().CreateScene("Bench");
        GameObject& root = scene.CreateObject("Canvas");
        root.AddComponent<UICanvas>().scaleMode = CanvasScaleMode::ConstantPixelSize;
        for (int i = 0; i < ButtonCount; ++i)
        {
            const float x = float(i % Columns) * (ButtonWidth + 4) + 2, y = float(i / Columns) * (ButtonHeight + 4) + 2;
            GameObject& button = root.CreateChild("Button");
            auto& r = button.AddComponent<RectTransform>();
            r.anchorMin = r.anchorMax = r.pivot = {0, 0};
            r.anchoredPosition = {x, y};
            r.sizeDelta = {ButtonWidth, ButtonHeight};
            button.AddComponent<Image>().color = {0.85f, 0.79f, 0.64f, 1};
            button.AddComponent<Button>();
            GameObject& label = button.CreateChild("Label");
            auto& l = label.AddComponent<RectTransform>();
            l.anchorMin = {0, 0};
            l.anchorMax = {1, 1};
            l.sizeDelta = {0, 0};
            auto& text = label.AddComponent<Text>();
            text.text = fmt::format("B{}", i);
            text.alignment = TextAnchor::MiddleCenter;
            labels.push_back(&text);
            places.push_back({x, y, ButtonWidth, ButtonHeight});
        }
        world.Frame(); // text pictures and textures made
    }

    /// The mouse over another button every frame.
    void MoveMouse()
    {
        const Rect& r = places[std::size_t(++frame * 7 % ButtonCount)];
        Input::InjectMouseMove(r.center());
    }

    void DrawWorld()
    {
        MoveMouse();
        world.Frame();
    }

    void DrawByHand()
    {
        Renderer& renderer = render->renderer();
        renderer.Backend().SetTarget(nullptr);
        renderer.Backend().Clear(Color::Black());
        list.Clear();
        const Texture* plain = renderer.TextureOf(white, TextureFilter::Point, "white");
        const Sprite unit(std::shared_ptr<Texture>(), {0, 0, 1, 1}, {0, 0}, 1);
        for (std::size_t i = 0; i < places.size(); ++i)
        {
            const Rect& r = places[i];
            list.AddSprite(unit, *plain, {r.width, 0, 0, r.height, r.x, r.y}, {.color = {0.85f, 0.79f, 0.64f, 1}});
            // The label's picture as the text widget made it, centred on the button.
            const auto& picture = labels[i]->picture();
            if (const Texture* text = picture ? renderer.TextureOf(picture, TextureFilter::Linear, "text") : nullptr)
                list.AddTexture(*text, Affine2::Translation(r.center()), {}, {0.5f, 0.5f}, 1);
        }
        CameraView pixels;
        pixels.position = {Width / 2.0f, Height / 2.0f, -10};
        pixels.orthographicSize = Height / 2.0f;
        pixels.clear = false;
        renderer.Render(list, pixels);
        renderer.Present();
    }
};

Setup& Shared()
{
    static Setup setup;
    return setup;
}

void BM_InterfaceWorldFrame(benchmark::State& state)
{
    Setup& s = Shared();
    for (auto _ : state)
        s.DrawWorld();
    state.SetItemsProcessed(state.iterations() * ButtonCount);
}
BENCHMARK(BM_InterfaceWorldFrame)->Unit(benchmark::kMillisecond);

void BM_InterfaceDrawListByHand(benchmark::State& state)
{
    Setup& s = Shared();
    for (auto _ : state)
        s.DrawByHand();
    state.SetItemsProcessed(state.iterations() * ButtonCount);
}
BENCHMARK(BM_InterfaceDrawListByHand)->Unit(benchmark::kMillisecond);

void BM_InterfaceRatio(benchmark::State& state)
{
    Setup& s = Shared();
    PairedRatio(state, "world", [&] { s.DrawWorld(); }, "by_hand", [&] { s.DrawByHand(); });
}
BENCHMARK(BM_InterfaceRatio)->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace
