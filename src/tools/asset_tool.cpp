// The designer's asset tool: animation frames and slices of pictures as PNG files, for review and for content
// scripts.
//
//   asset_tool frames CLIP OUTDIR [--scale S] [--assets DIR]
//                                   draws every frame of an animation clip file with the engine's renderer,
//                                   headless: frame i shows the clip at i / frameRate seconds, for round(length
//                                   x frameRate) frames (at least one). The frames share one picture size, the
//                                   box around everything the clip shows, one sprite pixel a picture pixel (S
//                                   times as many with --scale), transparent around the drawing. Written as
//                                   OUTDIR/<clip name>_<i>.png.
//   asset_tool slice TEXTURE OUTDIR (--grid COLUMNSxROWS | --cell WIDTHxHEIGHT)
//                                   cuts a picture into a grid of cells, from the top-left cell along each row
//                                   and then down, written as OUTDIR/<picture name>_<i>.png; pixels beyond the
//                                   last whole cell are left out.
//   asset_tool sprites OUTDIR SPRITE... [--assets DIR]
//                                   writes each sprite's rectangle of its picture (as its sprite definition,
//                                   "<path>.sprite.json", sets it) as OUTDIR/<sprite name>.png. SPRITE is a
//                                   resource path ("Sprites/Intro/Child") or a picture file under the
//                                   resources folder.
//
// Sprites are found in the resources folder of DIR (the game's assets by default). Exit status: 0 when every
// picture was written, 1 for a wrong call, 2 when an input is missing or cannot be read as what it should be,
// 3 when a picture cannot be written.
#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationPose.h"
#include "engine/anim/ObjectAnimationTarget.h"
#include "engine/assets/Assets.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/media/Media.h"
#include "engine/render/Camera.h"
#include "engine/render/Picture.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RenderSubsystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/world/World.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace
{

namespace fs = std::filesystem;
using Engine::Picture;

constexpr int WrongCall = 1;
constexpr int BadInput = 2;
constexpr int CannotWrite = 3;

int Usage()
{
    std::fputs("usage: asset_tool frames CLIP OUTDIR [--scale S] [--assets DIR]\n"
               "       asset_tool slice TEXTURE OUTDIR (--grid COLUMNSxROWS | --cell WIDTHxHEIGHT)\n"
               "       asset_tool sprites OUTDIR SPRITE... [--assets DIR]\n",
               stderr);
    return WrongCall;
}

template <typename... Args> void Fail(fmt::format_string<Args...> format, Args&&... args)
{
    std::fputs(("asset_tool: " + fmt::format(format, std::forward<Args>(args)...) + "\n").c_str(), stderr);
}

/// Writes a picture; the earlier version the file writer keeps aside is not wanted for pictures made again at
/// any time.
bool Write(const Picture& picture, const fs::path& file)
{
    if (!picture.Save(file, Engine::PictureFormat::Png))
    {
        Fail("cannot write {}", file.string());
        return false;
    }
    std::error_code ec;
    fs::remove(Engine::Files::PreviousVersion(file), ec);
    std::printf("%s %dx%d\n", file.string().c_str(), picture.width, picture.height);
    return true;
}

bool MakeFolder(const fs::path& folder)
{
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec || !fs::is_directory(folder))
    {
        Fail("cannot make the folder {}", folder.string());
        return false;
    }
    return true;
}

/// The part of `source` at x, y (from the top-left corner) of that size.
Picture Cut(const Picture& source, int x, int y, int width, int height)
{
    Picture cell(width, height);
    for (int row = 0; row < height; ++row)
        std::copy_n(source.Pixel(x, y + row), size_t(width) * 4, cell.Pixel(0, row));
    return cell;
}

/// The drawing with its transparency, from the same frame drawn over black and over white: a pixel's coverage
/// is how little the background shows through, its colour what it adds over black divided by that coverage.
Picture Unmix(const Picture& overBlack, const Picture& overWhite)
{
    Picture out(overBlack.width, overBlack.height);
    for (size_t i = 0; i + 3 < out.pixels.size(); i += 4)
    {
        int shows = 0;
        for (int c = 0; c < 3; ++c)
            shows += int(overWhite.pixels[i + c]) - int(overBlack.pixels[i + c]);
        const int alpha = std::clamp(255 - (shows + 1) / 3, 0, 255);
        out.pixels[i + 3] = std::uint8_t(alpha);
        for (int c = 0; c < 3 && alpha > 0; ++c)
            out.pixels[i + c] =
                std::uint8_t(std::clamp((int(overBlack.pixels[i + c]) * 255 + alpha / 2) / alpha, 0, 255));
    }
    return out;
}

struct FramesOptions
{
    float scale = 1;
};

