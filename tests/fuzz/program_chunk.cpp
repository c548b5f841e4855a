// The host loads a program: any bytes as the program chunk. The program the
// instance then saves is accepted by a second instance.
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0 || size >= (1u << 30))
        return 0;
    auto& product = fuzzsupport::product();
    product.setCurrentProgramStateInformation(data, static_cast<int>(size));
    juce::MemoryBlock saved;
    product.getCurrentProgramStateInformation(saved);
    fuzzsupport::expectAcceptedChunk(saved, "program");

    auto& fresh = fuzzsupport::freshProduct();
    fresh.setCurrentProgramStateInformation(saved.getData(), static_cast<int>(saved.getSize()));
    juce::MemoryBlock again;
    fresh.getCurrentProgramStateInformation(again);
    fuzzsupport::expectAcceptedChunk(again, "program, saved again");
    return 0;
}
