#pragma once

#include <juce_core/juce_core.h>

// Reading and writing the plug-in's XML document files (settings, maps,
// presets, patterns).
namespace documentfiles
{
// True for an existing regular file: a folder, a pipe or a device is no
// document and must never block or flood a reader.
bool isRegularFile(const juce::File& file);

// No document of ours comes near this size (the largest factory bank is
// about 64 KB, a whole state a few hundred); a larger file is refused unread.
constexpr juce::int64 maxDocumentFileBytes = 16 * 1024 * 1024;

// The file's document element, or null when the file is missing, not a
// regular file, larger than maxDocumentFileBytes or no XML.
std::unique_ptr<juce::XmlElement> readXmlFile(const juce::File& file);

// Writes the element as UTF-8 with an XML declaration, no DTD, JUCE's indented
// layout (attribute lists wrapped at 60) and CR LF line ends. The text goes to a
// temporary file beside the target that then replaces it, so a failed write
// leaves the old file whole; an existing read-only target is left alone.
bool writeXmlFile(const juce::XmlElement& element, const juce::File& file);
} // namespace documentfiles