int ExportFrames(const fs::path& clipFile, const fs::path& outFolder, const FramesOptions& options)
{
    std::error_code ec;
    if (!fs::is_regular_file(clipFile, ec))
    {
        Fail("no clip file {}", clipFile.string());
        return BadInput;
    }
    std::shared_ptr<const Engine::AnimationClip> clip;
    {
        Engine::LogCapture capture;
        clip = Engine::AnimationClip::Load(clipFile);
        for (const Engine::LogCapture::Entry& e : capture.Entries())
            Fail("{}", e.text);
        if (!clip)
        {
            Fail("{} is not an animation clip", clipFile.string());
            return BadInput;
        }
    }
    if (clip->sprites.empty())
    {
        Fail("the clip {} shows no sprite frames", clipFile.string());
        return BadInput;
    }
    const float rate = clip->frameRate > 0 ? clip->frameRate : 60;
    const int frames = std::max(1, int(std::lround(clip->length * rate)));

    Engine::World world{{.frameDelta = 1.0 / 60.0}};
    Engine::Scene& scene = world.scenes().CreateScene("Frames");
    Engine::MediaSubsystems media =
        Engine::InstallMediaSubsystems(world, {.headless = true, .width = 16, .height = 16, .audio = false});
    Engine::GameObject& root = scene.CreateObject(clip->name);
    // One drawing at each path a sprite sequence names, made along the path.
    std::vector<Engine::Ref<Engine::SpriteRenderer>> drawings;
    for (const Engine::AnimationClip::SpriteTrack& track : clip->sprites)
    {
        Engine::GameObject* at = &root;
        std::string_view rest = track.binding.path;
        while (!rest.empty())
        {
            const size_t slash = rest.find('/');
            const std::string name(rest.substr(0, slash));
            rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
            Engine::GameObject* child = nullptr;
            for (std::size_t i = 0; i < at->childCount() && !child; ++i)
                if (at->GetChild(i)->name() == name)
                    child = at->GetChild(i);
            at = child ? child : &at->CreateChild(name);
        }
        if (!at->GetComponent<Engine::SpriteRenderer>())
            drawings.emplace_back(&at->AddComponent<Engine::SpriteRenderer>());
    }
    Engine::PropertyBindingTable table;
    const Engine::PropertyBindingTable::ClipMap map = table.Map(*clip);
    Engine::ObjectAnimationTarget target(Engine::Ref<Engine::GameObject>(&root), "asset_tool");
    Engine::AnimationPose pose;
    auto show = [&](int frame)
    {
        pose.Reset(table.size());
        pose.AddClip(*clip, map, clip->LocalTime(double(frame) / rate), 1);
        pose.Write(table, target);
    };

    // The box around everything any frame shows, and the sprites' pixels per unit.
    float left = INFINITY, bottom = INFINITY, right = -INFINITY, top = -INFINITY, pixelsPerUnit = 0;
    for (int frame = 0; frame < frames; ++frame)
    {
        show(frame);
        for (const auto& ref : drawings)
        {
            const Engine::SpriteRenderer* drawing = ref.Get();
            const Engine::Sprite* sprite = drawing ? drawing->sprite.asset.get() : nullptr;
            if (!sprite || !drawing->gameObject().activeInHierarchy())
                continue;
            if (pixelsPerUnit == 0)
                pixelsPerUnit = sprite->PixelsPerUnit();
            const Engine::Rect local = sprite->LocalBounds();
            const Engine::Vector3 scale = drawing->transform().lossyScale();
            const Engine::Vector3 at = drawing->transform().position();
            const float x0 = at.x + local.x * scale.x, x1 = at.x + local.xMax() * scale.x;
            const float y0 = at.y + local.y * scale.y, y1 = at.y + local.yMax() * scale.y;
            left = std::min({left, x0, x1});
            right = std::max({right, x0, x1});
            bottom = std::min({bottom, y0, y1});
            top = std::max({top, y0, y1});
        }
    }
    if (pixelsPerUnit <= 0 || right <= left || top <= bottom)
    {
        Fail("no frame of the clip {} shows a sprite that can be loaded", clipFile.string());
        return BadInput;
    }
    const float pixels = pixelsPerUnit * options.scale;
    const int width = std::max(1, int(std::lround((right - left) * pixels)));
    const int height = std::max(1, int(std::lround((top - bottom) * pixels)));
    media.render->SetResolution(width, height, false);
    Engine::GameObject& eye = scene.CreateObject("Camera");
    eye.transform().SetPosition({(left + right) / 2, (bottom + top) / 2, -10});
    auto& camera = eye.AddComponent<Engine::Camera>();
    camera.orthographicSize = float(height) / pixels / 2;

    if (!MakeFolder(outFolder))
        return CannotWrite;
    auto draw = [&](Engine::Color background) -> std::optional<Picture>
    {
        camera.backgroundColor = background;
        world.RunFrames(1);
        return media.render->CaptureScreen();
    };
    for (int frame = 0; frame < frames; ++frame)
    {
        show(frame);
        std::optional<Picture> overBlack = draw({0, 0, 0, 1});
        show(frame);
        std::optional<Picture> overWhite = draw({1, 1, 1, 1});
        if (!overBlack || !overWhite)
        {
            Fail("the renderer's picture of frame {} cannot be read", frame);
            return CannotWrite;
        }
        if (!Write(Unmix(*overBlack, *overWhite), outFolder / fmt::format("{}_{}.png", clip->name, frame)))
            return CannotWrite;
    }
    return 0;
}

