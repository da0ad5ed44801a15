/*
 * Connects the clip, controller and timeline readers to the resource loader.
 * RegisterAnimationAssetKinds pairs each type with its file suffix and a loader from ReaderOf,
 * which calls the type's own Load and turns a null result into a short error text.
 */
#include "engine/anim/AnimationAssets.h"

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/TimelineAsset.h"
#include "engine/assets/Assets.h"

namespace Engine
{

namespace
{
/// The asset readers report every problem themselves; the resource loader only needs to hear that it failed.
template <typename T> Assets::Loader<const T> ReaderOf(const char* what)
{
    // `what` is captured as a bare pointer, so the text must outlive the loader; the string
    // literals passed below do.
    return [what](const std::filesystem::path& file, std::string& error) -> std::shared_ptr<const T>
    {
        auto asset = T::Load(file);
        if (!asset)
            error = std::string("it is not ") + what + " (see the errors above)";
        return asset;
    };
}
} // namespace

void RegisterAnimationAssetKinds()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    Assets::RegisterKind<const AnimationClip>("animation clip", {".clip.json"},
                                              ReaderOf<AnimationClip>("an animation clip"));
    Assets::RegisterKind<const AnimatorController>("animator controller", {".controller.json"},
                                                   ReaderOf<AnimatorController>("an animator controller"));
    Assets::RegisterKind<const TimelineAsset>("timeline", {".timeline.json"}, ReaderOf<TimelineAsset>("a timeline"));
}

} // namespace Engine
