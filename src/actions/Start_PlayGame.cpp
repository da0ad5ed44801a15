/*
 * Runs a game in which falling letters are matched against rows of text. PlayLevel splits a stage
 * into sentences, LayOutRow builds the row for one of them, and OnCharacterCollide consumes it
 * letter by letter until NextRow moves on to the next sentence, stage or the end. Two cursors into
 * _charArray tie this together: _currentCharId is the letter to hand out,
 * _currentTargetCharacterId the place where the next catch is compared. Each catch brings the
 * first into line with the second.
 */
#include "actions/Start_PlayGame.h"

#include "base/PausableBehaviour.h"
#include "engine/core/Log.h"
#include "engine/math/Random.h"
#include "engine/render/TextMesh.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/text/Utf8.h"
#include "engine/world/World.h"
#include "services/LocalizationManager.h"
#include "triggers/SoundEventTrigger.h"

namespace Oskelle
{

ENGINE_REGISTER_TYPE(Start_PlayGame);

void Start_PlayGame::Bind(Engine::TypeBuilder<Start_PlayGame>& t)
{
    using S = Start_PlayGame;
    t.Field("characterTemplate", &S::characterTemplate)
        .Field("target", &S::target)
        .Field("tmScore", &S::tmScore)
        .Field("_sentenceArray", &S::_sentenceArray)
        .Field("_targetCharacterList", &S::_targetCharacterList)
        .Field("_currentLevelId", &S::_currentLevelId)
        .Field("_currentSentenceId", &S::_currentSentenceId)
        .Field("_currentCharId", &S::_currentCharId)
        .Field("_currentTargetCharacterId", &S::_currentTargetCharacterId)
        .Field("red", &S::red)
        .Field("green", &S::green)
        .Field("OnGameOver", &S::OnGameOver)
        .Field("btnContinue", &S::btnContinue)
        .Field("btnGameOver", &S::btnGameOver)
        .Field("fingerList", &S::fingerList)
        .Field("textList", &S::textList)
        .Method<int>("PlayLevel", &S::PlayLevel)
        .Method<Engine::GameObject*>("OnNewCharacterCreate", &S::OnNewCharacterCreate)
        .Method<Engine::GameObject*>("OnRandomCharacterCreate", &S::OnRandomCharacterCreate)
        .Method<Engine::GameObject*>("OnCharacterCollide", &S::OnCharacterCollide)
        .Method<Engine::GameObject*>("OnDestoryCollide", &S::OnDestoryCollide);
}

namespace
{

Engine::TextMesh* TextOf(Engine::GameObject* letter)
{
    // A null object gives null, so callers test only the result.
    return letter ? letter->GetComponentInChildren<Engine::TextMesh>(true) : nullptr;
}

void SetLetter(Engine::GameObject* letter, char32_t c)
{
    if (Engine::TextMesh* text = TextOf(letter))
    {
        std::string s;
        Engine::Utf8::Append(s, c);
        text->SetText(s);
    }
}

// The result has at least one part, even for an empty text, so a stage has a sentence 0 to lay
// out. Spaces and empty parts are kept: "a, b," gives "a", " b" and "".
std::vector<std::string> SplitAtCommas(const std::string& text)
{
    std::vector<std::string> parts;
    std::size_t from = 0;
    for (std::size_t at = text.find(','); at != std::string::npos; at = text.find(',', from))
    {
        parts.push_back(text.substr(from, at - from));
        from = at + 1;
    }
    parts.push_back(text.substr(from));
    return parts;
}

} // namespace

void Start_PlayGame::Start()
{
    PlayLevel(0);
}

void Start_PlayGame::PlayLevel(std::int32_t)
{
    // The stage comes from _currentLevelId, which NextRow raises before it calls here. When there
    // is no such stage, for instance with an empty textList, the game counts as over but
    // OnGameOver does not fire.
    if (_currentLevelId < 0 || std::size_t(_currentLevelId) >= textList.size())
    {
        Engine::Log::Warning("{}: Start_PlayGame has no stage {}", Path(), _currentLevelId);
        _gameOver = true;
        return;
    }
    red = 0;
    green = 0;
    _currentSentenceId = 0;
    // A stage given as a key of the text table plays that key's text in the current language.
    _sentenceArray = SplitAtCommas(
        LocalizationManager::Instance().GetLocalText(textList[std::size_t(_currentLevelId)]));
    LayOutRow();
}

// Needs _currentSentenceId to be a valid index into _sentenceArray; PlayLevel sets it to 0 and
// NextRow checks before raising it.
void Start_PlayGame::LayOutRow()
{
    Engine::GameObject* parent = target.Get();
    if (parent)
        PausableBehaviour::RemoveAllChildren(parent);
    _charArray = Engine::Utf8::Decode(_sentenceArray[std::size_t(_currentSentenceId)]);
    _targetCharacterList.clear();
    // Without a target or template the text is still held in _charArray, so play goes on, but each
    // catch counts as a miss because there is no row letter to compare with.
    if (parent && characterTemplate)
    {
        const Engine::Vector3 at = parent->transform().position();
        for (std::size_t i = 0; i < _charArray.size(); ++i)
        {
            Engine::GameObject* letter =
                world().Instantiate(*characterTemplate.asset, Engine::Vector3{0, 0, 0}, Engine::Quaternion::Identity());
            if (!letter)
                continue;
            // Spaces get an object as well, which keeps the indexes of _targetCharacterList in
            // step with _charArray for OnCharacterCollide.
            SetLetter(letter, _charArray[i]);
            letter->SetParent(parent);
            // x is a world position counted from 0, so the shift that earlier rows left on the
            // parent does not carry over into this row.
            letter->transform().SetPosition({0.5f * float(i), at.y, at.z});
            _targetCharacterList.emplace_back(letter);
        }
        const Engine::Vector3 p = parent->transform().position();
        // Moves the parent, and the letters with it, left by a quarter unit per character. Four
        // letters placed at 0, 0.5, 1 and 1.5 end up at -1, -0.5, 0 and 0.5.
        parent->transform().SetPosition({p.x - 0.5f * 0.5f * float(_charArray.size()), p.y, p.z});
    }
    else
        Engine::Log::Warning("{}: Start_PlayGame needs a target and a character template", Path());
    _currentCharId = 0;
    _currentTargetCharacterId = 0;
    // A sentence without a letter (empty, or only spaces) has nothing to catch.
    if (!HasLetter())
        NextRow();
}

bool Start_PlayGame::HasLetter() const
{
    return _charArray.find_first_not_of(U' ') != std::u32string::npos;
}

bool Start_PlayGame::RowHasLetterLeft() const
{
    const std::size_t from = std::size_t(_currentTargetCharacterId);
    // Trailing spaces do not hold up a row: in "ab " the cursor is 2 after the b, only a space
    // remains, and the row is finished.
    return from < _charArray.size() && _charArray.find_first_not_of(U' ', from) != std::u32string::npos;
}

void Start_PlayGame::AdvanceCharId()
{
    if (!_charArray.empty())
        _currentCharId = std::int32_t((std::size_t(_currentCharId) + 1) % _charArray.size());
}

// LayOutRow calls back into this for a blank sentence, so several can be skipped in one go. The
// chain ends because the sentence index rises within a stage and the stage index never falls.
void Start_PlayGame::NextRow()
{
    if (std::size_t(_currentSentenceId) + 1 < _sentenceArray.size())
    {
        ++_currentSentenceId;
        LayOutRow();
        return;
    }
    if (std::size_t(_currentLevelId) + 1 < textList.size())
    {
        ++_currentLevelId;
        PlayLevel(_currentLevelId);
        return;
    }
    // Set before the calls below, so that they already find IsGameOver true.
    _gameOver = true;
    if (SoundEventTrigger* music = GetComponent<SoundEventTrigger>())
        music->Stop();
    OnGameOver.Invoke(this);
}

void Start_PlayGame::OnNewCharacterCreate(Engine::GameObject* character)
{
    if (!HasLetter())
    {
        OnRandomCharacterCreate(character);
        return;
    }
    // After a catch the cursor may stand one past the end. Once the last row "ab" is done it is 2,
    // and 2 % 2 brings it back to 0 before it is used as an index.
    _currentCharId = std::int32_t(std::size_t(_currentCharId) % _charArray.size());
    // HasLetter was true above, so this search around the row does end at a letter. The cursor
    // then stays there: letters created before the next catch all get the same one.
    while (_charArray[std::size_t(_currentCharId)] == U' ')
        AdvanceCharId();
    SetLetter(character, _charArray[std::size_t(_currentCharId)]);
}

void Start_PlayGame::OnRandomCharacterCreate(Engine::GameObject* character)
{
    SetLetter(character, _charArrayAll[std::size_t(Engine::Random::Range(0, int(_charArrayAll.size())))]);
}

// Each catch uses up one row letter, whether it matches or not. In "a b", after the a, the cursor
// is at 1; the loop passes the space, compares with the b at 2 and leaves the cursor at 3.
void Start_PlayGame::OnCharacterCollide(Engine::GameObject* character)
{
    // A letter already marked for destruction can touch the row again, and without this test it
    // would use up a second row letter.
    if (!character || character->IsDestroyPending())
        return;
    if (_gameOver)
    {
        Engine::Destroy(character);
        return;
    }
    // The next row letter that is not a space; spaces are passed over.
    Engine::GameObject* letter = nullptr;
    bool found = false;
    while (std::size_t(_currentTargetCharacterId) < _charArray.size())
    {
        const std::size_t i = std::size_t(_currentTargetCharacterId++);
        if (_charArray[i] == U' ')
            continue;
        letter = i < _targetCharacterList.size() ? _targetCharacterList[i].Get() : nullptr;
        found = true;
        break;
    }
    if (found)
    {
        Engine::TextMesh* mine = TextOf(character);
        Engine::TextMesh* theirs = TextOf(letter);
        // A missing text on either side counts as a miss.
        const bool match = mine && theirs && mine->GetText() == theirs->GetText();
        if (theirs)
            theirs->SetColor(match ? Engine::Color{0, 1, 0, 1} : Engine::Color{1, 0, 0, 1});
        // The conditional yields the counter itself, so exactly one of the two goes up.
        ++(match ? green : red);
        // The next letter handed out is the row's next one, also after a miss that passed over a space.
        _currentCharId = _currentTargetCharacterId;
    }
    Engine::Destroy(character);
    if (RowHasLetterLeft())
        return;
    NextRow();
}

// Neither cursor nor counter changes, so a letter that gets away is not a miss and is handed out
// again.
void Start_PlayGame::OnDestoryCollide(Engine::GameObject* collider)
{
    Engine::Destroy(collider);
}

} // namespace Oskelle
