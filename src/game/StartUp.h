#pragma once

#include "base/PausableBehaviour.h"
#include "engine/reflect/Ref.h"

namespace Oskelle
{

/// The start-up screen (the scene "StartUp"): the splash of the current language, the privacy policy on a first
/// launch, the native services started once it is agreed, then the home screen 2 seconds of scaled time later
/// (after the start-up interstitial when adverts are on and this is not a first launch).
class StartUp : public PausableBehaviour
{
public:
    /// Splash content per language; the current language's is activated.
    Engine::Ref<Engine::GameObject> simpleChinese, traditionChinese, english;
    /// Shown only in Simplified Chinese.
    Engine::Ref<Engine::GameObject> warning;

    /// The policy was agreed (the native answer, or at once after the first launch): starts the native services
    /// and, 2 seconds later, goes home. Later calls change nothing.
    void onNativePolicyDidAgree();
    /// Loads "HomeScene" in the background, straight through the scene manager, so freezes stay as they are.
    void GotoHome();

    void Start() override;
    void OnDestroy() override;

    static void Bind(Engine::TypeBuilder<StartUp>& t);

private:
    bool _agreed = false;
};

} // namespace Oskelle
