/*
 * Shows texts picked by id and types their sentences character by character. ShowText chooses a
 * key, puts up the backdrop and the text widget, looks the text up and hands it to BeginText;
 * SetSentences and TypeNextSentence feed coTypeSentence one sentence at a time. Update turns a tap
 * or a skip request into OnTap. EndText clears the line and leaves hiding the backdrop and firing
 * the end list to a delayed call. _isShowing ties these together: taps count only while it is set,
 * and the delayed call reads it to see whether a new text has begun.
 */
#include "ui/StoryText.h"

#include "engine/core/Log.h"
#include "engine/core/PrefsStore.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/world/World.h"
#include "services/Helper.h"
#include "triggers/ListEventTrigger.h"
#include "ui/Canvas.h"

#include <algorithm>
#include <charconv>

namespace Oskelle
{

ENGINE_REGISTER_TYPE(StoryText);

namespace
{

/// Real seconds a text's ending waits before its backdrop hides and its end list fires.
constexpr float EndDelay = 0.1f;

/// The typing-speed factor of the accessibility preference "DialogueSpeed" (decimal text); 1 when absent or not
/// a positive number.
double TypingSpeed()
{
    const std::string stored = Engine::PrefsStore::GetString("DialogueSpeed");
    double factor = 1;
    const auto [end, error] = std::from_chars(stored.data(), stored.data() + stored.size(), factor);
    // The whole text must be a number: "1.5" gives 1.5, while "1.5x" stops early and gives 1. The
    // negated comparison also rejects NaN.
    if (stored.empty() || error != std::errc() || end != stored.data() + stored.size() || !(factor > 0))
        return 1;
    return factor;
}

} // namespace

void StoryText::Bind(Engine::TypeBuilder<StoryText>& t)
{
    t.Base<PausableBehaviour>()
        .Field("KeyArray", &StoryText::KeyArray)
        .Field("oneShot", &StoryText::oneShot)
        .Field("dynamicSequence", &StoryText::dynamicSequence)
        .Field("uiText", &StoryText::uiText)
        .Field("uiBackground", &StoryText::uiBackground)
        .Field("OnEndList", &StoryText::OnEndList)
        .Method<int>("ShowText", &StoryText::ShowText)
        .Method<int>("SetCurrentId", &StoryText::SetCurrentId)
        .Method("ShowTextAndIncreaseIndex", &StoryText::ShowTextAndIncreaseIndex)
        .Method<int>("ShowTextAndIncreaseIndex", &StoryText::ShowTextAndIncreaseIndex);
}

bool StoryText::Live() const
{
    return isActiveAndEnabled();
}

void StoryText::ShowText(int id)
{
    if (Engine::PrefsStore::GetString("Conversation") != "yes" || !Live())
        return;
    _currentId = id;
    _hasShown = false;

    // Without dynamicSequence the id itself is the index into KeyArray. With it, the index is the
    // order in which ids were first asked for: 7, 3, 7 give 0, 1, 0 while oneShot is off. Each id
    // enters _visitedList once, so its position holds until OnEnable clears the list.
    int keyIndex = id;
    auto visited = std::find(_visitedList.begin(), _visitedList.end(), id);
    if (!dynamicSequence)
    {
        if (visited != _visitedList.end() && oneShot)
            _hasShown = true;
        else if (visited == _visitedList.end())
            _visitedList.push_back(id);
    }
    else
    {
        if (visited == _visitedList.end())
            visited = _visitedList.insert(_visitedList.end(), id);
        else if (oneShot)
            _hasShown = true;
        keyIndex = static_cast<int>(visited - _visitedList.begin());
    }
    if (_hasShown)
        return;
    if (keyIndex < 0 || keyIndex >= static_cast<int>(KeyArray.size()))
    {
        Engine::Log::Warning("{} on \"{}\": no key at index {} (it has {})", type()->name,
                             Helper::GetFullPath(&gameObject()), keyIndex, KeyArray.size());
        return;
    }

    // The text begins.
    if (Engine::Image* backdrop = Backdrop())
        backdrop->gameObject().SetActive(true);
    if (Engine::Text* text = TextWidget())
    {
        if (!text->gameObject().activeSelf())
        {
            text->gameObject().SetActive(true);
            // Remembered so that the ending switches off only a text object that was switched on
            // here.
            _shownTextObject = true;
        }
        if (!uiText.Get())
            text->color.a = 1; // the interface's line is kept see-through while it shows nothing
    }
    // The old typing must stop before the line is cleared, or it would write its sentence back. A
    // stopped routine does not reach its own reset, so the flags are reset here.
    StopRoutine(_typing);
    _isAnimating = false;
    _skipAnimation = false;
    const bool wasShowing = _isShowing;
    _isShowing = true;
    _beganFrame = time().frameCount();
    SetText("", -1);
    // A text that replaces a running one had no OnTextEnds before it, so OnTextBegins is skipped
    // and the two hooks stay paired.
    if (!wasShowing)
        OnTextBegins();

    _currentTextKey = KeyArray[keyIndex];
    std::string text = Helper::L(_currentTextKey);
    // A leading @ makes the text the key of another: "@intro@" shows the text of "intro". This is
    // followed once, not repeatedly.
    if (text.starts_with('@'))
    {
        const std::size_t first = text.find_first_not_of('@');
        const std::size_t last = text.find_last_not_of('@');
        text = Helper::L(first == std::string::npos ? std::string() : text.substr(first, last - first + 1));
    }
    if (text.starts_with("//"))
    {
        EndText();
        return;
    }
    BeginText(text);
}

void StoryText::SetCurrentId(int i)
{
    if (Live())
        _currentId = i;
}

void StoryText::ShowTextAndIncreaseIndex()
{
    if (!Live())
        return;
    // Copied because hooks run by ShowText could change _currentId. The index moves on even if
    // ShowText showed nothing, so 3 becomes 4 either way.
    const int id = _currentId;
    ShowText(id);
    _currentId = id + 1;
}

void StoryText::ShowTextAndIncreaseIndex(int i)
{
    SetCurrentId(i);
    ShowTextAndIncreaseIndex();
}

void StoryText::OnEnable()
{
    _visitedList.clear();
}

void StoryText::OnDisable()
{
    // A text cut short by disabling still ends (a conversation gives its freeze back); its delayed ending is
    // dropped with the object's calls, so the backdrop hides now.
    if (!_isShowing)
        return;
    EndText();
    if (Engine::Image* backdrop = Backdrop())
        backdrop->gameObject().SetActive(false);
}

bool StoryText::TapThisFrame() const
{
    if (Engine::Input::IsMobilePlatform())
        return Engine::Input::TouchCount() > 0 && Engine::Input::GetTouch(0).phase == Engine::TouchPhase::Began;
    return Engine::Input::GetMouseButtonDown(0);
}

void StoryText::Update()
{
    bool tap = TapThisFrame();
    // Cleared before the test below, so a skip requested while no text shows is used up rather
    // than kept for the next one.
    if (bool& skip = SkipFlag(); skip)
    {
        tap = true;
        skip = false;
    }
    // Taps in the frame a text began are ignored, so the press that opened it does not also
    // advance it.
    if (!tap || !_isShowing || time().frameCount() == _beganFrame)
        return;
    OnTap();
}

Engine::Text* StoryText::TextWidget() const
{
    if (Engine::Text* text = uiText.Get())
        return text;
    Canvas* hud = Canvas::GetInstance();
    Engine::GameObject* line = hud ? hud->textCenter.Get() : nullptr;
    return line ? line->GetComponent<Engine::Text>() : nullptr;
}

Engine::Image* StoryText::Backdrop() const
{
    if (Engine::Image* image = uiBackground.Get())
        return image;
    Canvas* hud = Canvas::GetInstance();
    Engine::GameObject* screen = hud ? hud->whiteScreen.Get() : nullptr;
    return screen ? screen->GetComponent<Engine::Image>() : nullptr;
}

void StoryText::SetText(std::string_view value, int visible)
{
    if (Engine::Text* text = TextWidget())
    {
        text->SetText(value);
        text->SetVisibleCharacters(visible);
    }
}

void StoryText::WarnText(std::string_view what) const
{
    Engine::Log::Warning("{} \"{}\": {}", type()->name, _currentTextKey, what);
}

std::vector<std::string> StoryText::Split(std::string_view text, std::initializer_list<std::string_view> separators)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size();)
    {
        std::size_t matched = 0;
        // The first match in the given order wins, so a longer separator goes before its own
        // prefix: "a||b" gives a and b with "||" listed before "|", but an extra empty part
        // between them the other way round. An empty separator would match at once and hide those
        // after it.
        for (std::string_view s : separators)
            if (!s.empty() && text.substr(i).starts_with(s))
            {
                matched = s.size();
                break;
            }
        if (matched == 0)
        {
            ++i;
            continue;
        }
        parts.emplace_back(text.substr(start, i - start));
        i += matched;
        start = i;
    }
    parts.emplace_back(text.substr(start));
    return parts;
}

