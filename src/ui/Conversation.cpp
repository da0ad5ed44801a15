/*
 * Plays a story text sentence by sentence with a voice clip for each sentence that has one, and
 * holds a game freeze while the text runs. Awake loads the clips by text key, BeginText cuts the
 * text into sentences, and taps move on to the next sentence or end the text. A sentence's index
 * picks its clip, so the clip lists must keep the order of the sentences.
 */
#include "ui/Conversation.h"

#include "engine/assets/Assets.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/core/PrefsStore.h"
#include "engine/text/Graphemes.h"
#include "native/NativeLayer.h"
#include "services/GlobalObject.h"
#include "services/Helper.h"
#include "services/LocalizationManager.h"

namespace Oskelle
{

ENGINE_REGISTER_TYPE(Conversation);

bool Conversation::_skipForTest = false;

namespace
{

/// Seconds per character, and in English per word.
constexpr double TypingStep = 0.05;

// The error text is dropped on purpose: Awake tries a second file name, and a clip that stays null
// means a sentence without a voice.
std::shared_ptr<const Engine::AudioClip> LoadVoice(const std::string& path)
{
    std::string error;
    return Engine::Assets::Load<Engine::AudioClip>(path, &error);
}

} // namespace

void Conversation::Bind(Engine::TypeBuilder<Conversation>& t)
{
    t.Base<StoryText>()
        .Field("OnConversationLoaded", &Conversation::OnConversationLoaded)
        .Field("OnConversationEnd", &Conversation::OnConversationEnd)
        .Method("SkipForTest", &Conversation::SkipForTest);
}

// Files are numbered by one count that runs on across all text keys: if the first key has 2 parts,
// the second starts at 3. The order of KeyArray therefore decides which file belongs to which
// sentence.
void Conversation::Awake()
{
    GlobalObject::Instance(); // the language and its text table are set up by the game-wide services' start
    const LocalizationManager::eSupportLanguage language = LocalizationManager::Instance().currentLanguage();
    const std::string folder =
        language == LocalizationManager::SimpleChinese || language == LocalizationManager::TraditionalChinese ? "cn"
                                                                                                              : "en";
    int count = 0;
    for (const std::string& key : KeyArray)
    {
        if (key.find("Text") == std::string::npos)
            continue;
        // The key "Intro_Text" gives the prefix "Intro", and with count 3 in English the path
        // "Voices/en/data/Intro_Text_3", then "Intro_Text_03" if that fails.
        const std::size_t cut = key.rfind('_');
        const std::string prefix = key.substr(0, cut);
        auto& clips = audioClipDict[key];
        clips.clear();
        for (std::size_t part = 0, parts = Split(Helper::L(key), {"|"}).size(); part < parts; ++part)
        {
            ++count;
            Engine::Log::Info("StartIndex = {}", count);
            const std::string base = "Voices/" + folder + "/data/" + prefix + "_Text_";
            auto clip = LoadVoice(base + std::to_string(count));
            if (!clip)
                clip = LoadVoice(base + "0" + std::to_string(count));
            // A missing clip is stored as null rather than left out, so later clips keep their
            // index.
            clips.push_back(std::move(clip));
        }
    }
}

void Conversation::OnEnable()
{
    StoryText::OnEnable();
    OnConversationLoaded.Invoke(this);
}

// A conversation destroyed in mid-text still gives its freeze back; otherwise the game would stay
// frozen.
void Conversation::OnDestroy()
{
    if (_holdsFreeze)
        OnTextEnds();
}

const std::vector<std::shared_ptr<const Engine::AudioClip>>& Conversation::VoicesOf(const std::string& key) const
{
    // A static empty list lets the method return a reference for an unknown key.
    static const std::vector<std::shared_ptr<const Engine::AudioClip>> none;
    auto found = audioClipDict.find(key);
    return found == audioClipDict.end() ? none : found->second;
}

double Conversation::CharacterTime(std::string_view sentence) const
{
    if (LocalizationManager::Instance().currentLanguage() != LocalizationManager::English)
        return TypingStep;
    const std::size_t characters = Engine::Graphemes::Count(sentence);
    if (characters == 0)
        return 0;
    const std::size_t words = Split(sentence, {" "}).size();
    // "Hello big world" has 3 words and 15 characters, so each character takes 3 × 0.05 / 15 =
    // 0.01 s.
    return static_cast<double>(words) * TypingStep / static_cast<double>(characters);
}

void Conversation::BeginText(const std::string& text)
{
    SetSentences(Split(text, {"|", "；", ";"}));
    TypeNextSentence();
}

// While a sentence is being typed, a tap completes it only with the Test feature on and is
// otherwise ignored.
void Conversation::OnTap()
{
    if (isAnimating())
    {
        GlobalObject* services = GlobalObject::Instance();
        if (services && services->nIsFeatrueEnable(NativeFeature::Test))
            FinishTyping();
        return;
    }
    ClearFinishRequest();
    if (sentenceId() < static_cast<int>(sentences().size()))
        TypeNextSentence();
    else
        EndText();
}

// The flag is set only once a freeze has really been added, so AddFreeze and RemoveFreeze stay
// paired.
void Conversation::OnTextBegins()
{
    if (_holdsFreeze)
        return;
    if (GlobalObject* services = GlobalObject::Instance())
    {
        services->AddFreeze();
        _holdsFreeze = true;
    }
}

void Conversation::OnTextEnds()
{
    if (!_holdsFreeze)
        return;
    _holdsFreeze = false;
    if (GlobalObject* services = GlobalObject::HasInstance() ? GlobalObject::Instance() : nullptr)
    {
        services->RemoveFreeze();
        services->StopVoice();
    }
}

void Conversation::OnSentenceStarts(int index)
{
    const auto& clips = VoicesOf(currentTextKey());
    const bool voiced = index < static_cast<int>(clips.size()) && clips[index];
    // Text is held back only for a voiced sentence; one without a clip is written even with
    // subtitles off, or it would be lost.
    _unwritten = voiced && Engine::PrefsStore::GetString("Subtitles") == "false";
    GlobalObject* services = GlobalObject::Instance();
    if (!services)
        return;
    if (voiced)
        services->PlayVoice(clips[index], 1);
    else if (_holdsFreeze)
        services->StopVoice(); // the last sentence's voice does not run on under a sentence without one
}

std::string Conversation::ShownPart(const std::string& sentence, std::vector<Mark>& marks) const
{
    marks.clear();
    return _unwritten ? std::string() : sentence;
}

void Conversation::OnEnded()
{
    OnConversationEnd.Invoke(this);
}

} // namespace Oskelle
