/*
 * Checks which input the XML reader turns into a tree and which it answers with a null pointer:
 * plain text, text in JUCE's binary frame, and files. The small builders at the top make documents
 * of an exact size, so a case can sit on a limit of the reader or one step past it. Two tests run
 * tables of such cases and also look at one resulting tree as a whole. The last test checks
 * attribute lookups on short and long elements. The tests share no state.
 */
#include "framework/DocumentFiles.h"
#include "framework/XmlHelpers.h"
#include "framework/XmlReader.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <string>

namespace
{
// Opens every element before closing the first, so depth is the number of levels: 2 gives two
// opening tags, then two closing ones.
std::string nested(int depth)
{
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += "<a>";
    for (int i = 0; i < depth; ++i)
        text += "</a>";
    return text;
}

// Puts all attributes into one tag, each value equal to its number: count 2 gives n0 with 0 and n1
// with 1. Another prefix yields names that are distinct from the first set.
std::string withAttributeNames(int count, const std::string& prefix = "n")
{
    std::string text = "<a";
    for (int i = 0; i < count; ++i)
        text += " " + prefix + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
    return text + "/>";
}

// The root's name counts too, so the loop starts at 1: count 3 gives root, e1 and e2.
std::string withElementNames(int count)
{
    std::string text = "<root>";
    for (int i = 1; i < count; ++i)
        text += "<e" + std::to_string(i) + "/>";
    return text + "</root>";
}

// Builds the frame that JUCE's copyXmlToBinary writes: magic bytes, a 32-bit length, then the
// text. The length is the caller's and need not match the text, which is what the chunk cases
// vary.
std::string chunk(const std::string& text, juce::uint32 length)
{
    std::string bytes = "VC2!";
    // Low byte first: 1000 is 0x3e8 and becomes e8 03 00 00.
    for (int i = 0; i < 4; ++i)
        bytes += static_cast<char>((length >> (8 * i)) & 0xffu);
    return bytes + text;
}

bool accepted(const std::string& text)
{
    // The size is passed explicitly, so a zero byte inside the text reaches the parser with what
    // follows it.
    return xmlreader::parse(text.data(), text.size()) != nullptr;
}

std::string repeated(const std::string& piece, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += piece;
    return text;
}
} // namespace

