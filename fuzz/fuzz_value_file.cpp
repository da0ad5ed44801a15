// Value files: the reader, the round trip of the values through the file form, and loading whatever the file
// holds.
#include "FuzzSupport.h"

#include "engine/core/Files.h"
#include "values/GenericData.h"

using Oskelle::GenericData;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Fuzz::Start();
    const std::string_view text = Fuzz::Text(data, size);

    GenericData values{"fuzz_values"};
    // Refused text skips the round trip. For accepted text two written forms are compared, never
    // the input itself, whose spacing or key order may differ.
    if (values.ReadJson(text))
    {
        const std::string once = values.ToJson();
        GenericData again{"fuzz_values"};
        std::string error;
        if (!again.ReadJson(once, &error))
            Fuzz::Fail("a value file written does not read back: " + error, once);
        if (again.ToJson() != once)
            Fuzz::Fail("values read back from their file are written differently", once);
    }

    const auto file = Engine::DataFolder::File("fuzz_values.json");
    GenericData asset{"fuzz_values"};
    // Gives the asset a value before loading, so the load runs over existing contents and not an
    // empty object.
    asset.SetInteger("kept", 1);
    asset.Save(file);
    // Replaces the file just saved, so Load meets the fuzzed text where a good file stood.
    Engine::Files::WriteText(file, text);
    asset.Load(file);
    Fuzz::RemoveKeptAside(file.parent_path(), file.filename().string());
    return 0;
}
