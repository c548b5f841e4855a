// The host restores a project: any bytes as the state chunk.
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 0 && size < (1u << 30))
        fuzzsupport::product().setStateInformation(data, static_cast<int>(size));
    return 0;
}
