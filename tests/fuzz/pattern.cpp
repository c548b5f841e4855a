// The user loads a pattern file into the edited pattern.
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzsupport::product().getSequencer()->loadPatternFile(fuzzsupport::asFile(data, size));
    return 0;
}
