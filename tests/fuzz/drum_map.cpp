// The user loads a drum map file, or a new instance its default one.
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzsupport::product().loadDrumMapFile(fuzzsupport::asFile(data, size));
    return 0;
}
