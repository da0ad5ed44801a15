/*
 * Gives each reading problem its place in the file, then counts and logs it. The base look-ups
 * find nothing. Those for objects and components show this only by null, while those for assets
 * also report it, so their callers need not.
 */
#include "engine/reflect/FieldReader.h"

#include "engine/core/Log.h"

#include <fmt/format.h>

namespace Engine
{

void FieldReader::Error(std::string_view message)
{
    ++_errors;
    OnError(Where(), message);
}

std::string FieldReader::Where() const
{
    std::string where = _source;
    bool first = true;
    for (const std::string& e : _entries)
    {
        // An index joins the name before it without a comma: the entries "points" and "[3]" of
        // a.json give "a.json: points[3]".
        if (!e.empty() && e[0] == '[')
            where += e;
        else
        {
            where += first ? ": " : ", ";
            where += e;
        }
        first = false;
    }
    return where;
}

void FieldReader::OnError(const std::string& where, std::string_view message) { Log::Error("{}: {}", where, message); }

Object* FieldReader::FindObject(std::string_view) { return nullptr; }

Object* FieldReader::FindComponent(std::string_view, const Accepts&) { return nullptr; }

std::shared_ptr<const void> FieldReader::LoadAsset(std::type_index, std::string_view path)
{
    Error(fmt::format("the asset \"{}\" cannot be loaded here: this file gives no assets", path));
    return nullptr;
}

std::shared_ptr<void> FieldReader::LoadMutableAsset(std::type_index, std::string_view path)
{
    Error(fmt::format("the asset \"{}\" cannot be loaded here: this file gives no assets", path));
    return nullptr;
}

} // namespace Engine
