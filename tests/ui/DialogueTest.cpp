#include "ui/Dialogue.h"
#include "ui/Conversation.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/PrefsStore.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/text/TextLayout.h"
#include "engine/text/Utf8.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "native/NativeBridge.h"
#include "native/RecordingNativeLayer.h"
#include "services/GlobalObject.h"
#include "support/SceneTestSupport.h"

#include <gmock/gmock.h>

using namespace Oskelle;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace
{

/// A narration and a dialogue between a kid and a bird (tests/fixtures/dialogue), both writing into one text
/// line over a backdrop, at a fixed 0.02 s a frame.
class DialogueTest : public Testing::SceneTest
{
protected:
    DialogueTest() : SceneTest("dialogue", true)
    {
        Load("Talk");
        Frames(1);
        services = GlobalObject::Instance();
        narration = Object("Story")->GetComponent<Conversation>();
        talk = Object("Story")->GetComponent<Dialogue>();
        line = Object("Canvas/Line")->GetComponent<Engine::Text>();
        Testing::Calls().clear();
    }
    ~DialogueTest() override
    {
        Conversation::_skipForTest = false;
        Dialogue::_skipForTest = false;
        NativeBridge::Main().Reset();
    }

    /// A press of the first mouse button, one frame long.
    void Tap()
    {
        Engine::Input::InjectMouseButton(0, true, {400, 300});
        Frames(1);
        Engine::Input::InjectMouseButton(0, false, {400, 300});
    }
    /// Frames until the component stops typing (at most `limit`); how many ran.
    int TypeOut(const StoryText& text, int limit = 400)
    {
        int frames = 0;
        while (text.isAnimating() && frames < limit)
        {
            Frames(1);
            ++frames;
        }
        return frames;
    }
    /// What the text line draws: its text up to the revealed characters.
    std::string Shown() const
    {
        if (line->visibleCharacters < 0)
            return line->text;
        std::u32string all = line->Layout(0)->Text();
        std::u32string part = all.substr(0, line->Layout(0)->ClusterEnd(line->visibleCharacters));
        return Engine::Utf8::Encode(part);
    }
    /// How often a warning of exactly this text was logged.
    long Warnings(const std::string& text) const
    {
        const auto texts = log.Texts(Engine::Log::Level::Warning);
        return std::count(texts.begin(), texts.end(), text);
    }
    bool BackdropShown() { return Object("Canvas/Backdrop")->activeSelf(); }
    void SetLanguage(LocalizationManager::eSupportLanguage language)
    {
        services->localizationManager->SetCurrentLanguage(language);
    }

    GlobalObject* services = nullptr;
    Conversation* narration = nullptr;
    Dialogue* talk = nullptr;
    Engine::Text* line = nullptr;
};

TEST_F(DialogueTest, NothingShowsWhileThePreferenceIsOff)
{
    Engine::PrefsStore::SetString("Conversation", "false");
    narration->ShowText(0);
    talk->ShowText(0);
    Frames(10);
    EXPECT_FALSE(narration->isShowing());
    EXPECT_FALSE(talk->isShowing());
    EXPECT_FALSE(BackdropShown());
    EXPECT_EQ(services->freezeCount(), 0);
    EXPECT_TRUE(Testing::Calls().empty());
}

// A conversation freezes the game from its first sentence to the tap after its last, no longer; its sentences
// are cut at "|", ";" and "；" and each plays its own voice, or stops the last one when it has none.
TEST_F(DialogueTest, AConversationFreezesWhileItShowsAndVoicesEachSentence)
{
    const auto& voices = narration->VoicesOf("story_Text");
    ASSERT_EQ(voices.size(), 3u) << "one slot per \"|\" part";
    EXPECT_NE(voices[0], nullptr); // story_Text_1
    EXPECT_EQ(voices[1], nullptr); // neither story_Text_2 nor story_Text_02
    EXPECT_NE(voices[2], nullptr); // story_Text_03
    EXPECT_TRUE(log.Has(Engine::Log::Level::Info, "StartIndex = 3"));

    narration->ShowText(0);
    EXPECT_THAT(narration->sentences(), ElementsAre("One two", "Three", " four", "Five"));
    EXPECT_EQ(services->freezeCount(), 1);
    EXPECT_EQ(world.time().timeScale(), 0);
    EXPECT_TRUE(BackdropShown());
    EXPECT_EQ(services->voice()->clip().asset, voices[0]);
    EXPECT_TRUE(services->voice()->IsPlaying());

    TypeOut(*narration);
    EXPECT_EQ(Shown(), "One two") << "typing runs on real time while the game is frozen";
    Tap();
    EXPECT_FALSE(services->voice()->IsPlaying()) << "the second sentence has no voice";
    TypeOut(*narration);
    EXPECT_EQ(Shown(), "Three");
    Tap();
    EXPECT_EQ(services->voice()->clip().asset, voices[2]);
    TypeOut(*narration);
    Tap();
    TypeOut(*narration);
    EXPECT_EQ(Shown(), "Five");
    EXPECT_EQ(services->freezeCount(), 1);

    Tap(); // after the last sentence
    EXPECT_FALSE(narration->isShowing());
    EXPECT_EQ(services->freezeCount(), 0);
    EXPECT_EQ(world.time().timeScale(), 1);
    EXPECT_FALSE(services->voice()->IsPlaying());
    EXPECT_EQ(line->text, "");
    EXPECT_TRUE(BackdropShown()) << "the backdrop hides 0.1 s later";
    EXPECT_TRUE(Testing::Calls().empty());
    Frames(5);
    EXPECT_FALSE(BackdropShown());
    EXPECT_THAT(Testing::Calls(), ElementsAre("story:Say end 0", "story:Say conversation end"));
}

// With subtitles off, a sentence that has a voice is heard and not written; one without a voice is written.
TEST_F(DialogueTest, WithoutSubtitlesVoicedSentencesAreNotWritten)
{
    Engine::PrefsStore::SetString("Subtitles", "false");
    narration->ShowText(0);
    TypeOut(*narration);
    EXPECT_EQ(line->text, "");
    EXPECT_TRUE(services->voice()->IsPlaying());
    Tap();
    TypeOut(*narration);
    EXPECT_EQ(Shown(), "Three");
}

// Typing reveals the laid-out sentence a character at a time: in English a sentence of 10 characters and 2 words
// takes 0.01 s a character (one a frame at 0.02 s), in both Chinese scripts 0.05 s a character (three frames); a
// dialogue types 0.01 s a character; the "DialogueSpeed" preference divides the time.
TEST_F(DialogueTest, TypingTimePerCharacterAndPerWord)
{
    struct Case
    {
        LocalizationManager::eSupportLanguage language;
        const char* speed;
        std::string expected;
        double perCharacter;
        int frames;
    };
    const Case cases[] = {
        {LocalizationManager::English, "", "abcd efghi", 0.01, 10},
        {LocalizationManager::SimpleChinese, "", "安静的早晨", 0.05, 15},
        {LocalizationManager::TraditionalChinese, "", "安靜的早晨", 0.05, 15},
        {LocalizationManager::TraditionalChinese, "2.5", "安靜的早晨", 0.05, 5},
        {LocalizationManager::SimpleChinese, "fast", "安静的早晨", 0.05, 15},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.expected + " at speed " + c.speed);
        SetLanguage(c.language);
        Engine::PrefsStore::SetString("DialogueSpeed", c.speed);
        const std::size_t layoutsBefore = Engine::TextLayout::LayoutsMade();
        narration->ShowText(1);
        EXPECT_NEAR(narration->CharacterTime(c.expected), c.perCharacter, 1e-9);
        EXPECT_EQ(line->text, c.expected) << "the whole sentence is laid out from the start";
        EXPECT_EQ(line->visibleCharacters, 1);
        EXPECT_EQ(TypeOut(*narration), c.frames);
        EXPECT_EQ(Shown(), c.expected);
        EXPECT_LE(Engine::TextLayout::LayoutsMade() - layoutsBefore, 3u) << "no layout per typed character";
        Tap();
        Frames(6);
        EXPECT_EQ(services->freezeCount(), 0);
    }
    EXPECT_DOUBLE_EQ(talk->CharacterTime("anything"), 0.01);
}

