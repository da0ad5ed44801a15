#pragma once

#include "base/PausableBehaviour.h"
#include "engine/reflect/Ref.h"
#include "engine/scene/GameObject.h"

#include <string>

namespace Engine
{
class Text;
}

namespace Oskelle
{

/// What the chapter and game-over screens share: the title, the continue, share and leaderboard buttons, the
/// share effect (a white flash that fades over 2 s, then a snapshot and the native share call) and going home.
class ResultScreen : public PausableBehaviour
{
public:
    /// The chapter title; its text goes into the share text.
    Engine::Ref<Engine::Text> tTitle;
    /// The continue button; carries a ListEventTrigger whose entry 0 a rewarded "kRewardNewLevel" fires.
    Engine::Ref<Engine::GameObject> btnContinue;
    Engine::Ref<Engine::GameObject> btnShare, btnLeaderboard;
    /// The white flash of the share effect (an object with an Image).
    Engine::Ref<Engine::GameObject> snapshotEffect;
    /// Shown when sharing starts.
    Engine::Ref<Engine::GameObject> snapshotShow;
    /// Holds the SnapshotSprite that takes the shared picture.
    Engine::Ref<Engine::GameObject> snapshotTake;

    static void Bind(Engine::TypeBuilder<ResultScreen>& t);

    /// With the native feature "ads", the interstitial advert of type 2; then "HomeScene".
    void GotoHome();
    /// Starts the share effect; each press starts another.
    void ShareClicked();
    void ShowLeaderboardClicked();
    /// A use-coin answer (placement ";" result): a rewarded "kRewardNewLevel" fires entry 0 of the continue
    /// button's ListEventTrigger.
    void onNativeUseCoinDidClose(const std::string& code);
    void onNativeUseCoinDidClose(const std::string& placementId, bool reward);

    bool hasTakeSnapshot() const { return _hasTakeSnapshot; }
    /// The share text: the game's title ("kGameTitle" of the text table), the chapter's title, the snapshot's
    /// path and the publisher's web address (the "PublisherWebAddress" text of the data asset "EntryData"),
    /// joined by "|".
    std::string ShareText() const;

protected:
    /// The start both screens make: the banner with "ads" when the game-over video is not ready, then the share
    /// and leaderboard buttons by their native features.
    void ShowBannerAndShareButtons();

private:
    Engine::Routine coShare();

    bool _hasTakeSnapshot = false;
};

} // namespace Oskelle