TEST(XmlReader, RefusesWhatJuceCannotReadSafelyAndReadsTheRest)
{
    // Limits come from the reader's constants, so the cases at and past a limit move with them.
    // The two tags of 600 names have 1200 distinct names between them, which tests the total and
    // not a single tag.
    const struct
    {
        const char* what;
        // Must be a std::string: one case has a zero byte in its middle, and its length of 8
        // covers the four bytes before it, the zero and the three after.
        std::string text;
        // For the text bounds, an x with an escaped ampersand is six bytes but two characters, so
        // half the bound in repeats reaches it. The name in two-byte characters has twice the
        // bound in bytes and must still pass.
        bool read;
    } cases[] = {
        { "plain", "<a b='1'>text<c/></a>", true },
        { "declaration and comments", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><!-- x --><a/><!-- y -->", true },
        { "white space before the declaration", "\r\n  <?xml version=\"1.0\"?><a/>", true },
        { "byte order mark", "\xef\xbb\xbf<a/>", true },
        { "CDATA and entities", "<a>&amp;&#x41;<![CDATA[<x>]]></a>", true },
        { "another declared encoding is read as UTF-8", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a/>", true },
        { "the text ends at a zero byte", std::string("<a/>\0<<<", 8), true },
        { "nesting at the limit", nested(xmlreader::maximumDepth), true },
        { "attribute names at the limit", withAttributeNames(xmlreader::maximumAttributeNames), true },
        { "the processing instruction that hangs JUCE", "<a><?\xef?>", false },
        { "a well-formed processing instruction before text, which hangs JUCE too", "<a><?x?>t</a>", false },
        { "a processing instruction before the root", "<?xml version=\"1.0\"?><?x y?><a/>", false },
        { "broken UTF-8 in text", "<a>\xff</a>", false },
        { "broken UTF-8 in a value", "<a b='\xc3'/>", false },
        { "deep nesting", nested(30000), false },
        { "nesting past the limit", nested(xmlreader::maximumDepth + 1), false },
        { "too many attributes in one tag", withAttributeNames(xmlreader::maximumAttributeNames + 1), false },
        { "a million attributes in one tag", withAttributeNames(1000000), false },
        { "too many attribute names in all", "<r>" + withAttributeNames(600) + withAttributeNames(600, "m") + "</r>",
          false },
        { "element names at the limit", withElementNames(xmlreader::maximumElementNames), true },
        { "too many element names", withElementNames(xmlreader::maximumElementNames + 1), false },
        { "a DTD", "<!DOCTYPE a [<!ENTITY x \"y\">]><a>&x;</a>", false },
        { "an external DTD", "<!DOCTYPE a SYSTEM \"/etc/passwd\"><a/>", false },
        { "an undefined entity", "<a>&x;</a>", false },
        { "a repeated attribute", "<a b='1' b='2'/>", false },
        { "mismatched tags", "<a></b>", false },
        { "unclosed", "<a><b>", false },
        { "junk after the root", "<a/>junk", false },
        { "empty", "", false },
        { "white space only", " \n ", false },
        // Bounds on texts, counted in characters after references are resolved.
        { "a name at its bound, in two-byte characters",
          "<a name='" + repeated("\xc3\xa9", xmlreader::maximumNameLength) + "'/>", true },
        { "a name past its bound", "<a name='" + repeated("x", xmlreader::maximumNameLength + 1) + "'/>", false },
        { "a name in other letter case past its bound",
          "<a NaMe='" + repeated("x", xmlreader::maximumNameLength + 1) + "'/>", false },
        { "a name of escaped quotes past its bound",
          "<a name='" + repeated("&quot;", xmlreader::maximumNameLength + 1) + "'/>", false },
        { "a path at the bound of texts", "<a file='" + repeated("/", xmlreader::maximumTextLength) + "'/>", true },
        { "any value past the bound of texts", "<a file='" + repeated("/", xmlreader::maximumTextLength + 1) + "'/>",
          false },
        { "a text at its bound, in pieces", "<a>" + repeated("x&amp;", xmlreader::maximumTextLength / 2) + "</a>",
          true },
        { "a text past its bound", "<a>" + repeated("x", xmlreader::maximumTextLength + 1) + "</a>", false },
        { "CDATA past the bound", "<a><![CDATA[" + repeated("x", xmlreader::maximumTextLength + 1) + "]]></a>", false },
        { "long white space between elements is no text",
          "<a>" + repeated(" \r\n", xmlreader::maximumTextLength) + "<b/></a>", true },
        { "texts at the bound in many elements",
          "<a>" + repeated("<b>" + repeated("x", xmlreader::maximumTextLength) + "</b>", 8) + "</a>", true },
    };
    // EXPECT lets the rows after a failing one still run, and the label tells which row failed.
    for (const auto& c : cases)
        EXPECT_EQ(accepted(c.text), c.read) << c.what;

    // What is read is JUCE's tree of the same text.
    auto root = xmlreader::parse("<a b='1'>text<c/></a>", 21);
    // The 21 above is the literal's length without its terminator. A null tree must end the test
    // here, since the next line dereferences it.
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->toString(juce::XmlElement::TextFormat().singleLine().withoutHeader()), "<a b=\"1\">text<c/></a>");
}

TEST(XmlReader, ChunksKeepJucesFrame)
{
    juce::XmlElement state("PluginState");
    state.setAttribute("application", "Talvoren");
    state.createNewChildElement("Child")->setAttribute("value", juce::String::fromUTF8("\xc3\xa9"));
    juce::MemoryBlock block;
    // JUCE writes this chunk itself, so the reader is held to the real frame and not only to the
    // one chunk() builds.
    juce::AudioProcessor::copyXmlToBinary(state, block);
    auto back = xmlreader::parseChunk(block.getData(), block.getSize());
    ASSERT_NE(back, nullptr);
    // The false makes the order of attributes count in the comparison.
    EXPECT_TRUE(back->isEquivalentTo(&state, false));

    const std::string text = "<a/>";
    // The text has four bytes. Length 1000 runs past it and still reads, 3 cuts off the closing
    // bracket and fails, and 0x80000000 is negative as a signed 32-bit number. The case without
    // magic keeps a correct length and text, so only the first four bytes can cause the refusal.
    const struct
    {
        const char* what;
        std::string bytes;
        bool read;
    } cases[] = {
        { "length of the text", chunk(text, 4), true },
        { "length past the end reads what is there", chunk(text, 1000), true },
        { "length with the terminator", chunk(text + '\0', 5), true },
        { "the hanging chunk", chunk("<a><?\xef?>", 8), false },
        { "length 0", chunk(text, 0), false },
        { "negative length", chunk(text, 0x80000000u), false },
        { "length cuts the text", chunk(text, 3), false },
        { "no magic", "VC3!" + chunk(text, 4).substr(4), false },
        { "frame alone", chunk("", 4), false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(xmlreader::parseChunk(c.bytes.data(), c.bytes.size()) != nullptr, c.read) << c.what;
}

TEST(XmlReader, FilesInUtf16AndFilesThatAreNoDocuments)
{
    testsupport::TempFolder temp;
    const auto utf16 = temp.file("utf16.xml");
    // The two flags ask for UTF-16 with a byte order mark; the null leaves line endings as they
    // are.
    ASSERT_TRUE(utf16.replaceWithText(juce::String::fromUTF8("<a b=\"\xc3\xa9\"/>"), true, true, nullptr));
    auto root = documentfiles::readXmlFile(utf16);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(xml::getAttribute(*root, "B"), juce::String::fromUTF8("\xc3\xa9"));

    temp.file("hang.xml").replaceWithText(juce::String::fromUTF8("<a><?\xef?>"));
    EXPECT_EQ(documentfiles::readXmlFile(temp.file("hang.xml")), nullptr);
    EXPECT_EQ(documentfiles::readXmlFile(temp.folder), nullptr);
    // This device never reaches an end, so the reader has to refuse it without trying to read it
    // whole.
    EXPECT_EQ(documentfiles::readXmlFile(juce::File("/dev/zero")), nullptr);
}

// Lookups ignore the names' case and find the first match, also past the
// few attributes that are walked by index.
TEST(XmlReader, AttributeLookupsOnElementsWithManyAttributes)
{
    // Four more attributes follow the numbered ones, so the elements hold 7, 44 and 1004.
    for (int count : { 3, 40, 1000 })
    {
        juce::XmlElement element("e");
        for (int i = 0; i < count; ++i)
            element.setAttribute("n" + juce::String(i), i);
        // JUCE tells attribute names apart by case, so this one and the next both stay on the
        // element, and a lookup of "value" must give the one set first.
        element.setAttribute("Value", "first");
        element.setAttribute("VALUE", "second");
        element.setAttribute("base64:Blob", "AAEC");
        element.setAttribute("Number", "2.5");
        EXPECT_EQ(xml::getAttribute(element, "value"), "first") << count;
        // The last numbered attribute, n999 for a count of 1000, lies behind all the other
        // numbered ones.
        EXPECT_EQ(xml::getAttribute(element, "N" + juce::String(count - 1)), juce::String(count - 1)) << count;
        EXPECT_EQ(xml::getAttribute(element, "BASE64:BLOB"), "AAEC") << count;
        // A name has to match whole; "blob" is only the part after the colon.
        EXPECT_FALSE(xml::hasAttribute(element, "blob")) << count;
        EXPECT_EQ(xml::getAttribute(element, "missing", "default"), "default") << count;
        EXPECT_EQ(xml::getIntAttribute(element, "n1", -1), 1) << count;
        EXPECT_EQ(xml::getDoubleAttribute(element, "number"), 2.5) << count;
    }

    // An element with the most attribute names a document may have, looked up
    // once per attribute as a reader would: done in moments, not minutes.
    const auto text = withAttributeNames(xmlreader::maximumAttributeNames);
    auto element = xmlreader::parse(text.data(), text.size());
    ASSERT_NE(element, nullptr);
    // Each value equals its index, so the default of -1 cannot be mistaken for a found value.
    for (int i = 0; i < xmlreader::maximumAttributeNames; ++i)
        ASSERT_EQ(xml::getIntAttribute(*element, "N" + juce::String(i), -1), i);
}