TEST_F(DialogueTest, ATapWhileANarrationTypesFinishesItOnlyWithTheTestFeature)
{
    narration->ShowText(1);
    Frames(2);
    Tap();
    EXPECT_TRUE(narration->isAnimating()) << "taps while typing are ignored";
    EXPECT_NE(Shown(), "abcd efghi");

    auto& layer = NativeBridge::Main().Install<RecordingNativeLayer>();
    layer.features = {{"test", true}};
    Tap();
    Frames(1);
    EXPECT_FALSE(narration->isAnimating());
    EXPECT_EQ(Shown(), "abcd efghi");
}

// Items are split at "$" and "¥", speakers at ":" or "："; sentences of an item at "|" or "｜". Each speaker
// is told when its item begins and ends, and "&" with a digit fires its event as typing reaches it. After the
// last item's last sentence one tap leaves the item and the next ends the dialogue, which freezes nothing.
TEST_F(DialogueTest, ADialogueGoesThroughItsSpeakersAndTheirMarks)
{
    for (auto language :
         {LocalizationManager::English, LocalizationManager::SimpleChinese, LocalizationManager::TraditionalChinese})
    {
        SCOPED_TRACE(language);
        SetLanguage(language);
        Testing::Calls().clear();
        talk->ShowText(0);
        EXPECT_EQ(services->freezeCount(), 0);
        ASSERT_EQ(talk->items().size(), 3u);
        EXPECT_EQ(talk->sentences().size(), 2u);
        for (int taps = 0; talk->isShowing() && taps < 12; ++taps)
        {
            TypeOut(*talk);
            if (talk->itemId() == 1)
                EXPECT_THAT(Shown(), ::testing::Not(HasSubstr("&")));
            Tap();
        }
        EXPECT_FALSE(talk->isShowing());
        Frames(6);
        EXPECT_THAT(Testing::Calls(),
                    ElementsAre("story:Say kid begins", "story:Say kid ends", "story:Say bird begins",
                                "story:Say bird event 1", "story:Say bird event 2", "story:Say bird ends",
                                "story:Say kid begins", "story:Say kid ends", "story:Say end 0"));
    }
}

