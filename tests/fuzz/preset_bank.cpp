// The user loads a preset bank file.
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzsupport::product().loadPresetBankFile(fuzzsupport::asFile(data, size));
    return 0;
}
