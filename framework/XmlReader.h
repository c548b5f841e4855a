#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <memory>

// The one road by which the plug-in reads XML: host chunks, files and
// resources. A document is first checked by expat (well-formed, valid UTF-8,
// no DTD, no processing instruction, bounded nesting and numbers of names),
// and only a document that passes is handed to JUCE's parser, which builds the
// elements. Names and texts longer than the bounds below are refused too.
// JUCE's parser on its own loops for ever on some broken texts and
// on processing instructions followed by text, recurses once per level of
// nesting and pools every distinct attribute name in a sorted array.
namespace xmlreader
{
// Far above any document of the plug-in (they nest at most seven deep and use
// fewer than forty names), and low enough that building, copying and deleting
// the elements, which recurse once per level, fit a thread stack of a few
// hundred kilobytes.
constexpr int maximumDepth = 256;
constexpr int maximumAttributeNames = 1024;
constexpr int maximumElementNames = 1024;
constexpr std::size_t maximumSize = 16u << 20;

// What one text may hold, in characters: a "name" attribute (presets, groups,
// banks, patterns, maps; real ones are a few dozen characters) and any other
// attribute value or run of text (paths fit PATH_MAX). The writer escapes a
// character into at most ten bytes ("&#x10ffff;"), so with these bounds every
// state the plug-in stores is written far below maximumSize and reads back.
constexpr int maximumNameLength = 256;
constexpr int maximumTextLength = 4096;

// True when the text (UTF-8, no terminator needed) is a document JUCE's
// parser may be given.
bool isAcceptable(const char* text, std::size_t size);

// The document element of a UTF-8 text, or null when it is refused. Leading
// white space and a byte order mark are skipped, and the text ends at its
// first zero byte, as JUCE's strings do.
std::unique_ptr<juce::XmlElement> parse(const char* text, std::size_t size);

// The document element of a text that may start with a byte order mark of
// UTF-8 or UTF-16, as files and resources may.
std::unique_ptr<juce::XmlElement> parseDocumentBytes(const void* data, std::size_t size);

// A host chunk in JUCE's binary XML frame (the magic "VC2!", the text length,
// the UTF-8 text), or null when it is no such chunk or its text is refused.
std::unique_ptr<juce::XmlElement> parseChunk(const void* data, std::size_t size);
} // namespace xmlreader
