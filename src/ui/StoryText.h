#pragma once

#include "base/PausableBehaviour.h"
#include "engine/reflect/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/world/Routine.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Oskelle
{

class ListEventTrigger;

/// What conversations and dialogues share: texts chosen by id from a list of keys, shown one sentence at a time
/// in a text widget over a backdrop, typed character by character (grapheme clusters) and advanced by taps.
///
/// Each sentence is laid out once, whole, and its characters revealed in their final places
/// (Engine::Text::visibleCharacters), so a partly typed line never re-wraps. Typing counts one fixed physics
/// step of real time per frame, so it runs on while a freeze stops game time. Texts are read from the language
/// manager when they begin: a text already showing keeps its language when the language changes.
///
/// Markup read by both: a text starting with "@" shows the key it names instead (every "@" at either end
/// removed, one level only); a text starting with "//" shows nothing and ends at once.
class StoryText : public PausableBehaviour
{
public:
    /// The keys of the texts; ShowText picks one by id.
    std::vector<std::string> KeyArray;
    /// A key already shown once is not shown again until the component is enabled again.
    bool oneShot = false;
    /// Keys follow the order in which distinct ids first arrive instead of the ids themselves.
    bool dynamicSequence = false;
    /// Where the sentences appear; the level interface's centred text when unset.
    Engine::Ref<Engine::Text> uiText;
    /// Shown while a text shows; the level interface's backdrop when unset.
    Engine::Ref<Engine::Image> uiBackground;
    /// Its entry at the current id fires 0.1 s of real time after a text ends.
    Engine::Ref<ListEventTrigger> OnEndList;

    static void Bind(Engine::TypeBuilder<StoryText>& t);

    /// Starts showing the key chosen by `id`, when the preference "Conversation" is "yes" and the component is
    /// enabled on an active object.
    void ShowText(int id);
    /// Sets the current id, only while the component is enabled on an active object.
    void SetCurrentId(int i);
    /// Under the same condition: ShowText(current id), then the current id grows by one.
    void ShowTextAndIncreaseIndex();
    void ShowTextAndIncreaseIndex(int i);

    int currentId() const { return _currentId; }
    bool isShowing() const { return _isShowing; }
    bool isAnimating() const { return _isAnimating; }
    /// The key of the text shown last (before "@" replacement).
    const std::string& currentTextKey() const { return _currentTextKey; }
    /// Whether the last ShowText found its key already shown.
    bool hasShown() const { return _hasShown; }
    /// The sentences of the text (a conversation) or of the item (a dialogue) being shown.
    const std::vector<std::string>& sentences() const { return _textArray; }
    /// The index of the next sentence to type.
    int sentenceId() const { return _sentenceId; }
    /// Real seconds each character of `sentence` takes to type, before the "DialogueSpeed" factor.
    virtual double CharacterTime(std::string_view sentence) const = 0;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

protected:
    /// The text was read and replaced by its "@" key; split it and type the first sentence.
    virtual void BeginText(const std::string& text) = 0;
    /// A tap while the text shows.
    virtual void OnTap() = 0;
    /// The class-level flag that acts as one tap.
    virtual bool& SkipFlag() const = 0;
    /// Called when a text begins and when it ends (after the text is emptied, before the backdrop hides).
    virtual void OnTextBegins() {}
    virtual void OnTextEnds() {}
    /// 0.1 s of real time after the text ended, after the end list's entry fired.
    virtual void OnEnded() {}
    /// Before a sentence is typed (its index in sentences()).
    virtual void OnSentenceStarts(int /*index*/) {}
    /// What typing shows of a sentence, with the marks it fires taken out: each mark is a position in the
    /// shown text's characters (before that character appears) and a digit.
    struct Mark
    {
        std::size_t at = 0;
        int digit = 0;
    };
    virtual std::string ShownPart(const std::string& sentence, std::vector<Mark>& marks) const;
    /// A mark was reached while typing.
    virtual void OnMark(int /*digit*/) {}

    /// Types sentences()[sentenceId()] and moves the index on.
    void TypeNextSentence();
    /// Ends the text: showing cleared, the text emptied, and 0.1 s of real time later the backdrop hidden and
    /// the end list's entry at the current id fired.
    void EndText();
    /// Asks the typing to show the whole sentence at once.
    void FinishTyping() { _skipAnimation = true; }
    void ClearFinishRequest() { _skipAnimation = false; }
    void SetSentences(std::vector<std::string> sentences);
    /// The text widget and backdrop in use (the interface's when unset); null when there is none.
    Engine::Text* TextWidget() const;
    Engine::Image* Backdrop() const;
    /// Logs one warning about a fault of the shown key's text.
    void WarnText(std::string_view what) const;
    /// Splits at every occurrence of any of the separators (UTF-8 texts); empty parts are kept.
    static std::vector<std::string> Split(std::string_view text, std::initializer_list<std::string_view> separators);

private:
    Engine::Routine coTypeSentence(std::string sentence);
    void SetText(std::string_view text, int visible);
    bool Live() const;
    bool TapThisFrame() const;

    int _currentId = 0;
    std::vector<int> _visitedList;
    bool _hasShown = false;
    std::vector<std::string> _textArray;
    int _sentenceId = 0;
    bool _isShowing = false;
    bool _isAnimating = false;
    bool _skipAnimation = false;
    std::string _currentTextKey;
    /// The frame the text began in: its own tap (the one that started it) does not count.
    std::int64_t _beganFrame = -1;
    /// The text's object was hidden and is shown by this component while its text shows.
    bool _shownTextObject = false;
    Engine::RoutineRef _typing;
};

} // namespace Oskelle
