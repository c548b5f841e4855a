#pragma once

#include "framework/XmlReader.h"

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
constexpr juce::int64 maxDocumentFileBytes = static_cast<juce::int64>(xmlreader::maximumSize);

// The file's document element, or null when the file is missing, not a
// regular file, larger than maxDocumentFileBytes or refused by the guarded
// reader (XmlReader.h).
std::unique_ptr<juce::XmlElement> readXmlFile(const juce::File& file);

// The file a write to the given path replaces: the path itself when nothing
// or a regular file is there, the final target of a symbolic link to a
// regular file, and none (the default File) for anything else: a folder, a
// pipe, a device, a socket, a dangling link or a link to any of those.
juce::File findWriteTarget(const juce::File& file);

// Writes the element as UTF-8 with an XML declaration, no DTD, JUCE's indented
// layout (attribute lists wrapped at 60) and CR LF line ends. The text goes to a
// temporary file beside the target that then replaces it, so a failed write
// leaves the old file whole; an existing read-only target is left alone. A
// symbolic link stays a link: the file it leads to is replaced.
bool writeXmlFile(const juce::XmlElement& element, const juce::File& file);
} // namespace documentfiles
