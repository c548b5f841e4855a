#pragma once

#include "drummachine/Talvoren.h"

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>

// What every fuzz target shares: one product instance, started as the host
// entry starts it, whose readers each input is fed to, and a scratch file for
// the readers that take files. Each target defines LLVMFuzzerTestOneInput.
namespace fuzzsupport
{
Talvoren& product();

// True when the bytes are a chunk the plug-in's reader accepts.
bool isAcceptedChunk(const std::uint8_t* data, std::size_t size);

// A second instance, started the same way, that tells whether it accepted
// the last chunk it was given as its own state or program.
struct FreshProduct : Talvoren
{
    void readPluginState(const juce::XmlElement& element) override;
    void readProgramState(const juce::XmlElement& element) override;
    bool accepted = false;
};
FreshProduct& freshProduct();

// Hands what the first instance saved to the second and aborts (a finding)
// unless the second accepts it: what an instance saves must always load again.
void expectStateLoadsAgain(const juce::MemoryBlock& saved);
void expectProgramLoadsAgain(const juce::MemoryBlock& saved);

// The bytes as the content of a scratch file beside the product's settings.
juce::File asFile(const std::uint8_t* data, std::size_t size);

// The product's settings file, holding the bytes.
void writeSettings(const std::uint8_t* data, std::size_t size);
} // namespace fuzzsupport

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
