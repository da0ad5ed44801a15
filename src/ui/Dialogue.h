#pragma once

#include "ui/StoryText.h"

#include <string>
#include <vector>

namespace Oskelle
{

class DialogueSpeaker;

/// An exchange between named speakers: one text per key holds items split at "$" or "¥", each a speaker, a
/// colon (":" or "："), and what the speaker says (up to the next colon), cut into sentences at "|" and "｜".
/// The speaker's DialogueSpeaker is told when its item begins and ends, and typing that reaches "&" and a digit
/// fires that entry of the speaker's event list (the two characters are not shown). A dialogue does not freeze
/// the game. Each character takes 0.01 s of real time (at least a frame); a tap while typing shows the whole
/// sentence as written, marks included; a tap after it goes on.
///
/// Faults of the text are shown as sensibly as they can be, each with one warning naming the key: an item
/// without a colon is narration without a speaker, an "&" at the end or before something that is not a digit is
/// shown as written, and a speaker no DialogueSpeaker of the list names has its calls skipped.
class Dialogue : public StoryText
{
public:
    struct Item
    {
        std::string speaker;
        std::string content;
    };

    /// The speakers of this dialogue; an item's speaker is the first whose speakerName matches.
    std::vector<Engine::Ref<DialogueSpeaker>> speakerList;
    /// Acts as one tap, then clears (developer tools).
    static bool _skipForTest;

    static void Bind(Engine::TypeBuilder<Dialogue>& t);

    /// The items of the text shown last.
    const std::vector<Item>& items() const { return _itemArray; }
    /// The item being shown; the item count once the last has been left.
    int itemId() const { return _itemId; }
    double CharacterTime(std::string_view sentence) const override;
    void SkipForTest() { _skipForTest = true; }

    void OnEnable() override;

protected:
    void BeginText(const std::string& text) override;
    void OnTap() override;
    bool& SkipFlag() const override { return _skipForTest; }
    std::string ShownPart(const std::string& sentence, std::vector<Mark>& marks) const override;
    void OnMark(int digit) override;

private:
    void ShowItem(int i);
    DialogueSpeaker* Speaker() const;

    std::vector<Item> _itemArray;
    int _itemId = 0;
};

} // namespace Oskelle
