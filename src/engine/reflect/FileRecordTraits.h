#pragma once

#include "engine/core/JsonRecord.h"
#include "engine/reflect/FieldTraits.h"

#include <string>
#include <type_traits>

namespace Engine
{

/// Plain records of the game's files (a static Fields list, see engine/core/JsonRecord.h) as editor fields: the
/// same JSON object the files hold. Reading is all or nothing: a value of the wrong type anywhere leaves the
/// field as it was and is reported. Include this header where such a field is bound.
template <typename R>
struct FieldTraits<R,
                   std::enable_if_t<JsonRecord::Record<R> && !Detail::BoundRecord<R> && !std::is_base_of_v<Object, R>>>
{
    static bool Read(void* a, const nlohmann::json& j, FieldReader& r)
    {
        std::string error;
        if (JsonRecord::ReadOver(j, *static_cast<R*>(a), &error))
            return true;
        r.Error(error);
        return false;
    }
    static nlohmann::ordered_json Write(const void* a)
    {
        return nlohmann::ordered_json::parse(JsonRecord::ToJson(*static_cast<const R*>(a)));
    }
    static const FieldType& Type()
    {
        static const FieldType t{FieldKind::Record, &Read, &Write, &Detail::CopyAs<R>};
        return t;
    }
};

} // namespace Engine
