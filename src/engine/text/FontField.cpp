/*
 * Pairs the nine TextAnchor values with their names in one registry table, filled by a single
 * call.
 */
#include "engine/text/FontField.h"

#include "engine/text/TextLayout.h"

namespace Engine
{

void RegisterTextAnchorNames()
{
    // The strings are what scene files hold, so changing one here leaves scenes written with the
    // old spelling without a match; the enumerator beside it can be renamed freely.
    Registry::Enum<TextAnchor>("TextAnchor", {{"UpperLeft", TextAnchor::UpperLeft},
                                              {"UpperCenter", TextAnchor::UpperCenter},
                                              {"UpperRight", TextAnchor::UpperRight},
                                              {"MiddleLeft", TextAnchor::MiddleLeft},
                                              {"MiddleCenter", TextAnchor::MiddleCenter},
                                              {"MiddleRight", TextAnchor::MiddleRight},
                                              {"LowerLeft", TextAnchor::LowerLeft},
                                              {"LowerCenter", TextAnchor::LowerCenter},
                                              {"LowerRight", TextAnchor::LowerRight}});
}

} // namespace Engine
