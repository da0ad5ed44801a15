// The desktop native layer's settings file: whatever it holds, the layer starts.
#include "FuzzSupport.h"

#include "engine/core/Files.h"
#include "native/DesktopNativeLayer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Fuzz::Start();
    const auto file = Engine::DataFolder::File(Oskelle::DesktopNativeLayer::SettingsFileName);
    Engine::Files::WriteText(file, Fuzz::Text(data, size));
    Oskelle::DesktopNativeLayer layer(Oskelle::DesktopNativeLayer::Options{});
    Fuzz::RemoveKeptAside(file.parent_path(), file.filename().string());
    return 0;
}
