#pragma once

#include "framework/XmlReader.h"

#include <juce_core/juce_core.h>

#include <vector>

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

// Each kind of file is refused unread above its own bound: far above what the
// plug-in writes of that kind with every name at its bound (a preset bank of
// 256 groups about 1.5 MB, a pattern bank under 1 MB, a preset, pattern, drum
// map or controller map under 100 KB, settings a few KB), and far below what
// would make an instance slow to start from the files its settings name.
constexpr juce::int64 maxSettingsFileBytes = 1 << 20;
constexpr juce::int64 maxPresetFileBytes = 1 << 20;
constexpr juce::int64 maxPresetBankFileBytes = 4 << 20;
constexpr juce::int64 maxPatternFileBytes = 1 << 20;
constexpr juce::int64 maxPatternBankFileBytes = 4 << 20;
constexpr juce::int64 maxDrumMapFileBytes = 1 << 20;
constexpr juce::int64 maxControllerMapFileBytes = 1 << 20;

enum class ReadResult
{
    missing,    // nothing there, or no regular file (a folder, a pipe, a device)
    tooLarge,   // a regular file above the bound, not read
    unreadable, // a regular file that could not be opened or read
    read,
};

// The whole content of a regular file of at most maxBytes. The file is opened
// without blocking and checked again once open, so a pipe or device put in
// its place meanwhile is not read either.
ReadResult readFileBytes(const juce::File& file, juce::int64 maxBytes, std::vector<char>& content);

// The file's document element, or null when the file is missing, not a
// regular file, larger than maxBytes or refused by the guarded reader
// (XmlReader.h).
std::unique_ptr<juce::XmlElement> readXmlFile(const juce::File& file, juce::int64 maxBytes = maxDocumentFileBytes);

// The file a write to the given path replaces: the path itself when nothing
// or a regular file is there, the final target of a symbolic link to a
// regular file, and none (the default File) for anything else: a folder, a
// pipe, a device, a socket, a dangling link or a link to any of those.
juce::File findWriteTarget(const juce::File& file);

// True when a file may be written at the path: its folder exists and is
// writable, and a file there is a regular one with a write permission bit
// (root may write anything, so the bits decide).
bool mayWriteAt(const juce::File& file);
// True for an existing folder with a write permission bit that the process may write in.
bool mayWriteIn(const juce::File& folder);

// The element as the plug-in writes every document: UTF-8 with an XML
// declaration, no DTD, JUCE's indented layout (attribute lists wrapped at 60)
// and CR LF line ends.
juce::MemoryBlock formatDocument(const juce::XmlElement& element);

// Writes the element (formatDocument) to the file. The text goes to a
// temporary file beside the target that then replaces it, so a failed write
// leaves the old file whole; the new file keeps the old one's mode and, where
// the process may, its owner, and a new file is made with the process's umask.
// A file with other hard links is rewritten in place, so every name keeps
// seeing it. An existing read-only target is left alone. A symbolic link stays
// a link: the file it leads to is written.
bool writeXmlFile(const juce::XmlElement& element, const juce::File& file);
} // namespace documentfiles
