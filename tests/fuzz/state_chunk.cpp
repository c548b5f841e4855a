// The host restores a project: any bytes as the state chunk. Whatever state
// the instance then holds, its next save is a chunk that a second instance
// accepts, and that one saves a chunk accepted again.
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0 || size >= (1u << 30))
        return 0;
    auto& product = fuzzsupport::product();
    product.setStateInformation(data, static_cast<int>(size));
    juce::MemoryBlock saved;
    product.getStateInformation(saved);
    fuzzsupport::expectAcceptedChunk(saved, "state");

    auto& fresh = fuzzsupport::freshProduct();
    fresh.setStateInformation(saved.getData(), static_cast<int>(saved.getSize()));
    juce::MemoryBlock again;
    fresh.getStateInformation(again);
    fuzzsupport::expectAcceptedChunk(again, "state, saved again");
    return 0;
}
