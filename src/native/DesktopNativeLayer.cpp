/*
 * Answers the game's native calls on a machine without phone services, from a settings file, log
 * lines and files in the data folder. Results go back through Send as named callbacks. A coin
 * request is stored with its finished answer and a countdown, and Update must keep being called
 * for that answer to go out. The policy is a small state of its own: showPolicy marks it as shown
 * and AnswerPolicy ends that, unless the command line has agreed already.
 */
#include "native/DesktopNativeLayer.h"

#include "engine/assets/Assets.h"
#include "engine/core/Files.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/PrefsStore.h"
#include "engine/scene/GameObject.h"
#include "engine/world/SceneFile.h"
#include "engine/world/SceneManager.h"
#include "engine/world/World.h"
#include "native/NativeCodes.h"

#include <fcntl.h>
#include <fmt/chrono.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>

namespace Oskelle
{
namespace
{

using Engine::Log;
using OrderedJson = nlohmann::ordered_json;

// The default indent of -1 keeps the whole value on one line, which the analytics log depends on;
// line breaks inside texts are escaped. The library's default error handler would throw on broken
// UTF-8.
std::string Dump(const OrderedJson& json, int indent = -1)
{
    // Texts from the game may hold broken UTF-8; they are written with replacement characters.
    return json.dump(indent, ' ', false, OrderedJson::error_handler_t::replace);
}

std::string UtcNow()
{
    auto now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    return fmt::format("{:%Y-%m-%dT%H:%M:%SZ}", fmt::gmtime(now));
}

// A write may take fewer bytes than it was given: if 60 of 100 bytes go out, data moves on by 60
// and the next round writes the other 40.
bool WriteWhole(int fd, const std::string& bytes)
{
    const char* data = bytes.data();
    size_t left = bytes.size();
    while (left > 0)
    {
        ssize_t n = ::write(fd, data, left);
        // A signal that came before any byte was written is no failure, so the same bytes are
        // tried again.
        if (n < 0 && errno == EINTR)
            continue;
        // Zero counts as failure too; otherwise a write that makes no progress would keep the loop
        // running forever.
        if (n <= 0)
            return false;
        data += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

/// Appends one line with a single write to a file opened for appending, so an interrupted append can
/// leave at most a torn last line and never touches the lines before it. A torn line left by an earlier
/// interruption is closed first, so the new line starts on its own.
bool AppendLine(const std::filesystem::path& file, std::string line)
{
    // O_APPEND puts the write at the end of the file wherever the offset stands. Reading is
    // allowed as well because the last byte is inspected below.
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0)
    {
        Log::Error("Cannot append to {}: {}", file.string(), std::strerror(errno));
        return false;
    }
    off_t size = ::lseek(fd, 0, SEEK_END);
    char last = '\n';
    // In a 10-byte file this reads the byte at offset 9. An empty file, or a byte that cannot be
    // read, adds no line break, so a new file does not begin with an empty line.
    if (size > 0 && ::pread(fd, &last, 1, size - 1) == 1 && last != '\n')
        line.insert(line.begin(), '\n');
    line += '\n';
    // Success is reported only after the system has been told to push the data to storage, not
    // merely once it sits in the cache.
    bool ok = WriteWhole(fd, line) && ::fdatasync(fd) == 0;
    // Closing may overwrite errno, so the reason for a failed write or sync is kept for the
    // message.
    int savedErrno = errno;
    // close stands on the left of the && so that it runs even when writing failed; the other way
    // round the descriptor would leak.
    ok = ::close(fd) == 0 && ok;
    if (!ok)
        Log::Error("Cannot append to {}: {}", file.string(), std::strerror(savedErrno));
    return ok;
}

/// The in-game policy screen over the running scene; false (logged) when it cannot be made.
bool ShowPolicyScreen()
{
    Engine::World* world = Engine::World::Current();
    if (!world || !world->scenes().activeScene())
    {
        Log::Error("The privacy policy cannot be shown: no scene is running; start with {} to agree",
                   DesktopNativeLayer::AgreeSwitch);
        return false;
    }
    std::string error;
    auto screen = Engine::Assets::Load<Engine::ObjectTemplate>(DesktopNativeLayer::PolicyTemplate, &error);
    Engine::GameObject* shown = screen ? world->Instantiate(*screen) : nullptr;
    if (!shown)
    {
        Log::Error("The privacy policy cannot be shown: {}; start with {} to agree", error,
                   DesktopNativeLayer::AgreeSwitch);
        return false;
    }
    shown->SetName("PrivacyPolicy"); // the name scripts and tests reach it by
    return true;
}

void RequestQuit()
{
    if (Engine::World* world = Engine::World::Current())
        world->Quit();
    else
        Log::Error("Cannot ask the application to quit: no game is running");
}

// Lays the file's switches over those already in the map. With {"ads": true, "extra": 1} as
// features, "ads" turns on, "share" keeps its default of true, and "extra" is reported and left
// out. Names without a default are accepted as long as their value is a boolean.
void ReadSwitches(const nlohmann::json& json, std::string_view name, std::map<std::string, bool, std::less<>>& into,
                  const std::filesystem::path& file)
{
    auto it = json.find(name);
    if (it == json.end())
        return;
    if (!it->is_object())
    {
        Log::Warning("Native setting '{}' in {} is not an object of switches; ignored", name, file.string());
        return;
    }
    for (const auto& [key, value] : it->items())
    {
        if (value.is_boolean())
            into.insert_or_assign(key, value.get<bool>());
        else
            Log::Warning("Native setting '{}.{}' in {} is not true or false; ignored", name, key, file.string());
    }
}

// The key "coins" is stored as "Native.coins", which keeps these integers apart from unprefixed
// entries in the same store. Setting, reading and testing a key must all go through here, or they
// would look at different entries.
std::string NativeKey(std::string_view key)
{
    return std::string(DesktopNativeLayer::KeyPrefix) + std::string(key);
}

} // namespace

DesktopNativeLayer::Options DesktopNativeLayer::Options::FromArguments(int argc, const char* const* argv)
{
    Options options;
    // Starts at 1 because the first argument is by convention the program's name. The comparison
    // is by content, since AgreeSwitch is a string_view, and it must match exactly; other
    // arguments are passed over.
    for (int i = 1; i < argc; ++i)
        if (argv[i] && argv[i] == AgreeSwitch)
            options.agreePrivacyPolicy = true;
    return options;
}

DesktopNativeLayer::DesktopNativeLayer(Options options) : _options(std::move(options))
{
    LoadSettings();
}

DesktopNativeLayer::DesktopNativeLayer() : DesktopNativeLayer(Options{}) {}

void DesktopNativeLayer::LoadSettings()
{
    // Reset first, so that on a reload a member removed from the file returns to its default
    // instead of keeping the value read earlier.
    _settings = Settings{};
    auto file = Engine::DataFolder::File(SettingsFileName);
    std::error_code ec;
    if (!std::filesystem::exists(file, ec))
    {
        // Built from the defaults just set, so the file lists every setting there is to edit. If
        // writing fails the defaults still apply in memory.
        OrderedJson json{{"features", _settings.features},
                         {"placementsReady", _settings.placementsReady},
                         {"coinResult", _settings.coinResult},
                         {"coinDelaySeconds", _settings.coinDelaySeconds}};
        if (Engine::Files::WriteText(file, Dump(json, 2) + "\n"))
            Log::Info("Wrote the default native settings to {}", file.string());
        return;
    }
    auto json = Engine::Json::Load(file);
    if (!json || !json->is_object())
    {
        Log::Warning("Native settings {} cannot be used; the defaults apply", file.string());
        return;
    }
    ReadSwitches(*json, "features", _settings.features, file);
    ReadSwitches(*json, "placementsReady", _settings.placementsReady, file);
    if (auto it = json->find("coinResult"); it != json->end())
    {
        if (it->is_string())
            _settings.coinResult = it->get<std::string>();
        else
            Log::Warning("Native setting 'coinResult' in {} is not a text; ignored", file.string());
    }
    if (auto it = json->find("coinDelaySeconds"); it != json->end())
    {
        // Zero is accepted and makes the answer go out on the next Update. A negative number such
        // as -2 is reported and the default delay stays.
        if (it->is_number() && std::isfinite(it->get<double>()) && it->get<double>() >= 0)
            _settings.coinDelaySeconds = it->get<double>();
        else
            Log::Warning("Native setting 'coinDelaySeconds' in {} is not a number of seconds; ignored", file.string());
    }
}

bool DesktopNativeLayer::nativeIsFeatrueEnable(std::string_view name)
{
    // A name that is not listed counts as off. Using find leaves the map unchanged, where
    // operator[] would add an entry for each unknown name.
    auto it = _settings.features.find(name);
    return it != _settings.features.end() && it->second;
}

bool DesktopNativeLayer::nativeIsPlacementReady(std::string_view placement)
{
    auto it = _settings.placementsReady.find(placement);
    return it != _settings.placementsReady.end() && it->second;
}

void DesktopNativeLayer::showPolicy(std::string_view text)
{
    Log::Info("Native showPolicy({})", text);
    // Tested before the shown flag, so with the switch every call is answered with an agreement
    // and no screen is made.
    if (_options.agreePrivacyPolicy)
    {
        Log::Info("Privacy policy agreed by {}", AgreeSwitch);
        Send(NativeCallback::PolicyDidAgree);
        return;
    }
    if (_policyShown)
        return; // already on screen, waiting for the player
    // The flag is set from the result once the screen function has returned. An answer given from
    // inside that function would find no policy shown and be ignored, so it has to come later. A
    // failure leaves the flag false, and the next showPolicy tries again.
    _policyShown = _options.policyScreen ? _options.policyScreen(*this) : ShowPolicyScreen();
}

void DesktopNativeLayer::AnswerPolicy(bool agreed)
{
    if (!_policyShown)
    {
        Log::Warning("A privacy policy answer came with no policy shown; ignored");
        return;
    }
    // Cleared before anything is called, so an onPolicyDeclined that calls showPolicy again gets a
    // new screen instead of being taken for a repeat.
    _policyShown = false;
    if (agreed)
    {
        Log::Info("Privacy policy agreed");
        Send(NativeCallback::PolicyDidAgree);
        return;
    }
    Log::Info("Privacy policy declined");
    if (_options.onPolicyDeclined)
        _options.onPolicyDeclined();
    else
        RequestQuit();
}

void DesktopNativeLayer::initializeSDK()
{
    Log::Info("Native initializeSDK()");
}

void DesktopNativeLayer::nativeShowMyBanner()
{
    Log::Info("Native nativeShowMyBanner()");
}

void DesktopNativeLayer::displayInterstitial(int type)
{
    Log::Info("Native displayInterstitial({})", type);
}

void DesktopNativeLayer::more()
{
    Log::Info("Native more()");
}

void DesktopNativeLayer::nativeShowLeaderboard()
{
    Log::Info("Native nativeShowLeaderboard()");
}

void DesktopNativeLayer::NativeShowMessage(std::string_view message)
{
    Log::Info("Native NativeShowMessage({})", message);
}

void DesktopNativeLayer::nativeAnalyticsLogEvent(std::string_view code)
{
    Log::Info("Native nativeAnalyticsLogEvent({})", code);
    AnalyticsEvent event = AnalyticsEvent::Parse(code);
    OrderedJson fields = OrderedJson::object();
    for (const auto& [field, value] : event.fields)
        fields[field] = value;
    // The ordered JSON type keeps these members in the order written here. The unparsed code is
    // stored beside the parsed fields, so nothing the parser drops is lost from the log.
    OrderedJson line{{"time", UtcNow()}, {"event", event.name}, {"fields", fields}, {"code", code}};
    AppendLine(Engine::DataFolder::File(AnalyticsFileName), Dump(line));
}

void DesktopNativeLayer::nativeShareContent(std::string_view code)
{
    Log::Info("Native nativeShareContent({})", code);
    SharedContent content = SharedContent::Parse(code);
    OrderedJson json{{"time", UtcNow()},           {"title", content.title},
                     {"text", content.text},       {"picture", content.picturePath},
                     {"address", content.address}, {"code", code}};
    auto file = Engine::DataFolder::File(SharedContentFileName);
    if (Engine::Files::WriteText(file, Dump(json, 2) + "\n"))
        Log::Info("Shared content written to {}", file.string());
}

void DesktopNativeLayer::nativeUDSetIntegerForKey(std::string_view key, int value)
{
    Engine::PrefsStore::SetInt(NativeKey(key), value);
    // Saved after each change, so the value does not depend on a later save or an orderly exit.
    Engine::PrefsStore::Save();
}

int DesktopNativeLayer::nativeUDGetIntegerForKey(std::string_view key)
{
    // A key never set reads as 0, just like a stored 0; nativeUDHasKey tells the two apart.
    return Engine::PrefsStore::GetInt(NativeKey(key), 0);
}

bool DesktopNativeLayer::nativeUDHasKey(std::string_view key)
{
    return Engine::PrefsStore::HasKey(NativeKey(key));
}

void DesktopNativeLayer::nativeAskForGetCoin(std::string_view code)
{
    AskForCoin(NativeMethod::AskForGetCoin, NativeCallback::GetCoinDidClose, code);
}

void DesktopNativeLayer::nativeAskForUseCoin(std::string_view code)
{
    AskForCoin(NativeMethod::AskForUseCoin, NativeCallback::UseCoinDidClose, code);
}

// Shared by both coin calls, which differ in the callback that carries the answer. The answer text
// and delay are fixed here, so reloading the settings affects later requests only. A code that
// cannot be parsed is answered with the text before its first ';' as the placement, or with the
// whole code if it has none, and reports no video.
void DesktopNativeLayer::AskForCoin(std::string_view method, std::string_view callback, std::string_view code)
{
    Log::Info("Native {}({})", method, code);
    PendingCoin pending{.callback = std::string(callback), .remainingSeconds = _settings.coinDelaySeconds};
    if (auto request = CoinRequest::Parse(code))
    {
        pending.answer = CoinAnswer{.placementId = request->placementId, .result = _settings.coinResult}.Code();
        pending.video = true;
        Send(NativeCallback::RewardDidOpen);
    }
    else
    {
        // Still answered, unrewarded: the game waits for every answer (a use-coin request holds a freeze).
        pending.answer = CoinAnswer{.placementId = std::string(code.substr(0, code.find(';'))), .result = "no"}.Code();
    }
    _pendingCoins.push_back(std::move(pending));
}

void DesktopNativeLayer::Update(float unscaledDeltaSeconds)
{
    double delta = unscaledDeltaSeconds > 0 ? unscaledDeltaSeconds : 0; // also NaN
    // Frame times that add up to the delay answer on that frame, whatever their rounding.
    constexpr double Tolerance = 1e-6;
    std::vector<PendingCoin> due;
    std::vector<PendingCoin> waiting;
    for (auto& pending : _pendingCoins)
    {
        // With a delay of 1 second and frames of 0.04f, which is stored slightly below 0.04, 25
        // frames leave about 0.00000002 seconds. That is within Tolerance, so the answer goes out
        // on frame 25 and not on frame 26.
        pending.remainingSeconds -= delta;
        (pending.remainingSeconds > Tolerance ? waiting : due).push_back(std::move(pending));
    }
    // Put back before anything is sent: a request made in response to a Send is appended to this
    // list, and assigning afterwards would wipe it out. Such a request starts its countdown with
    // the next Update.
    _pendingCoins = std::move(waiting);
    for (const auto& pending : due)
    {
        Log::Info("Native {}({})", pending.callback, pending.answer);
        // The close report goes before the coin answer, completing the open report sent with the
        // request. Answers due on the same frame keep the order of their requests.
        if (pending.video)
            Send(NativeCallback::RewardDidClose);
        Send(pending.callback, pending.answer);
    }
}

} // namespace Oskelle
