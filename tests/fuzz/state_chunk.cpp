// The host restores a project: any bytes as the state chunk. When the chunk
// is accepted, the state the instance then holds is saved into a chunk that a
// second instance accepts. A refused chunk changes nothing, so its save would
// be the last one again.
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0 || size >= (1u << 30))
        return 0;
    auto& product = fuzzsupport::product();
    product.setStateInformation(data, static_cast<int>(size));
    if (!fuzzsupport::isAcceptedChunk(data, size))
        return 0;
    juce::MemoryBlock saved;
    product.getStateInformation(saved);
    fuzzsupport::expectStateLoadsAgain(saved);
    return 0;
}
