#include "native/DesktopNativeLayer.h"

#include "engine/core/Files.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/PrefsStore.h"
#include "native/NativeCodes.h"

#include <SDL.h>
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

// SDL's message boxes do not wrap, so the lines are kept short.
constexpr const char* PolicyText = "Oskelle keeps your progress and settings in files on this computer.\n"
                                   "\n"
                                   "This desktop build sends nothing over the network: the analytics\n"
                                   "events a phone build would report are written only to the file\n"
                                   "analytics.jsonl in the game's data folder, and shared pictures\n"
                                   "stay on this computer.\n"
                                   "\n"
                                   "Do you agree to this privacy policy? Declining closes the game.";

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

bool WriteWhole(int fd, const std::string& bytes)
{
    const char* data = bytes.data();
    size_t left = bytes.size();
    while (left > 0)
    {
        ssize_t n = ::write(fd, data, left);
        if (n < 0 && errno == EINTR)
            continue;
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
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0)
    {
        Log::Error("Cannot append to {}: {}", file.string(), std::strerror(errno));
        return false;
    }
    off_t size = ::lseek(fd, 0, SEEK_END);
    char last = '\n';
    if (size > 0 && ::pread(fd, &last, 1, size - 1) == 1 && last != '\n')
        line.insert(line.begin(), '\n');
    line += '\n';
    bool ok = WriteWhole(fd, line) && ::fdatasync(fd) == 0;
    int savedErrno = errno;
    ok = ::close(fd) == 0 && ok;
    if (!ok)
        Log::Error("Cannot append to {}: {}", file.string(), std::strerror(savedErrno));
    return ok;
}

std::optional<bool> ShowPolicyDialog()
{
    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "Decline"},
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Agree"},
    };
    SDL_MessageBoxData box{};
    box.flags = SDL_MESSAGEBOX_INFORMATION;
    box.window = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetKeyboardFocus() : nullptr;
    box.title = "Privacy Policy";
    box.message = PolicyText;
    box.numbuttons = SDL_arraysize(buttons);
    box.buttons = buttons;
    int pressed = -1;
    if (SDL_ShowMessageBox(&box, &pressed) < 0)
    {
        Log::Error("Cannot show the privacy policy: {}; start with {} to agree", SDL_GetError(),
                   DesktopNativeLayer::AgreeSwitch);
        return std::nullopt;
    }
    return pressed == 1; // closing the box declines
}

void RequestQuit()
{
    if (!SDL_WasInit(SDL_INIT_EVENTS))
    {
        Log::Error("Cannot ask the application to quit: SDL's event queue is not running");
        return;
    }
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    if (SDL_PushEvent(&quit) < 0)
        Log::Error("Cannot ask the application to quit: {}", SDL_GetError());
}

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

std::string NativeKey(std::string_view key)
{
    return std::string(DesktopNativeLayer::KeyPrefix) + std::string(key);
}

} // namespace

DesktopNativeLayer::Options DesktopNativeLayer::Options::FromArguments(int argc, const char* const* argv, bool window)
{
    Options options{.window = window};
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
    _settings = Settings{};
    auto file = Engine::DataFolder::File(SettingsFileName);
    std::error_code ec;
    if (!std::filesystem::exists(file, ec))
    {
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
        if (it->is_number() && std::isfinite(it->get<double>()) && it->get<double>() >= 0)
            _settings.coinDelaySeconds = it->get<double>();
        else
            Log::Warning("Native setting 'coinDelaySeconds' in {} is not a number of seconds; ignored", file.string());
    }
}

bool DesktopNativeLayer::nativeIsFeatrueEnable(std::string_view name)
{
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
    if (_options.agreePrivacyPolicy)
    {
        Log::Info("Privacy policy agreed by {}", AgreeSwitch);
        Send(NativeCallback::PolicyDidAgree);
        return;
    }
    if (!_options.window)
    {
        Log::Warning("The privacy policy cannot be shown without a window; start with {} to agree", AgreeSwitch);
        return;
    }
    std::optional<bool> agreed = _options.policyDialog ? _options.policyDialog() : ShowPolicyDialog();
    if (!agreed)
        return;
    if (*agreed)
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
    Engine::PrefsStore::Save();
}

int DesktopNativeLayer::nativeUDGetIntegerForKey(std::string_view key)
{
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
        pending.remainingSeconds -= delta;
        (pending.remainingSeconds > Tolerance ? waiting : due).push_back(std::move(pending));
    }
    _pendingCoins = std::move(waiting);
    for (const auto& pending : due)
    {
        Log::Info("Native {}({})", pending.callback, pending.answer);
        if (pending.video)
            Send(NativeCallback::RewardDidClose);
        Send(pending.callback, pending.answer);
    }
}

} // namespace Oskelle
