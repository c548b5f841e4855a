#include "framework/XmlReader.h"

#include <expat.h>

#include <climits>
#include <cstring>
#include <string>
#include <unordered_set>

namespace xmlreader
{
namespace
{
struct Check
{
    XML_Parser parser = nullptr;
    int depth = 0;
    std::unordered_set<std::string> elementNames, attributeNames;
    // The run of text since the last tag, in characters; white space alone
    // is no text (indentation).
    int textLength = 0;
    bool textHasContent = false;
    bool refused = false;

    void refuse()
    {
        refused = true;
        XML_StopParser(parser, XML_FALSE);
    }
};

// Characters of UTF-8 text: every byte that does not continue a sequence.
int countCharacters(const char* text, int bytes)
{
    int count = 0;
    for (int i = 0; i < bytes; ++i)
        count += (static_cast<unsigned char>(text[i]) & 0xc0u) != 0x80u ? 1 : 0;
    return count;
}

bool isNameAttribute(const char* name)
{
    return (name[0] == 'n' || name[0] == 'N') && (name[1] == 'a' || name[1] == 'A')
           && (name[2] == 'm' || name[2] == 'M') && (name[3] == 'e' || name[3] == 'E') && name[4] == 0;
}

void endText(Check& check)
{
    check.textLength = 0;
    check.textHasContent = false;
}

void XMLCALL characterData(void* userData, const XML_Char* text, int length)
{
    auto& check = *static_cast<Check*>(userData);
    for (int i = 0; i < length && !check.textHasContent; ++i)
        check.textHasContent = !(text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n');
    check.textLength += countCharacters(text, length);
    if (check.textHasContent && check.textLength > maximumTextLength)
        check.refuse();
}

void XMLCALL startElement(void* userData, const XML_Char* name, const XML_Char** attributes)
{
    auto& check = *static_cast<Check*>(userData);
    endText(check);
    if (++check.depth > maximumDepth)
        return check.refuse();
    // Expat's table of element names grows like its attribute tables.
    if (check.elementNames.emplace(name).second && static_cast<int>(check.elementNames.size()) > maximumElementNames)
        return check.refuse();
    for (auto** a = attributes; *a != nullptr; a += 2)
        if (check.attributeNames.emplace(*a).second
            && static_cast<int>(check.attributeNames.size()) > maximumAttributeNames)
            return check.refuse();
    for (auto** a = attributes; *a != nullptr; a += 2)
    {
        const int limit = isNameAttribute(a[0]) ? maximumNameLength : maximumTextLength;
        const auto bytes = std::strlen(a[1]);
        // A character takes at least one byte: most values need no count.
        if (bytes > static_cast<std::size_t>(limit) && countCharacters(a[1], static_cast<int>(bytes)) > limit)
            return check.refuse();
    }
}

void XMLCALL endElement(void* userData, const XML_Char*)
{
    auto& check = *static_cast<Check*>(userData);
    endText(check);
    --check.depth;
}

// None of the plug-in's documents has a DTD; refusing them leaves no entity
// to expand and no external file for JUCE's parser to open.
void XMLCALL startDoctype(void* userData, const XML_Char*, const XML_Char*, const XML_Char*, int)
{
    static_cast<Check*>(userData)->refuse();
}

// JUCE's parser loops for ever on a well-formed processing instruction
// followed by text inside an element ("<a><?x?>t</a>"). None of the plug-in's
// documents has one (the XML declaration is none).
void XMLCALL processingInstruction(void* userData, const XML_Char*, const XML_Char*)
{
    static_cast<Check*>(userData)->refuse();
}

void XMLCALL entityDeclaration(void* userData, const XML_Char*, int, const XML_Char*, int, const XML_Char*,
                               const XML_Char*, const XML_Char*, const XML_Char*)
{
    static_cast<Check*>(userData)->refuse();
}

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

const char* find(const char* from, const char* end, const char* what, std::size_t length)
{
    auto* found = static_cast<const char*>(::memmem(from, static_cast<std::size_t>(end - from), what, length));
    return found != nullptr ? found + length : end;
}

// Expat reads a whole start tag before it reports the element, and keeps its
// attributes in tables that grow worse than linearly: a tag with a million
// attributes takes seconds. One linear pass first refuses a tag with more
// attributes than a document may name, and anything that declares a DTD.
bool tagsWithinLimits(const char* text, std::size_t size)
{
    const char* p = text;
    const char* const end = text + size;
    while ((p = static_cast<const char*>(std::memchr(p, '<', static_cast<std::size_t>(end - p)))) != nullptr)
    {
        const auto left = static_cast<std::size_t>(end - p);
        if (left >= 4 && std::memcmp(p, "<!--", 4) == 0)
            p = find(p + 4, end, "-->", 3);
        else if (left >= 9 && std::memcmp(p, "<![CDATA[", 9) == 0)
            p = find(p + 9, end, "]]>", 3);
        else if (left >= 2 && p[1] == '!')
            return false;
        else if (left >= 2 && p[1] == '?')
            p = find(p + 2, end, "?>", 2);
        else
        {
            int attributes = 0;
            char quote = 0;
            for (++p; p < end; ++p)
            {
                const char c = *p;
                if (quote != 0)
                    quote = c == quote ? 0 : quote;
                else if (c == '"' || c == '\'')
                    quote = c;
                else if (c == '=' && ++attributes > maximumAttributeNames)
                    return false;
                else if (c == '>' || c == '<')
                    break;
            }
        }
        if (p >= end)
            break;
    }
    return true;
}

// The part of the text both parsers see: up to the first zero byte, without
// a UTF-8 byte order mark and leading white space (JUCE skips both, expat
// wants an XML declaration at the very start).
void trim(const char*& text, std::size_t& size)
{
    if (const void* zero = std::memchr(text, 0, size))
        size = static_cast<std::size_t>(static_cast<const char*>(zero) - text);
    if (size >= 3 && std::memcmp(text, "\xef\xbb\xbf", 3) == 0)
    {
        text += 3;
        size -= 3;
    }
    while (size > 0 && isSpace(*text))
    {
        ++text;
        --size;
    }
}
} // namespace

bool isAcceptable(const char* text, std::size_t size)
{
    if (text == nullptr || size == 0 || size > maximumSize || size > static_cast<std::size_t>(INT_MAX)
        || !tagsWithinLimits(text, size))
        return false;
    // The text is given as UTF-8 whatever its declaration names, as JUCE reads
    // it.
    XML_Parser parser = XML_ParserCreate("UTF-8");
    if (parser == nullptr)
        return false;
    Check check;
    check.parser = parser;
    XML_SetUserData(parser, &check);
    XML_SetElementHandler(parser, startElement, endElement);
    XML_SetCharacterDataHandler(parser, characterData);
    XML_SetStartDoctypeDeclHandler(parser, startDoctype);
    XML_SetEntityDeclHandler(parser, entityDeclaration);
    XML_SetProcessingInstructionHandler(parser, processingInstruction);
    XML_SetParamEntityParsing(parser, XML_PARAM_ENTITY_PARSING_NEVER);
    // The whole text in one call: expat then never re-scans a long token.
    const bool wellFormed = XML_Parse(parser, text, static_cast<int>(size), XML_TRUE) == XML_STATUS_OK;
    XML_ParserFree(parser);
    return wellFormed && !check.refused;
}

std::unique_ptr<juce::XmlElement> parse(const char* text, std::size_t size)
{
    if (text == nullptr)
        return nullptr;
    trim(text, size);
    if (!isAcceptable(text, size))
        return nullptr;
    return juce::XmlDocument::parse(juce::String::fromUTF8(text, static_cast<int>(size)));
}

std::unique_ptr<juce::XmlElement> parseDocumentBytes(const void* data, std::size_t size)
{
    if (data == nullptr || size > maximumSize)
        return nullptr;
    const auto* bytes = static_cast<const char*>(data);
    if (size >= 2
        && (juce::CharPointer_UTF16::isByteOrderMarkBigEndian(bytes)
            || juce::CharPointer_UTF16::isByteOrderMarkLittleEndian(bytes)))
    {
        // JUCE turns UTF-16 into its own UTF-8 strings; what it makes of
        // broken surrogates is then checked like any other text.
        const auto text = juce::String::createStringFromData(bytes, static_cast<int>(size));
        return parse(text.toRawUTF8(), text.getNumBytesAsUTF8());
    }
    return parse(bytes, size);
}

std::unique_ptr<juce::XmlElement> parseChunk(const void* data, std::size_t size)
{
    // JUCE's frame: the magic number and the text length, little-endian, then
    // the text; a length past the end of the data reads what is there.
    if (data == nullptr || size <= 8 || juce::ByteOrder::littleEndianInt(data) != 0x21324356u)
        return nullptr;
    const auto length = static_cast<int>(juce::ByteOrder::littleEndianInt(static_cast<const char*>(data) + 4));
    if (length <= 0)
        return nullptr;
    const auto available = size - 8;
    return parse(static_cast<const char*>(data) + 8,
                 static_cast<std::size_t>(length) < available ? static_cast<std::size_t>(length) : available);
}
} // namespace xmlreader
