#pragma once

#include "engine/reflect/AssetRef.h"
#include "engine/reflect/CallList.h"
#include "engine/reflect/Ref.h"
#include "engine/scene/Component.h"
#include "engine/world/SceneFile.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Engine
{
class GameObject;
class TextMesh;
} // namespace Engine

namespace Oskelle
{

/// The letter-catching game of one scene: each sentence of a stage is laid out as a row of letters under
/// `target`, and each falling letter that reaches the row is compared with the row's next letter, which turns
/// green on a match and red otherwise. A finished row brings the stage's next sentence, a finished stage the
/// next stage; after the last stage the music of the SoundEventTrigger beside it stops and OnGameOver fires.
/// The scene's spawners and contact triggers hand the falling letters to it through call lists.
class Start_PlayGame : public Engine::Component
{
public:
    struct TriggerEvent : Engine::CallList<Start_PlayGame>
    {
    };

    /// One letter: an object with a TextMesh (on it or below it).
    Engine::AssetRef<Engine::ObjectTemplate> characterTemplate;
    /// Parent of the row of letters.
    Engine::Ref<Engine::GameObject> target;
    /// Not used by the game.
    Engine::Ref<Engine::TextMesh> tmScore;
    /// Misses and matches of the current stage.
    std::int32_t red = 0;
    std::int32_t green = 0;
    /// Fired once, when the last row of the last stage is done.
    TriggerEvent OnGameOver;
    /// Not used by the game.
    Engine::Ref<Engine::GameObject> btnContinue;
    Engine::Ref<Engine::GameObject> btnGameOver;
    std::vector<Engine::Ref<Engine::GameObject>> fingerList;
    /// One entry a stage: its sentences separated by ",", or a key of the text table whose text is that.
    std::vector<std::string> textList;

    static void Bind(Engine::TypeBuilder<Start_PlayGame>& t);

    void Start() override;

    /// Starts the current stage (the argument is not used).
    void PlayLevel(std::int32_t level);
    /// Gives a new falling letter the next letter to catch.
    void OnNewCharacterCreate(Engine::GameObject* character);
    /// Gives a new falling letter a random letter (a decoy).
    void OnRandomCharacterCreate(Engine::GameObject* character);
    /// A falling letter reached the row.
    void OnCharacterCollide(Engine::GameObject* character);
    /// Destroys a falling letter that left the play area.
    void OnDestoryCollide(Engine::GameObject* collider);

    std::int32_t currentLevelId() const { return _currentLevelId; }
    std::int32_t currentSentenceId() const { return _currentSentenceId; }
    /// The letters of the row, in order.
    const std::vector<Engine::Ref<Engine::GameObject>>& targetCharacters() const { return _targetCharacterList; }
    /// Whether the last row of the last stage is done.
    bool IsGameOver() const { return _gameOver; }

private:
    void LayOutRow();
    /// The next sentence, the next stage, or the end of the game.
    void NextRow();
    bool HasLetter() const;
    bool RowHasLetterLeft() const;
    void AdvanceCharId();

    std::vector<std::string> _sentenceArray;
    std::u32string _charArray;
    /// The decoys: the apostrophe, a to z, A to Z.
    std::u32string _charArrayAll = U"'abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::vector<Engine::Ref<Engine::GameObject>> _targetCharacterList;
    std::int32_t _currentLevelId = 0;
    std::int32_t _currentSentenceId = 0;
    std::int32_t _currentCharId = 0;
    std::int32_t _currentTargetCharacterId = 0;
    bool _gameOver = false;
};

} // namespace Oskelle
