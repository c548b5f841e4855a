// The host loads a program: any bytes as the program chunk. When the chunk is
// accepted, the program the instance then saves is accepted by a second
// instance.
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0 || size >= (1u << 30))
        return 0;
    auto& product = fuzzsupport::product();
    product.setCurrentProgramStateInformation(data, static_cast<int>(size));
    if (!fuzzsupport::isAcceptedChunk(data, size))
        return 0;
    juce::MemoryBlock saved;
    product.getCurrentProgramStateInformation(saved);
    fuzzsupport::expectProgramLoadsAgain(saved);
    return 0;
}
