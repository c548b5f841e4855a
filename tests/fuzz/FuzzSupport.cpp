/*
 * Holds what the fuzz targets share: a long-lived product, a second one that tests what the first
 * saves, and a scratch folder for input files. Both products are function statics kept for the
 * whole process, so an input meets the state that earlier inputs left. A saved block goes into the
 * second product, whose overrides set a flag that is checked right after.
 */
#include "tests/fuzz/FuzzSupport.h"

#include "framework/XmlReader.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace fuzzsupport
{
namespace
{
// The process id in the name keeps fuzzers that run side by side out of each other's files.
juce::File scratchFolder()
{
    // In memory where there is such a folder: every input is written once.
    static const juce::File folder = [] {
        const juce::File shm("/dev/shm");
        const auto base = shm.isDirectory() ? shm : juce::File::getSpecialLocation(juce::File::tempDirectory);
        auto f = base.getChildFile("talvoren-fuzz-" + juce::String(static_cast<int>(::getpid())));
        f.createDirectory();
        return f;
    }();
    return folder;
}

// Truncating drops the tail of a longer earlier input. One write may take only a part: if 4 of 10
// bytes go first, the loop goes on at offset 4 with the other 6.
void writeBytes(const juce::File& file, const std::uint8_t* data, std::size_t size)
{
    const int fd = ::open(file.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    for (std::size_t done = 0; done < size;)
    {
        const auto n = ::write(fd, data + done, size - done);
        if (n <= 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
}

struct Instance
{
    // Declared first, so JUCE starts before talvoren is constructed and shuts down after it is
    // destroyed.
    juce::ScopedJuceInitialiser_GUI juce;
    Talvoren talvoren;

    Instance()
    {
        // The user's own configuration folder is never read nor written.
        ::setenv("XDG_CONFIG_HOME", scratchFolder().getChildFile("configuration").getFullPathName().toRawUTF8(), 1);
        talvoren.settingsFolder = scratchFolder();
        talvoren.midiControl->setApplicationName(talvoren.getProductName());
        talvoren.initialise();
        talvoren.parameterManager.refreshAll();
        talvoren.setPlayConfigDetails(0, talvoren.getMaxNumOutputChannels(), 44100.0, 512);
        talvoren.prepareToPlay(44100.0, 512);
    }

    // The static folder was completed during this object's constructor, so it is destroyed later
    // and can still be used here.
    ~Instance() { scratchFolder().deleteRecursively(); }
};

Instance& instance()
{
    static Instance made;
    return made;
}
} // namespace

Talvoren& product()
{
    return instance().talvoren;
}

void FreshProduct::readPluginState(const juce::XmlElement& element)
{
    // The verdict is stored before the base class reads, which it does either way.
    accepted = isPluginStateDocument(element);
    Talvoren::readPluginState(element);
}

void FreshProduct::readProgramState(const juce::XmlElement& element)
{
    accepted = isProgramStateDocument(element);
    Talvoren::readProgramState(element);
}

bool isAcceptedChunk(const std::uint8_t* data, std::size_t size)
{
    return xmlreader::parseChunk(data, size) != nullptr;
}

FreshProduct& freshProduct()
{
    // Starts JUCE before second is constructed. Statics are destroyed in reverse order, so second
    // also goes first.
    instance();
    static FreshProduct second;
    static const bool started = [] {
        second.midiControl->setApplicationName(second.getProductName());
        second.initialise();
        second.parameterManager.refreshAll();
        second.setPlayConfigDetails(0, second.getMaxNumOutputChannels(), 44100.0, 512);
        second.prepareToPlay(44100.0, 512);
        return true;
    }();
    (void) started;
    return second;
}

namespace
{
void expectAccepted(const juce::MemoryBlock& saved, const char* what)
{
    if (!freshProduct().accepted)
    {
        std::fprintf(stderr, "the saved %s of %zu bytes is refused by a fresh instance\n", what, saved.getSize());
        std::abort();
    }
}
} // namespace

void expectStateLoadsAgain(const juce::MemoryBlock& saved)
{
    auto& fresh = freshProduct();
    // Without this reset, a chunk that never gets as far as readPluginState would keep the verdict
    // of the call before.
    fresh.accepted = false;
    fresh.setStateInformation(saved.getData(), static_cast<int>(saved.getSize()));
    expectAccepted(saved, "state");
}

void expectProgramLoadsAgain(const juce::MemoryBlock& saved)
{
    auto& fresh = freshProduct();
    fresh.accepted = false;
    fresh.setCurrentProgramStateInformation(saved.getData(), static_cast<int>(saved.getSize()));
    expectAccepted(saved, "program");
}

juce::File asFile(const std::uint8_t* data, std::size_t size)
{
    // The name is fixed, so each call replaces the content of the file returned before.
    const auto file = scratchFolder().getChildFile("input");
    writeBytes(file, data, size);
    return file;
}

void writeSettings(const std::uint8_t* data, std::size_t size)
{
    writeBytes(product().getUserSettingsFile(), data, size);
}
} // namespace fuzzsupport

// Builds the first product before any input runs; the second waits for its first use.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::product();
    return 0;
}
