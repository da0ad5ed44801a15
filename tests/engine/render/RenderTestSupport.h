#pragma once

#include "engine/core/Files.h"
#include "engine/core/Sanitizer.h"
#include "engine/render/Picture.h"
#include "support/TestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <string>

#if defined(ENGINE_ADDRESS_SANITIZER)
#include <sanitizer/lsan_interface.h>
#endif

namespace Testing
{

/// Windows load the system's video driver, which keeps allocations of its own until the process ends; they are
/// not ours to report.
struct DriverAllocationsIgnored
{
#if defined(ENGINE_ADDRESS_SANITIZER)
    DriverAllocationsIgnored()
    {
        __lsan_disable();
    }
    ~DriverAllocationsIgnored()
    {
        __lsan_enable();
    }
#endif
};

/// Compares a picture with the golden one in tests/fixtures (`name` below it, ".png" included): at most
/// `allowed` pixels may differ by more than `tolerance` in a channel. With OSKELLE_UPDATE_GOLDEN set in the
/// environment the picture becomes the golden one instead; look at it before committing it. A failing
/// comparison leaves the picture drawn in the build folder ("golden/<file name>-actual.png").
inline void ExpectMatchesGolden(const Engine::Picture& picture, const std::string& name, int tolerance,
                                std::size_t allowed)
{
    auto golden = Fixture(name);
    if (std::getenv("OSKELLE_UPDATE_GOLDEN"))
    {
        ASSERT_TRUE(picture.Save(golden, Engine::PictureFormat::Png));
        std::filesystem::remove(Engine::Files::PreviousVersion(golden));
    }
    auto expected = Engine::Picture::Load(golden);
    ASSERT_TRUE(expected) << "no golden picture " << golden << "; run with OSKELLE_UPDATE_GOLDEN=1 to make it";
    auto diff = Engine::Compare(picture, *expected, tolerance);
    EXPECT_LE(diff.pixelsOverTolerance, allowed) << "largest channel difference " << diff.maxChannelDifference;
    if (diff.pixelsOverTolerance > allowed)
        picture.Save(std::filesystem::path(OSKELLE_BINARY_DIR) / "golden" / (golden.stem().string() + "-actual.png"),
                     Engine::PictureFormat::Png);
}

} // namespace Testing
