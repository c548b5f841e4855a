// A new instance reads the user settings file beside the module. Whatever it
// then holds, its settings are written into a file that is read again.
#include "tests/fuzz/FuzzSupport.h"

#include "framework/DocumentFiles.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzsupport::writeSettings(data, size);
    auto& product = fuzzsupport::product();
    product.loadUserSettings();
    auto settings = product.createUserSettings();
    if (settings == nullptr)
        return 0;
    const auto text = documentfiles::formatDocument(*settings);
    if (static_cast<juce::int64>(text.getSize()) > documentfiles::maxSettingsFileBytes
        || xmlreader::parseDocumentBytes(text.getData(), text.getSize()) == nullptr)
    {
        std::fprintf(stderr, "the settings written (%zu bytes) are refused\n", text.getSize());
        std::abort();
    }
    return 0;
}