void StoryText::SetSentences(std::vector<std::string> sentences)
{
    _textArray = std::move(sentences);
    _sentenceId = 0;
}

std::string StoryText::ShownPart(const std::string& sentence, std::vector<Mark>& marks) const
{
    marks.clear();
    return sentence;
}

void StoryText::TypeNextSentence()
{
    if (_sentenceId < 0 || _sentenceId >= static_cast<int>(_textArray.size()))
        return;
    // _sentenceId moves on only when typing is complete, so a call during typing starts the same
    // sentence again.
    StopRoutine(_typing);
    OnSentenceStarts(_sentenceId);
    _typing = StartRoutine(coTypeSentence(_textArray[_sentenceId]));
}

// Takes the sentence by value, so the routine keeps its own copy across waits even if SetSentences
// replaces the list.
Engine::Routine StoryText::coTypeSentence(std::string sentence)
{
    _isAnimating = true;
    std::vector<Mark> marks;
    const std::string shown = ShownPart(sentence, marks);
    const double perCharacter = CharacterTime(sentence) / TypingSpeed();

    // Laid out once, whole: each step reveals one more character in its final place.
    SetText(shown, 0);
    Engine::Text* widget = TextWidget();
    // Read after SetText so that it belongs to the new text. Without a widget it is 0: nothing is
    // typed, the marks fire at the end and the sentence still counts as done.
    const int count = widget ? widget->CharacterCount() : 0;
    std::size_t nextMark = 0;
    bool finished = false;
    for (int k = 0; k < count && !finished; ++k)
    {
        // A mark at 3 fires when three characters show, just before the fourth. Marks must come in
        // ascending order of position, as the scan never goes back.
        for (; nextMark < marks.size() && marks[nextMark].at <= static_cast<std::size_t>(k); ++nextMark)
            OnMark(marks[nextMark].digit);
        SetText(shown, k + 1);
        if (_skipAnimation)
        {
            // The whole sentence as written, its marks included; the marks not reached do not fire.
            _skipAnimation = false;
            finished = true;
            break;
        }
        double waited = 0;
        // Each frame counts as one fixed step, so with steps of 0.02 a character time of 0.05
        // takes three frames. timeTolerance keeps a rounding error from costing one more.
        while (waited < perCharacter - timeTolerance)
        {
            co_await Engine::WaitForNextFrame{};
            waited += time().fixedDeltaTime();
        }
    }
    if (!finished) // a mark that ends the sentence fires as typing reaches the end
        for (; nextMark < marks.size(); ++nextMark)
            OnMark(marks[nextMark].digit);
    SetText(finished ? sentence : shown, -1);
    _isAnimating = false;
    ++_sentenceId;
}

void StoryText::EndText()
{
    StopRoutine(_typing);
    _isAnimating = false;
    // Cleared before the hook runs, so a text begun inside OnTextEnds counts as new and keeps its
    // backdrop.
    _isShowing = false;
    SetText("", -1);
    OnTextEnds();
    DelayActionCallUnScaledTime(EndDelay,
                                [this]
                                {
                                    if (!_isShowing) // a text begun meanwhile keeps the backdrop
                                    {
                                        if (Engine::Image* backdrop = Backdrop())
                                            backdrop->gameObject().SetActive(false);
                                        if (Engine::Text* text = TextWidget(); text && _shownTextObject)
                                            text->gameObject().SetActive(false);
                                        _shownTextObject = false;
                                    }
                                    // Runs even if another text has begun. _currentId is read now,
                                    // after the delay, so a SetCurrentId made meanwhile decides
                                    // the entry; an id outside the list fires nothing.
                                    ListEventTrigger* list = OnEndList.Get();
                                    if (list && _currentId >= 0 && _currentId < list->count())
                                        list->Trigger(_currentId);
                                    OnEnded();
                                });
}

} // namespace Oskelle
