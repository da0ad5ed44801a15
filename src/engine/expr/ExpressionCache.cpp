/*
 * Looks a text up among the parsed expressions and parses it on a miss; clearing a full cache
 * drops only its own references, so expressions held elsewhere live on.
 */
#include "engine/expr/ExpressionCache.h"

namespace Engine::Expr
{

std::shared_ptr<const Expression> ExpressionCache::Get(std::string_view text)
{
    if (auto it = _entries.find(text); it != _entries.end())
        return it->second;
    if (_entries.size() >= _capacity)
        _entries.clear();
    ++_parses;
    auto parsed = std::make_shared<const Expression>(Expression::Parse(text));
    _entries.emplace(std::string(text), parsed);
    return parsed;
}

ExpressionCache& ExpressionCache::Shared()
{
    static ExpressionCache cache;
    return cache;
}

} // namespace Engine::Expr
