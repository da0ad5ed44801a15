// The input commands of headless scripts: "key down <key>" and "key up <key>" hold and release a key as if it
// were pressed on a keyboard, from the next frame on.

#include "engine/input/Input.h"
#include "engine/input/KeyCode.h"
#include "engine/world/HeadlessRunner.h"

namespace Engine
{
namespace
{

const bool keyCommand =
    CommandScript::AddCommand({.name = "key",
                               .check = [](const std::vector<std::string>& words) -> std::optional<std::string>
                               {
                                   if (words.size() != 3 || (words[1] != "down" && words[1] != "up"))
                                       return "expected \"key down <key>\" or \"key up <key>\"";
                                   auto key = KeyCodeFromName(words[2]);
                                   if (!key || *key == KeyCode::None)
                                       return "\"" + words[2] + "\" is not a key";
                                   return std::nullopt;
                               },
                               .run = [](World&, const std::vector<std::string>& words)
                               { Input::InjectKey(*KeyCodeFromName(words[2]), words[1] == "down"); }});

} // namespace
} // namespace Engine
