/*
 * Stands in for a phone layer by logging calls and answering from plain maps. Each native method
 * first passes its name and its arguments as text to Record, which appends to one list; the asking
 * methods then look up their answer. CallTexts, CallsTo and Count read that same list, so their
 * results start afresh after Clear, while the answer maps are kept.
 */
#include "native/RecordingNativeLayer.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

namespace Oskelle
{
namespace
{

// Looks up without inserting, so asking for an unknown key leaves the test's map unchanged. The
// maps' std::less<> comparator accepts a string_view without building a string.
template <typename Map> auto Find(const Map& map, std::string_view key, typename Map::mapped_type absent)
{
    auto it = map.find(key);
    return it == map.end() ? absent : it->second;
}

} // namespace

std::string RecordingNativeLayer::Call::Text() const
{
    // A call with arguments "coins" and "3" reads "nativeUDSetIntegerForKey(coins, 3)"; one
    // without arguments reads "more()".
    return fmt::format("{}({})", method, fmt::join(arguments, ", "));
}

std::vector<std::string> RecordingNativeLayer::CallTexts() const
{
    std::vector<std::string> texts;
    for (const auto& call : _calls)
        texts.push_back(call.Text());
    return texts;
}

size_t RecordingNativeLayer::Count(std::string_view method) const
{
    return CallsTo(method).size();
}

// Returns copies, which stay valid after Clear or further calls.
std::vector<RecordingNativeLayer::Call> RecordingNativeLayer::CallsTo(std::string_view method) const
{
    std::vector<Call> calls;
    for (const auto& call : _calls)
        if (call.method == method)
            calls.push_back(call);
    return calls;
}

void RecordingNativeLayer::Record(std::string_view method, std::vector<std::string> arguments)
{
    _calls.push_back(Call{.method = std::string(method), .arguments = std::move(arguments)});
}

bool RecordingNativeLayer::nativeIsFeatrueEnable(std::string_view name)
{
    Record(NativeMethod::IsFeatrueEnable, {std::string(name)});
    return Find(features, name, false);
}

bool RecordingNativeLayer::nativeIsPlacementReady(std::string_view placement)
{
    Record(NativeMethod::IsPlacementReady, {std::string(placement)});
    return Find(readyPlacements, placement, false);
}

void RecordingNativeLayer::showPolicy(std::string_view text)
{
    // Only recorded: no agreement follows unless the test sends the callback itself.
    Record(NativeMethod::ShowPolicy, {std::string(text)});
}

void RecordingNativeLayer::initializeSDK()
{
    Record(NativeMethod::InitializeSDK);
}

void RecordingNativeLayer::nativeShowMyBanner()
{
    Record(NativeMethod::ShowMyBanner);
}

void RecordingNativeLayer::displayInterstitial(int type)
{
    Record(NativeMethod::DisplayInterstitial, {std::to_string(type)});
}

void RecordingNativeLayer::nativeAnalyticsLogEvent(std::string_view code)
{
    Record(NativeMethod::AnalyticsLogEvent, {std::string(code)});
}

void RecordingNativeLayer::more()
{
    Record(NativeMethod::More);
}

void RecordingNativeLayer::nativeShowLeaderboard()
{
    Record(NativeMethod::ShowLeaderboard);
}

void RecordingNativeLayer::nativeShareContent(std::string_view code)
{
    Record(NativeMethod::ShareContent, {std::string(code)});
}

int RecordingNativeLayer::nativeGetUninstallCounts()
{
    Record(NativeMethod::GetUninstallCounts);
    return uninstallCount;
}

void RecordingNativeLayer::nativeUDSetIntegerForKey(std::string_view key, int value)
{
    Record(NativeMethod::UDSetIntegerForKey, {std::string(key), std::to_string(value)});
    // Overwrites an earlier value, including one the test preset, so later reads see what the game
    // stored.
    integers.insert_or_assign(std::string(key), value);
}

int RecordingNativeLayer::nativeUDGetIntegerForKey(std::string_view key)
{
    Record(NativeMethod::UDGetIntegerForKey, {std::string(key)});
    return Find(integers, key, 0);
}

bool RecordingNativeLayer::nativeUDHasKey(std::string_view key)
{
    Record(NativeMethod::UDHasKey, {std::string(key)});
    // A key stored with value 0 is present here, although nativeUDGetIntegerForKey gives 0 for it
    // just as for a missing key.
    return integers.contains(key);
}

void RecordingNativeLayer::nativeAskForGetCoin(std::string_view code)
{
    // No answer is scheduled; a test plays the player by sending onNativeGetCoinDidClose.
    Record(NativeMethod::AskForGetCoin, {std::string(code)});
}

void RecordingNativeLayer::nativeAskForUseCoin(std::string_view code)
{
    Record(NativeMethod::AskForUseCoin, {std::string(code)});
}

void RecordingNativeLayer::NativeShowMessage(std::string_view message)
{
    Record(NativeMethod::ShowMessage, {std::string(message)});
}

} // namespace Oskelle
