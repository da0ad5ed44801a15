/*
 * Holds what the result screens share: banner and button setup, the way home, sharing a picture
 * and the answer to a spent coin. A derived screen calls ShowBannerAndShareButtons when it starts.
 * Sharing runs as a routine over many frames: it shows the flash, fades it, takes the snapshot and
 * only then hands the share text to the native layer. A coin answer arrives as text, is parsed
 * and, when it rewards a new level, fires the continue button's list.
 */
#include "game/ResultScreen.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "native/NativeCodes.h"
#include "native/NativeLayer.h"
#include "services/Accessibility.h"
#include "services/GlobalObject.h"
#include "services/Helper.h"
#include "triggers/ListEventTrigger.h"
#include "ui/SnapshotSprite.h"

#include <algorithm>

namespace Oskelle
{

ENGINE_REGISTER_TYPE(ResultScreen);

namespace
{
/// The first field of every share text: the game's title in the player's language.
constexpr const char* ProductTitleKey = "kGameTitle";
/// Seconds the share flash takes to fade.
constexpr double FlashDuration = 2;

SnapshotSprite* SnapshotOf(const Engine::Ref<Engine::GameObject>& holder)
{
    // An unassigned holder and a holder without the component both give null, so callers need a
    // single test.
    Engine::GameObject* o = holder.Get();
    return o ? o->GetComponent<SnapshotSprite>() : nullptr;
}
} // namespace

void ResultScreen::Bind(Engine::TypeBuilder<ResultScreen>& t)
{
    using R = ResultScreen;
    t.Base<PausableBehaviour>()
        .Field("tTitle", &R::tTitle)
        .Field("btnContinue", &R::btnContinue)
        .Field("btnShare", &R::btnShare)
        .Field("btnLeaderboard", &R::btnLeaderboard)
        .Field("snapshotEffect", &R::snapshotEffect)
        .Field("snapshotShow", &R::snapshotShow)
        .Field("snapshotTake", &R::snapshotTake)
        .Method("GotoHome", &R::GotoHome)
        .Method("ShareClicked", &R::ShareClicked)
        .Method("ShowLeaderboardClicked", &R::ShowLeaderboardClicked)
        .Method<std::string>("onNativeUseCoinDidClose", &R::onNativeUseCoinDidClose);
}

void ResultScreen::ShowBannerAndShareButtons()
{
    GlobalObject* services = GlobalObject::Instance();
    if (!services)
        return;
    // The banner is shown only with ads switched on and no game-over video ready.
    if (services->nIsFeatrueEnable(NativeFeature::Ads) && !services->nIsPlacementReady(NativePlacement::GameOverVideo))
        services->nShowMyBanner();
    const bool share = services->nIsFeatrueEnable(NativeFeature::Share);
    const bool leaderboard = services->nIsFeatrueEnable(NativeFeature::Leaderboard);
    if (Engine::GameObject* button = btnShare.Get())
        button->SetActive(share);
    if (Engine::GameObject* button = btnLeaderboard.Get())
        button->SetActive(leaderboard);
    // With one of the two, the share button takes the middle of the two places (also when it is the hidden one).
    if (share != leaderboard && btnShare && btnLeaderboard)
    {
        // Interface buttons are placed by their layouts (which may not have run yet when the screen starts), so
        // two buttons on the same anchors meet half-way between their anchored positions.
        auto* shareLayout = btnShare->GetComponent<Engine::RectTransform>();
        auto* boardLayout = btnLeaderboard->GetComponent<Engine::RectTransform>();
        Engine::Transform& s = btnShare->transform();
        // For example, anchored x positions of -100 and 300 put the share button at 100. If either
        // button lacks a layout, the midpoint is taken from their transform positions instead.
        if (shareLayout && boardLayout)
            shareLayout->SetAnchoredPosition((shareLayout->anchoredPosition + boardLayout->anchoredPosition) * 0.5f);
        else
            s.SetPosition((s.position() + btnLeaderboard->transform().position()) * 0.5f);
    }
}

void ResultScreen::GotoHome()
{
    GlobalObject* services = GlobalObject::Instance();
    if (!services)
        return;
    if (services->nIsFeatrueEnable(NativeFeature::Ads))
        services->nShowInterstitial(2);
    services->LoadScene("HomeScene");
}

void ResultScreen::ShareClicked()
{
    // A disabled or inactive screen starts no routine, so the click is dropped.
    if (isActiveAndEnabled())
        StartRoutine(coShare());
}

void ResultScreen::ShowLeaderboardClicked()
{
    if (GlobalObject* services = GlobalObject::Instance())
        services->nShowLeaderboard();
}

// A missing service, title or snapshot leaves its field empty instead of stopping the share; only
// the missing web address is logged.
std::string ResultScreen::ShareText() const
{
    std::string address;
    if (GlobalObject* services = GlobalObject::Instance())
        if (auto entry = services->GetEntryData())
            address = entry->GetString("PublisherWebAddress");
    if (address.empty())
        Engine::Log::Warning("The share text has no publisher's web address: \"PublisherWebAddress\" of EntryData "
                             "is empty");
    const Engine::Text* title = tTitle.Get();
    const SnapshotSprite* snapshot = SnapshotOf(snapshotTake);
    return SharedContent{Helper::L(ProductTitleKey), title ? title->text : std::string(),
                         snapshot ? snapshot->GetSnapshotFilePath() : std::string(), address}
        .Code();
}

Engine::Routine ResultScreen::coShare()
{
    if (Engine::GameObject* flash = snapshotEffect.Get())
        flash->SetActive(true);
    if (Engine::GameObject* shown = snapshotShow.Get())
        shown->SetActive(true);
    // A reader who asked for reduced flashes sees a quarter of the white.
    const float strength = Accessibility::FlashFactor();
    // The image is looked up again on each call, because the flash object may disappear between
    // frames. Colour and alpha are scaled alike: at a strength of 0.25, v = 0.5 gives 0.125 in all
    // four channels.
    auto paint = [this, strength](float v)
    {
        Engine::GameObject* flash = snapshotEffect.Get();
        if (Engine::Image* image = flash ? flash->GetComponent<Engine::Image>() : nullptr)
            image->color = Engine::Color{v * strength, v * strength, v * strength, v * strength};
    };
    paint(1);
    double elapsed = 0;
    // With a step of 0.02 and time scale 1 the fade takes about 100 frames, so its real length
    // depends on the frame rate. At time scale 0 nothing is added, and the routine waits at its
    // present brightness until time runs again. The tolerance keeps rounding in the sum from
    // costing an extra frame.
    while (elapsed < FlashDuration - timeTolerance)
    {
        const float f = static_cast<float>(std::clamp(elapsed / FlashDuration, 0.0, 1.0));
        // Brightness falls in a straight line: at 0.5 of the 2 seconds f is 0.25 and the flash is
        // painted at 0.75.
        paint(1 - f);
        // One fixed physics step of scaled time a frame, whatever the frame's length.
        elapsed += time().fixedDeltaTime() * time().timeScale();
        co_await Engine::WaitForNextFrame{};
    }
    // Taken after the fade, when the flash has all but vanished, and before ShareText below, which
    // reads the snapshot's file path. Without a snapshot component the share still goes on, after
    // a warning.
    if (SnapshotSprite* snapshot = SnapshotOf(snapshotTake))
        snapshot->TakeSnapshot(0);
    else
        Engine::Log::Warning("{} on \"{}\": no SnapshotSprite to take the shared picture", type()->name,
                             gameObject().Path());
    if (Engine::GameObject* flash = snapshotEffect.Get())
        flash->SetActive(false);
    _hasTakeSnapshot = true;
    if (GlobalObject* services = GlobalObject::Instance())
        services->nShareContent(ShareText());
}

void ResultScreen::onNativeUseCoinDidClose(const std::string& code)
{
    // Only this text form is bound for the native layer; it unpacks the answer and leaves the
    // decision to the overload below.
    const CoinAnswer answer = CoinAnswer::Parse(code);
    onNativeUseCoinDidClose(answer.placementId, answer.IsRewarded());
}

void ResultScreen::onNativeUseCoinDidClose(const std::string& placementId, bool reward)
{
    // Answers for other placements, and answers without a reward, end here without a trace.
    if (placementId != NativePlacement::RewardNewLevel || !reward)
        return;
    Engine::GameObject* button = btnContinue.Get();
    // List 0 of the button's trigger is fired from code, so what the reward leads to is set up on
    // the button and not here. A missing button and a missing trigger both end in the warning.
    if (ListEventTrigger* list = button ? button->GetComponent<ListEventTrigger>() : nullptr)
        list->Trigger(0);
    else
        Engine::Log::Warning("{} on \"{}\": the continue button has no ListEventTrigger", type()->name,
                             gameObject().Path());
}

} // namespace Oskelle
