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

// A second instance, started the same way, that reads what the first saved.
Talvoren& freshProduct();

// Aborts (a finding) unless the chunk is one the plug-in accepts: what an
// instance saves must always load again.
void expectAcceptedChunk(const juce::MemoryBlock& chunk, const char* what);

// The bytes as the content of a scratch file beside the product's settings.
juce::File asFile(const std::uint8_t* data, std::size_t size);

// The product's settings file, holding the bytes.
void writeSettings(const std::uint8_t* data, std::size_t size);
} // namespace fuzzsupport

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
