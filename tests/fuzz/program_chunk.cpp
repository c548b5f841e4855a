// The host loads a program: any bytes as the program chunk.
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 0 && size < (1u << 30))
        fuzzsupport::product().setCurrentProgramStateInformation(data, static_cast<int>(size));
    return 0;
}
