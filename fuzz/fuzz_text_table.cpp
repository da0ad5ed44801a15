// The text table: read in every language.
#include "FuzzSupport.h"

#include "services/LocalizationManager.h"

using Oskelle::LocalizationManager;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Fuzz::Start();
    // The same bytes are parsed once for each language, since the language is an argument of the
    // parser. The results are dropped, so refused text is no failure.
    for (auto language : {LocalizationManager::English, LocalizationManager::SimpleChinese,
                          LocalizationManager::TraditionalChinese, LocalizationManager::Japanese})
        LocalizationManager::ParseTable(Fuzz::Text(data, size), language, "MyLocalization");
    return 0;
}
