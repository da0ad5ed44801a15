/*
 * Checks, with a recording layer in place of a platform's, that a callback sent by the native side
 * waits in the process-wide bridge until the world runs a frame, and only then reaches its
 * handler.
 */
#include "engine/world/World.h"
#include "native/NativeBridge.h"
#include "native/NativeSubsystem.h"
#include "native/RecordingNativeLayer.h"
#include "support/TestSupport.h"

namespace
{

class NativeSubsystemTest : public Testing::EngineTest
{
protected:
    // Main() outlives the test, so it is reset here for the next one.
    ~NativeSubsystemTest() override { Oskelle::NativeBridge::Main().Reset(); }
};

TEST_F(NativeSubsystemTest, CallbacksAreDeliveredAtTheStartOfTheNextFrame)
{
    Engine::World world({.frameDelta = 1.0 / 60});
    world.AddSubsystem<Oskelle::NativeSubsystem>();
    auto& bridge = Oskelle::NativeBridge::Main();
    auto& layer = bridge.Install<Oskelle::RecordingNativeLayer>();
    std::vector<std::string> got;
    bridge.On("onNativePolicyDidAgree", [&](std::string_view text) { got.emplace_back(text); });
    layer.Send("onNativePolicyDidAgree", "ok");
    EXPECT_TRUE(got.empty());
    world.Frame();
    EXPECT_EQ(got, std::vector<std::string>{"ok"});
}

} // namespace
