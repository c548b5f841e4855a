// The user loads a preset file into a slot.
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto& product = fuzzsupport::product();
    product.loadPresetFile(fuzzsupport::asFile(data, size), size % 128);
    return 0;
}
