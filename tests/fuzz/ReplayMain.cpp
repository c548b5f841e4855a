// Without libFuzzer (a compiler that has none), each target replays the
// inputs it is given, files or folders of files, as libFuzzer would run them.
#include "tests/fuzz/FuzzSupport.h"

#include <cstdio>
#include <vector>

int main(int argc, char** argv)
{
    LLVMFuzzerInitialize(&argc, &argv);
    int count = 0;
    for (int i = 1; i < argc; ++i)
    {
        const juce::File given(juce::File::getCurrentWorkingDirectory().getChildFile(argv[i]));
        auto files = given.isDirectory() ? given.findChildFiles(juce::File::findFiles, false)
                                         : juce::Array<juce::File> { given };
        files.sort();
        for (const auto& file : files)
        {
            juce::MemoryBlock bytes;
            if (!file.loadFileAsData(bytes))
            {
                std::fprintf(stderr, "cannot read %s\n", file.getFullPathName().toRawUTF8());
                return 1;
            }
            LLVMFuzzerTestOneInput(static_cast<const std::uint8_t*>(bytes.getData()), bytes.getSize());
            ++count;
        }
    }
    std::printf("replayed %d inputs\n", count);
    return count > 0 ? 0 : 1;
}
