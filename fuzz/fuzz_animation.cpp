// Animation assets: the text is read as an animation clip, an animator controller and a timeline.
#include "FuzzSupport.h"

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/AssetReader.h"
#include "engine/anim/TimelineAsset.h"
#include "engine/core/Json.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Fuzz::Start();
    auto json = Engine::Json::Parse(Fuzz::Text(data, size));
    // The readers below take parsed JSON, so text that does not parse, or whose top level is an
    // array or a number, ends here.
    if (!json || !json->is_object())
        return 0;
    const auto folder = Fuzz::WorkFolder();
    // All three readers get the same object whatever kind it describes. Their results are dropped:
    // a refusal is fine, and only a crash or a sanitizer report counts.
    Engine::AnimationClip::FromJson(*json, Engine::AssetReader("Animation clip", "fuzz.clip.json", folder), "fuzz");
    Engine::AnimatorController::FromJson(*json, Engine::AssetReader("Animator controller", "fuzz.controller.json", folder),
                                         "fuzz");
    Engine::TimelineAsset::FromJson(*json, Engine::AssetReader("Timeline", "fuzz.timeline.json", folder), "fuzz");
    return 0;
}
