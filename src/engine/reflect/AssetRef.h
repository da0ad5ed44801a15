#pragma once

#include "engine/reflect/CallArg.h"
#include "engine/reflect/FieldTraits.h"

#include <memory>
#include <string>
#include <type_traits>

namespace Engine
{

/// A reference to an asset by resource path ("Sounds/LevelBegin"), as editor fields and call-list arguments
/// hold it. Whoever reads the field loads the asset (scene files through the resource loader); `asset` is
/// null when the path is empty or could not be loaded. `AssetRef<T>` shares the asset read-only;
/// `MutableAssetRef<T>` holds a data asset the game changes in place, of a kind registered for changing.
template <typename T, typename Held = const T> struct AssetRef
{
    std::string path;
    std::shared_ptr<Held> asset;

    Held* get() const { return asset.get(); }
    Held* operator->() const { return asset.get(); }
    explicit operator bool() const { return asset != nullptr; }
};
template <typename T> using MutableAssetRef = AssetRef<T, T>;

/// Asset references in editor fields: the resource path as a text, or null.
template <typename T, typename Held> struct FieldTraits<AssetRef<T, Held>>
{
    static constexpr bool changeable = !std::is_const_v<Held>;
    static bool Read(void* a, const nlohmann::json& j, FieldReader& r)
    {
        auto& ref = *static_cast<AssetRef<T, Held>*>(a);
        if (j.is_null() || (j.is_string() && j.get<std::string>().empty()))
        {
            ref = {};
            return true;
        }
        if (!j.is_string())
        {
            r.Error("expected a resource path");
            return false;
        }
        AssetRef<T, Held> loaded{j.get<std::string>(), nullptr};
        if constexpr (changeable)
            loaded.asset = std::static_pointer_cast<T>(r.LoadMutableAsset(typeid(T), loaded.path));
        else
            loaded.asset = std::static_pointer_cast<const T>(r.LoadAsset(typeid(T), loaded.path));
        if (!loaded.asset)
            return false;
        ref = std::move(loaded);
        return true;
    }
    static nlohmann::ordered_json Write(const void* a)
    {
        const auto& ref = *static_cast<const AssetRef<T, Held>*>(a);
        return ref.path.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(ref.path);
    }
    static const FieldType& Type()
    {
        static const FieldType t{FieldKind::AssetRef, &Read, &Write, &Detail::CopyAs<AssetRef<T, Held>>};
        return t;
    }
};

/// Asset arguments of operations (read-only assets).
template <typename T> struct ArgTraits<AssetRef<T>>
{
    static constexpr ArgKind kind = ArgKind::Asset;
    using Type = T;
    static AssetRef<T> From(const CallArg& a) { return {a.text, std::static_pointer_cast<const T>(a.asset)}; }
};
template <typename T> struct ArgTraits<const AssetRef<T>&> : ArgTraits<AssetRef<T>>
{
};

} // namespace Engine
