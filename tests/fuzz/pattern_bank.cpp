// The user loads a pattern bank file, and one is the default bank of a new instance.
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto& sequencer = *fuzzsupport::product().getSequencer();
    const auto file = fuzzsupport::asFile(data, size);
    sequencer.loadPatternBankFile(file);
    sequencer.loadPatternBankFromFile(file, size % 2 == 0 ? patterntype::host : patterntype::native);
    return 0;
}
