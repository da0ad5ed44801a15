#pragma once

#include "ui/StoryText.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Engine
{
class AudioClip;
} // namespace Engine

namespace Oskelle
{

/// Narration: one text per key, cut into sentences at "|", "；" and ";", each typed out in turn with its own
/// recorded voice when there is one. While a text shows, the game holds one freeze (game time stands still);
/// typing and the ending run on real time.
///
/// English sentences take 0.05 s per word (spread evenly over its characters), other languages 0.05 s per
/// character. Taps while a sentence types are ignored, unless the native feature "test" is on, where a tap
/// finishes it; a tap after a sentence types the next, and after the last ends the text.
///
/// Voices are the clips "Voices/<en|cn>/data/<prefix>_Text_<n>" (or "_Text_0<n>"), one per "|"-part of every
/// key containing "Text", n counting the parts of all such keys from 1 in key order; the folder follows the
/// language when the component is created. With the preference "Subtitles" "false", a sentence that has a voice
/// is heard and not written.
class Conversation : public StoryText
{
public:
    struct TriggerEvent : Engine::CallList<Conversation>
    {
    };

    /// Fired each time the component is enabled.
    TriggerEvent OnConversationLoaded;
    /// Fired 0.1 s of real time after a text ended.
    TriggerEvent OnConversationEnd;
    /// Acts as one tap, then clears (developer tools).
    static bool _skipForTest;

    static void Bind(Engine::TypeBuilder<Conversation>& t);

    /// The voice clips of a key, one slot per sentence (null: none); empty for a key without voices.
    const std::vector<std::shared_ptr<const Engine::AudioClip>>& VoicesOf(const std::string& key) const;
    double CharacterTime(std::string_view sentence) const override;
    /// Sets the class-level flag that acts as one tap.
    void SkipForTest() { _skipForTest = true; }

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

protected:
    void BeginText(const std::string& text) override;
    void OnTap() override;
    bool& SkipFlag() const override { return _skipForTest; }
    void OnTextBegins() override;
    void OnTextEnds() override;
    void OnSentenceStarts(int index) override;
    std::string ShownPart(const std::string& sentence, std::vector<Mark>& marks) const override;
    void OnEnded() override;

private:
    std::map<std::string, std::vector<std::shared_ptr<const Engine::AudioClip>>, std::less<>> audioClipDict;
    /// The freeze this component holds while its text shows.
    bool _holdsFreeze = false;
    /// The sentence being typed has a voice and subtitles are off: it is heard, not written.
    bool _unwritten = false;
};

} // namespace Oskelle
