/*
 * Cuts a dialogue text into items and moves through them tap by tap. BeginText fills _itemArray,
 * ShowItem notifies the speaker and hands the item's sentences to StoryText for typing, and OnTap
 * decides what comes next: finish the sentence, type another, go to the next item or end. _itemId
 * ties these together, since Speaker looks up whoever owns the current item, so it must change
 * only between SpeakEnd and the next SpeakBegin.
 */
#include "ui/Dialogue.h"

#include "engine/text/Graphemes.h"
#include "ui/DialogueSpeaker.h"

namespace Oskelle
{

ENGINE_REGISTER_TYPE(Dialogue);

bool Dialogue::_skipForTest = false;

namespace
{

/// Seconds per character.
constexpr double TypingStep = 0.01;

} // namespace

void Dialogue::Bind(Engine::TypeBuilder<Dialogue>& t)
{
    t.Base<StoryText>().Field("speakerList", &Dialogue::speakerList).Method("SkipForTest", &Dialogue::SkipForTest);
}

void Dialogue::OnEnable()
{
    StoryText::OnEnable();
    _itemArray.clear();
}

double Dialogue::CharacterTime(std::string_view) const
{
    return TypingStep;
}

void Dialogue::BeginText(const std::string& text)
{
    _itemArray.clear();
    for (const std::string& item : Split(text, {"$", "¥"}))
    {
        std::vector<std::string> parts = Split(item, {":", "："});
        if (parts.size() < 2)
        {
            WarnText("an item without a speaker and colon is shown as narration: " + item);
            // The empty speaker name keeps ShowItem from warning a second time about a missing
            // speaker.
            _itemArray.push_back({.speaker = "", .content = item});
            continue;
        }
        _itemArray.push_back({.speaker = std::move(parts[0]), .content = std::move(parts[1])});
    }
    _itemId = 0;
    ShowItem(0);
}

DialogueSpeaker* Dialogue::Speaker() const
{
    // _itemId equals the item count once the last item has been left, and the array is empty after
    // OnEnable.
    if (_itemId < 0 || _itemId >= static_cast<int>(_itemArray.size()))
        return nullptr;
    const std::string& name = _itemArray[_itemId].speaker;
    for (const auto& ref : speakerList)
        if (DialogueSpeaker* speaker = ref.Get(); speaker && speaker->speakerName == name)
            return speaker;
    return nullptr;
}

void Dialogue::ShowItem(int i)
{
    if (i < 0 || i >= static_cast<int>(_itemArray.size()))
        return;
    // Set before Speaker() is called, which reads it.
    _itemId = i;
    const Item& item = _itemArray[i];
    if (DialogueSpeaker* speaker = Speaker())
        speaker->SpeakBegin();
    else if (!item.speaker.empty())
        WarnText("no DialogueSpeaker is named \"" + item.speaker + "\"; its calls are skipped");
    SetSentences(Split(item.content, {"|", "｜"}));
    TypeNextSentence();
}

void Dialogue::OnTap()
{
    if (isAnimating())
    {
        FinishTyping();
        return;
    }
    ClearFinishRequest();
    if (sentenceId() < static_cast<int>(sentences().size()))
    {
        TypeNextSentence();
        return;
    }
    if (_itemId < static_cast<int>(_itemArray.size()))
    {
        // Must come before the increment, or the next item's speaker would be told that it ended.
        if (DialogueSpeaker* speaker = Speaker())
            speaker->SpeakEnd();
        ++_itemId;
        ShowItem(_itemId); // past the last item this shows nothing, and the next tap ends the dialogue
        return;
    }
    EndText();
}

std::string Dialogue::ShownPart(const std::string& sentence, std::vector<Mark>& marks) const
{
    marks.clear();
    std::string shown;
    shown.reserve(sentence.size());
    // Going byte by byte is sound in UTF-8, where "&" and digits never occur inside a longer
    // character.
    for (std::size_t i = 0; i < sentence.size(); ++i)
    {
        if (sentence[i] == '&')
        {
            if (i + 1 < sentence.size() && sentence[i + 1] >= '0' && sentence[i + 1] <= '9')
            {
                // The position counts graphemes of the shown text, not bytes: "Hi&2!" shows "Hi!"
                // with digit 2 marked at 2.
                marks.push_back({.at = Engine::Graphemes::Count(shown), .digit = sentence[i + 1] - '0'});
                ++i;
                continue;
            }
            WarnText(i + 1 < sentence.size() ? "an \"&\" not followed by a digit is shown as written: " + sentence
                                             : "an \"&\" at the end of a sentence is shown as written: " + sentence);
        }
        shown += sentence[i];
    }
    return shown;
}

void Dialogue::OnMark(int digit)
{
    if (DialogueSpeaker* speaker = Speaker())
        speaker->Trigger(digit);
}

} // namespace Oskelle
