// A new instance reads the user settings file beside the module.
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzsupport::writeSettings(data, size);
    fuzzsupport::product().loadUserSettings();
    return 0;
}
