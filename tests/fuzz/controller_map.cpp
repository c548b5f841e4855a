// The user loads a MIDI controller map file, or a new instance the one its settings name.
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzsupport::product().midiControl->loadMapFile(fuzzsupport::asFile(data, size).getFullPathName());
    return 0;
}
