// Any bytes as a resource text, read as the resource readers read theirs:
// parameter definitions, events, the default preset and preset bank, the
// factory pattern banks and the drum map.
#include "tests/fuzz/FuzzSupport.h"

#include "framework/NameIdMap.h"
#include "framework/ParameterManager.h"
#include "framework/XmlHelpers.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // As loadResourceAsString makes its text: up to the first zero byte.
    const auto* bytes = reinterpret_cast<const char*>(data);
    const auto* zero = static_cast<const char*>(std::memchr(bytes, 0, size));
    const auto length = zero != nullptr ? static_cast<std::size_t>(zero - bytes) : size;
    const auto root = xml::parse(juce::String::fromUTF8(bytes, static_cast<int>(length)));
    if (root == nullptr)
        return 0;

    ParameterManager parameters;
    parameters.loadDefinitions(*root);
    NameIdMap events;
    events.loadEventsXml(*root);
    auto& product = fuzzsupport::product();
    if (product.isPresetElement(*root))
        product.readPresetAt(*root, 0);
    product.readPresetBank(*root);
    product.readDrumMap(*root);
    product.getSequencer()->readPatternBank(*root, size % 2 == 0 ? patterntype::host : patterntype::native);
    return 0;
}