// A tap while a dialogue types shows the sentence as written, its marks included, and fires none of the marks
// not yet reached; a mark the typing passed has fired.
TEST_F(DialogueTest, FinishingADialogueSentenceEarlyShowsItsMarksAsWritten)
{
    talk->ShowText(0);
    Tap(); // finish "Hi there"
    Tap(); // "How are you?"
    Tap();
    Tap(); // the bird's item begins
    ASSERT_EQ(talk->itemId(), 1);
    for (int i = 0; i < 6; ++i) // "Tweet" typed and "&1" reached
        Frames(1);
    Tap();
    EXPECT_FALSE(talk->isAnimating());
    EXPECT_EQ(line->text, "Tweet&1 tweet&2!");
    EXPECT_EQ(line->visibleCharacters, -1);
    EXPECT_THAT(Testing::Calls(), ::testing::Contains("story:Say bird event 1"));
    EXPECT_THAT(Testing::Calls(), ::testing::Not(::testing::Contains("story:Say bird event 2")));
}

TEST_F(DialogueTest, AnItemsContentEndsAtItsSecondColon)
{
    for (auto [language, content] :
         {std::pair{LocalizationManager::English, "Look"}, std::pair{LocalizationManager::SimpleChinese, "看"},
          std::pair{LocalizationManager::TraditionalChinese, "看"}})
    {
        SetLanguage(language);
        talk->ShowText(1);
        ASSERT_EQ(talk->items().size(), 1u);
        EXPECT_EQ(talk->items()[0].content, content);
        TypeOut(*talk);
        EXPECT_EQ(Shown(), content);
        Tap();
        Tap();
        Frames(6);
    }
}

