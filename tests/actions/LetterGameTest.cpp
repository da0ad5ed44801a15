#include "actions/Start_PlayGame.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/TextMesh.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/world/World.h"
#include "services/GlobalObject.h"
#include "services/LocalizationManager.h"
#include "support/SceneTestSupport.h"

#include <gmock/gmock.h>

using namespace Oskelle;
using Testing::Calls;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace
{

/// The scene Letters (see its file) with the game's sound on SDL's dummy driver, one frame in: the first row, "ab".
class LetterGameTest : public Testing::SceneTest
{
protected:
    LetterGameTest() : SceneTest("actions", true)
    {
        Load("Letters");
        Frames(1);
    }
    Start_PlayGame& Game() { return *Object("Game")->GetComponent<Start_PlayGame>(); }
    static std::string TextOf(Engine::GameObject* o) { return o->GetComponent<Engine::TextMesh>()->GetText(); }
    /// The row as its letters, each followed by "+" (green), "-" (red) or nothing (not hit yet).
    std::string Row()
    {
        std::string row;
        for (const Engine::Ref<Engine::GameObject>& letter : Game().targetCharacters())
        {
            row += TextOf(letter.Get());
            const Engine::Color c = letter->GetComponent<Engine::TextMesh>()->GetColor();
            row += c == Engine::Color{0, 1, 0, 1} ? "+" : (c == Engine::Color{1, 0, 0, 1} ? "-" : "");
        }
        return row;
    }
    /// A new falling letter given the next letter to catch (or a decoy), as the spawners' calls do.
    Engine::GameObject* Falling(bool decoy = false)
    {
        Engine::GameObject* letter = world.Instantiate(*Game().characterTemplate.asset, Engine::Vector3{0, 4, 0},
                                                       Engine::Quaternion::Identity());
        decoy ? Game().OnRandomCharacterCreate(letter) : Game().OnNewCharacterCreate(letter);
        return letter;
    }
    /// A falling letter reaches the row; the frame ends, so destroyed letters are gone.
    void Hit(Engine::GameObject* letter)
    {
        Game().OnCharacterCollide(letter);
        Frames(1);
    }
};

// Two matching letters colour the row green, count 2 and bring the stage's next sentence; the row is centred by
// moving its parent left a quarter of the letter count each time, with the letters half a unit apart.
TEST_F(LetterGameTest, MatchesColourTheRowGreenAndTheNextSentenceFollows)
{
    EXPECT_EQ(Row(), "ab");
    EXPECT_EQ(Object("Row")->transform().position().x, -0.5f);
    EXPECT_EQ(Game().targetCharacters()[1]->transform().position(), Engine::Vector3(0, -2, 0));
    Engine::GameObject* a = Falling();
    EXPECT_EQ(TextOf(a), "a");
    EXPECT_EQ(TextOf(Falling()), "a") << "the letter to catch moves on with hits, not with new letters";
    Game().OnCharacterCollide(a);
    EXPECT_EQ(Row(), "a+b");
    EXPECT_TRUE(a->IsDestroyPending());
    Frames(1);
    Engine::GameObject* b = Falling();
    EXPECT_EQ(TextOf(b), "b");
    Hit(b);
    EXPECT_EQ(Game().green, 2);
    EXPECT_EQ(Game().red, 0);
    EXPECT_EQ(Game().currentSentenceId(), 1);
    EXPECT_EQ(Row(), "cd");
    EXPECT_EQ(Object("Row")->childCount(), 2u) << "the old row is gone";
    EXPECT_EQ(Object("Row")->transform().position().x, -1.0f);
}

// In "a b" the falling letters skip the space, and so does the hit that follows the a: it is compared with the b. A
// decoy counts as a miss unless it happens to be the row's next letter. The counts start again with the stage.
TEST_F(LetterGameTest, SpacesArePassedOverAndDecoysCountAsMisses)
{
    Hit(Falling());
    Hit(Falling());
    ASSERT_EQ(Row(), "cd");
    Engine::GameObject* decoy = Falling(true);
    EXPECT_EQ(TextOf(decoy).size(), 1u);
    EXPECT_NE(std::string("'abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ").find(TextOf(decoy)),
              std::string::npos);
    decoy->GetComponent<Engine::TextMesh>()->SetText("Z");
    Hit(decoy);
    EXPECT_EQ(Row(), "c-d");
    Engine::GameObject* lucky = Falling(true);
    lucky->GetComponent<Engine::TextMesh>()->SetText("d");
    Hit(lucky);
    EXPECT_EQ(Game().currentLevelId(), 1);
    EXPECT_EQ(Game().red, 0) << "cleared with the new stage";
    EXPECT_EQ(Game().green, 0);

    EXPECT_EQ(Row(), "a b");
    const std::vector<Engine::Ref<Engine::GameObject>> row = Game().targetCharacters();
    Hit(Falling());
    Engine::GameObject* next = Falling();
    EXPECT_EQ(TextOf(next), "b");
    Game().OnCharacterCollide(next);
    EXPECT_EQ(row[2]->GetComponent<Engine::TextMesh>()->GetColor(), (Engine::Color{0, 1, 0, 1}));
    EXPECT_EQ(Game().currentLevelId(), 2) << "a sentence of spaces has nothing to catch and is passed over at once";
    EXPECT_EQ(Row(), "x ");
}

// The last sentence ends in a space: its last letter ends the game at once instead of waiting for a hit that finds no
// row letter. The music stops and OnGameOver fires once; later letters are only taken away, and no row follows.
TEST_F(LetterGameTest, TheLastLetterOfTheLastStageEndsTheGameEvenBeforeATrailingSpace)
{
    for (int i = 0; i < 6; ++i)
        Hit(Falling());
    ASSERT_EQ(Game().currentLevelId(), 2);
    ASSERT_EQ(Row(), "x ");
    Calls().clear();
    Engine::GameObject* x = Falling();
    EXPECT_EQ(TextOf(x), "x");
    Hit(x);
    EXPECT_TRUE(Game().IsGameOver());
    EXPECT_EQ(Row(), "x+ ");
    EXPECT_THAT(Calls(), ElementsAre("log:Say game over"));
    if (Engine::Audio::IsOpen())
    {
        EXPECT_FALSE(GlobalObject::Instance()->audioBGM()->IsPlaying());
    }

    Engine::GameObject* late = Falling();
    Game().OnCharacterCollide(late);
    EXPECT_TRUE(late->IsDestroyPending());
    Frames(1);
    Hit(Falling(true));
    EXPECT_THAT(Calls(), ElementsAre("log:Say game over")) << "once";
    EXPECT_EQ(Row(), "x+ ");
    EXPECT_EQ(Game().green, 1);
    EXPECT_EQ(Game().red, 0);
}

// A stage named by a key of the text table is played in the current language's text; an entry that is no key is
// played as written. A decoy that spoils the letter after a space leaves the falling letters in step with the row.
TEST_F(LetterGameTest, AStageGivenAsATextKeyPlaysItsTextAndADecoyKeepsTheLettersInStep)
{
    LocalizationManager manager;
    manager.textDict["kMagicWords"] = "a bcd";
    LocalizationManager::SetInstance(&manager);
    Game().textList = {"kMagicWords", "kNoSuchKey"};
    Game().PlayLevel(0);
    LocalizationManager::SetInstance(nullptr);
    EXPECT_EQ(Row(), "a bcd");
    Hit(Falling());
    Engine::GameObject* decoy = Falling(true);
    decoy->GetComponent<Engine::TextMesh>()->SetText("Z");
    Hit(decoy);
    Engine::GameObject* c = Falling();
    EXPECT_EQ(TextOf(c), "c");
    Hit(c);
    EXPECT_EQ(Row(), "a+ b-c+d");
    Hit(Falling());
    EXPECT_EQ(Game().currentLevelId(), 1);
    EXPECT_EQ(Row(), "kNoSuchKey");
}

} // namespace
