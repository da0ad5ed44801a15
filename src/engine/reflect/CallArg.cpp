/*
 * Turns argument kinds into words and builds the message for an operation that has no overload for
 * the kind given.
 */
#include "engine/reflect/CallArg.h"

namespace Engine
{

const char* ArgKindName(ArgKind kind)
{
    switch (kind)
    {
    case ArgKind::None: return "no";
    case ArgKind::Int: return "integer";
    case ArgKind::Float: return "float";
    case ArgKind::Text: return "text";
    case ArgKind::Flag: return "flag";
    case ArgKind::Color: return "colour";
    case ArgKind::Object: return "object";
    case ArgKind::Component: return "component";
    case ArgKind::Asset: return "asset";
    case ArgKind::Firing: return "firing";
    }
    // Reached only by a value outside the listed kinds.
    return "?";
}

std::string NoOverloadFor(ArgKind kind)
{
    // Handled apart, because the sentence below would read "takes no no argument".
    if (kind == ArgKind::None)
        return "needs an argument";
    return std::string("takes no ") + ArgKindName(kind) + " argument";
}

} // namespace Engine