// Faults of a text: an item without a colon is narration, a speaker no DialogueSpeaker names has no calls, an
// "&" before a non-digit or at the end is shown; each says so once, naming the key.
TEST_F(DialogueTest, FaultsOfTheTextAreShownAndWarnedAbout)
{
    talk->ShowText(2);
    TypeOut(*talk);
    EXPECT_EQ(Shown(), "Just wind");
    Tap();
    TypeOut(*talk);
    EXPECT_EQ(Shown(), "Hoo");
    Tap();
    TypeOut(*talk);
    EXPECT_EQ(Shown(), "A & B&");
    EXPECT_THAT(Testing::Calls(), ElementsAre("story:Say kid begins"));
    EXPECT_EQ(Warnings("Dialogue \"talk_Faults\": an item without a speaker and colon is shown as narration: "
                       "Just wind"),
              1);
    EXPECT_EQ(Warnings("Dialogue \"talk_Faults\": no DialogueSpeaker is named \"Owl\"; its calls are skipped"), 1);
    EXPECT_EQ(Warnings("Dialogue \"talk_Faults\": an \"&\" not followed by a digit is shown as written: A & B&"), 1);
    EXPECT_EQ(Warnings("Dialogue \"talk_Faults\": an \"&\" at the end of a sentence is shown as written: A & B&"), 1);
}

TEST_F(DialogueTest, KeysByIdOneShotAndDynamicSequence)
{
    narration->oneShot = true;
    narration->ShowText(2); // "//": ends at once
    EXPECT_FALSE(narration->isShowing());
    EXPECT_EQ(services->freezeCount(), 0) << "the freeze is added and given back";
    Frames(6);
    EXPECT_THAT(Testing::Calls(), ElementsAre("story:Say end 2", "story:Say conversation end"));
    narration->ShowText(2);
    EXPECT_TRUE(narration->hasShown());
    Frames(6);
    EXPECT_EQ(Testing::Calls().size(), 2u) << "a one-shot key shows once";
    narration->SetEnabled(false);
    narration->SetEnabled(true);
    narration->ShowText(2);
    EXPECT_FALSE(narration->hasShown()) << "enabling again forgets what was shown";

    // "@" shows the key it names.
    narration->ShowText(3);
    EXPECT_EQ(narration->currentTextKey(), "story_Link");
    EXPECT_THAT(narration->sentences(), ElementsAre("abcd efghi"));
    Conversation::_skipForTest = true;
    Frames(1);
    EXPECT_FALSE(Conversation::_skipForTest) << "the flag acts as one tap and clears";

    talk->dynamicSequence = true;
    std::vector<std::string> keys;
    for (int id : {7, 3, 7})
    {
        talk->ShowText(id);
        keys.push_back(talk->currentTextKey());
    }
    EXPECT_THAT(keys, ElementsAre("talk_Hello", "talk_Colons", "talk_Hello"));

    // ShowTextAndIncreaseIndex moves the id on before the end list fires: the entry after the shown id fires.
    talk->dynamicSequence = false;
    talk->SetEnabled(false);
    talk->SetEnabled(true);
    Frames(6);
    Testing::Calls().clear();
    talk->ShowTextAndIncreaseIndex(0);
    EXPECT_EQ(talk->currentId(), 1);
    for (int taps = 0; talk->isShowing() && taps < 12; ++taps)
        Tap();
    Frames(6);
    EXPECT_THAT(Testing::Calls(), ::testing::Contains("story:Say end 1"));
}

// A language change while a dialogue shows leaves its sentence as it is; the next text begins in the new language.
TEST_F(DialogueTest, ALanguageSwitchedWhileADialogueShowsTakesEffectWithTheNextText)
{
    talk->ShowText(0);
    TypeOut(*talk);
    SetLanguage(LocalizationManager::SimpleChinese);
    Frames(2);
    EXPECT_EQ(Shown(), "Hi there");
    Tap();
    TypeOut(*talk);
    EXPECT_EQ(Shown(), "How are you?") << "the items were read when the text began";
    talk->ShowText(1);
    TypeOut(*talk);
    EXPECT_EQ(Shown(), "看");
}

// Disabling a conversation that shows ends it, so its freeze is not left behind.
TEST_F(DialogueTest, DisablingAShowingConversationGivesItsFreezeBack)
{
    narration->ShowText(0);
    ASSERT_EQ(services->freezeCount(), 1);
    narration->ShowText(1); // a second text while the first shows holds no second freeze
    EXPECT_EQ(services->freezeCount(), 1);
    narration->SetEnabled(false);
    EXPECT_EQ(services->freezeCount(), 0);
    EXPECT_FALSE(BackdropShown());
}

} // namespace
