#pragma once

#include "engine/expr/Expression.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace Engine::Expr
{

/// Parsed expressions by their text, so a text seen before is never parsed again. Texts that do not parse are
/// kept too (with their error). The cache is bounded: when it holds `capacity` texts it starts over empty,
/// which only costs parsing again. Main thread only.
class ExpressionCache
{
public:
    explicit ExpressionCache(size_t capacity = 4096) : _capacity(capacity) {}

    /// The parsed form of `text`; never null. Returned expressions stay valid as long as they are held.
    std::shared_ptr<const Expression> Get(std::string_view text);

    /// How many texts were parsed since the cache was made: a measure of how well it works.
    size_t Parses() const { return _parses; }
    size_t Size() const { return _entries.size(); }
    void Clear() { _entries.clear(); }

    /// The cache shared by the game's conditions.
    static ExpressionCache& Shared();

private:
    struct Hash
    {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };

    std::unordered_map<std::string, std::shared_ptr<const Expression>, Hash, std::equal_to<>> _entries;
    size_t _capacity;
    size_t _parses = 0;
};

} // namespace Engine::Expr