std::optional<Picture> ReadPicture(const fs::path& file)
{
    auto bytes = Engine::Files::ReadBytes(file);
    if (!bytes)
    {
        Fail("cannot read the picture {}", file.string());
        return std::nullopt;
    }
    std::string error;
    auto picture = Picture::Decode(*bytes, file.string(), &error);
    if (!picture)
        Fail("{} is not a picture: {}", file.string(), error);
    return picture;
}

int SliceGrid(const fs::path& textureFile, const fs::path& outFolder, std::optional<Engine::PixelSize> grid,
              std::optional<Engine::PixelSize> cell)
{
    std::optional<Picture> picture = ReadPicture(textureFile);
    if (!picture)
        return BadInput;
    const int cellWidth = grid ? picture->width / grid->width : cell->width;
    const int cellHeight = grid ? picture->height / grid->height : cell->height;
    if (cellWidth < 1 || cellHeight < 1 || cellWidth > picture->width || cellHeight > picture->height)
    {
        Fail("a {} x {} picture has no cells of {} x {} pixels", picture->width, picture->height, cellWidth,
             cellHeight);
        return WrongCall;
    }
    const int columns = picture->width / cellWidth, rows = picture->height / cellHeight;
    if (!MakeFolder(outFolder))
        return CannotWrite;
    const std::string stem = textureFile.stem().string();
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column)
            if (!Write(Cut(*picture, column * cellWidth, row * cellHeight, cellWidth, cellHeight),
                       outFolder / fmt::format("{}_{}.png", stem, row * columns + column)))
                return CannotWrite;
    return 0;
}

/// A resource path for a sprite named by its path or by its picture file under the resources folder.
std::optional<std::string> SpritePath(std::string_view named)
{
    const fs::path given(named);
    std::error_code ec;
    if (!fs::is_regular_file(given, ec))
        return std::string(named);
    const fs::path inside =
        fs::weakly_canonical(given, ec).lexically_relative(fs::weakly_canonical(Engine::Assets::ResourcesFolder(), ec));
    if (inside.empty() || *inside.begin() == "..")
    {
        Fail("{} is not under the resources folder {}", given.string(), Engine::Assets::ResourcesFolder().string());
        return std::nullopt;
    }
    return (inside.parent_path() / inside.stem()).generic_string();
}

int SliceSprites(const fs::path& outFolder, const std::vector<std::string>& sprites)
{
    Engine::RegisterRenderAssetKinds();
    if (!MakeFolder(outFolder))
        return CannotWrite;
    int status = 0;
    for (const std::string& named : sprites)
    {
        std::optional<std::string> path = SpritePath(named);
        if (!path)
        {
            status = BadInput;
            continue;
        }
        std::string error;
        std::shared_ptr<const Engine::Sprite> sprite = Engine::Assets::Load<Engine::Sprite>(*path, &error);
        const Picture* source = sprite ? sprite->SourceImage().get() : nullptr;
        if (!source)
        {
            Fail("no sprite \"{}\": {}", *path, sprite ? "it shows no picture" : error);
            status = BadInput;
            continue;
        }
        const Engine::Rect r = sprite->TextureRect();
        // Sprite rectangles are measured from the picture's lower-left corner, picture rows from the top.
        const int x = int(r.x), width = int(r.width), height = int(r.height);
        const int y = source->height - int(r.y) - height;
        if (!Write(Cut(*source, x, y, width, height), outFolder / (sprite->Name() + ".png")))
            return CannotWrite;
    }
    return status;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4)
        return Usage();
    const std::string_view command = argv[1];
    std::vector<std::string> words;
    std::optional<Engine::PixelSize> grid, cell;
    FramesOptions frames;
    for (int i = 2; i < argc; ++i)
    {
        const std::string_view word = argv[i];
        if (!word.starts_with("--"))
        {
            words.emplace_back(word);
            continue;
        }
        if (i + 1 >= argc)
            return Usage();
        const std::string_view value = argv[++i];
        if (word == "--assets")
            Engine::Assets::SetFolder(std::string(value));
        else if (word == "--grid" && command == "slice")
            grid = Engine::PixelSize::FromText(value);
        else if (word == "--cell" && command == "slice")
            cell = Engine::PixelSize::FromText(value);
        else if (word == "--scale" && command == "frames")
        {
            auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), frames.scale);
            if (error != std::errc() || end != value.data() + value.size() || !(frames.scale > 0) || frames.scale > 16)
                return Usage();
        }
        else
            return Usage();
        if ((word == "--grid" && !grid) || (word == "--cell" && !cell))
            return Usage();
    }
    if (command == "frames" && words.size() == 2)
        return ExportFrames(words[0], words[1], frames);
    if (command == "slice" && words.size() == 2 && (grid.has_value() != cell.has_value()))
        return SliceGrid(words[0], words[1], grid, cell);
    if (command == "sprites" && words.size() >= 2)
        return SliceSprites(words[0], {words.begin() + 1, words.end()});
    return Usage();
}
