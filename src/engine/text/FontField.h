#pragma once

#include "engine/reflect/FieldTraits.h"
#include "engine/reflect/Registry.h"
#include "engine/text/Font.h"

#include <fmt/format.h>

namespace Engine
{

/// Fonts in editor fields and call-list arguments: the resource path the font manifest knows them by
/// ("Fonts/SetoFont"). An unknown path is reported and leaves the font as it was.
template <> struct FieldTraits<Font>
{
    static bool Read(void* a, const nlohmann::json& j, FieldReader& r)
    {
        if (!j.is_string())
        {
            r.Error("expected the resource path of a font");
            return false;
        }
        const std::string path = j.get<std::string>();
        if (!Font::Exists(path))
        {
            r.Error(fmt::format("no font \"{}\" in the font manifest", path));
            return false;
        }
        *static_cast<Font*>(a) = Font::Load(path);
        return true;
    }
    static nlohmann::ordered_json Write(const void* a) { return static_cast<const Font*>(a)->Path(); }
    static const FieldType& Type()
    {
        static const FieldType t{FieldKind::AssetRef, &Read, &Write, &Detail::CopyAs<Font>};
        return t;
    }
};

/// Makes the names of TextAnchor ("UpperLeft" … "LowerRight") known to scene files; the text components call it
/// when they bind. Registering again is harmless.
void RegisterTextAnchorNames();

} // namespace Engine
