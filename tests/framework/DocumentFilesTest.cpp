// Writing a document file keeps what the file is to the user: its mode, its
// owner, its other names; a new one gets the user's umask.
#include "framework/DocumentFiles.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
struct stat statOf(const juce::File& file)
{
    struct stat info
    {
    };
    ::lstat(file.getFullPathName().toRawUTF8(), &info);
    return info;
}

juce::XmlElement document(const char* value)
{
    juce::XmlElement element("Doc");
    element.setAttribute("value", value);
    return element;
}

bool holds(const juce::File& file, const char* value)
{
    auto root = documentfiles::readXmlFile(file);
    return root != nullptr && root->getStringAttribute("value") == value;
}
} // namespace

TEST(DocumentFiles, ARewriteKeepsModeOwnerAndHardLinks)
{
    const testsupport::TempFolder temp;
    const auto file = temp.file("doc.xml");
    ASSERT_TRUE(documentfiles::writeXmlFile(document("1"), file));

    // a private file stays private, and one of another owner keeps its owner
    ASSERT_EQ(::chmod(file.getFullPathName().toRawUTF8(), 0600), 0);
    const bool mayChown = ::geteuid() == 0;
    if (mayChown)
    {
        ASSERT_EQ(::chown(file.getFullPathName().toRawUTF8(), 4321, 4322), 0);
    }
    ASSERT_TRUE(documentfiles::writeXmlFile(document("2"), file));
    EXPECT_TRUE(holds(file, "2"));
    EXPECT_EQ(statOf(file).st_mode & 07777, 0600u);
    if (mayChown)
    {
        EXPECT_EQ(statOf(file).st_uid, 4321u);
        EXPECT_EQ(statOf(file).st_gid, 4322u);
    }

    // a second name sees the new content: the link is not split
    const auto other = temp.file("other-name.xml");
    ASSERT_EQ(::link(file.getFullPathName().toRawUTF8(), other.getFullPathName().toRawUTF8()), 0);
    ASSERT_TRUE(documentfiles::writeXmlFile(document("a much longer value than before"), file));
    ASSERT_TRUE(documentfiles::writeXmlFile(document("3"), file));
    EXPECT_TRUE(holds(other, "3"));
    EXPECT_EQ(statOf(other).st_ino, statOf(file).st_ino);
    EXPECT_EQ(statOf(file).st_nlink, 2u);
    EXPECT_EQ(temp.folder.getNumberOfChildFiles(juce::File::findFiles, "*"), 2); // nothing left beside

    // a read-only file is left as it is
    ASSERT_EQ(::chmod(file.getFullPathName().toRawUTF8(), 0444), 0);
    EXPECT_FALSE(documentfiles::writeXmlFile(document("4"), file));
    EXPECT_TRUE(holds(file, "3"));
}

TEST(DocumentFiles, ANewFileTakesTheUmask)
{
    const testsupport::TempFolder temp;
    for (const mode_t mask : { 077u, 022u })
    {
        const mode_t previous = ::umask(mask);
        const auto file = temp.file("new-" + juce::String(static_cast<int>(mask)) + ".xml");
        EXPECT_TRUE(documentfiles::writeXmlFile(document("1"), file));
        ::umask(previous);
        EXPECT_EQ(statOf(file).st_mode & 0777, 0666u & ~mask) << mask;
    }
}

TEST(DocumentFiles, EachKindIsRefusedUnreadAboveItsBound)
{
    const testsupport::TempFolder temp;
    const struct
    {
        const char* what;
        juce::int64 bound;
    } kinds[] = {
        { "settings", documentfiles::maxSettingsFileBytes },
        { "preset", documentfiles::maxPresetFileBytes },
        { "preset bank", documentfiles::maxPresetBankFileBytes },
        { "pattern", documentfiles::maxPatternFileBytes },
        { "pattern bank", documentfiles::maxPatternBankFileBytes },
        { "drum map", documentfiles::maxDrumMapFileBytes },
        { "controller map", documentfiles::maxControllerMapFileBytes },
    };
    for (const auto& kind : kinds)
    {
        EXPECT_LE(kind.bound, documentfiles::maxDocumentFileBytes / 4) << kind.what;
        for (const juce::int64 size : { kind.bound, kind.bound + 1 })
        {
            // a document of exactly that size: white space fills it up
            const auto file = temp.file("doc");
            const std::string head = "<Doc value=\"1\"/>";
            std::string text = head + std::string(static_cast<size_t>(size) - head.size(), ' ');
            ASSERT_TRUE(file.replaceWithData(text.data(), text.size()));
            EXPECT_EQ(documentfiles::readXmlFile(file, kind.bound) != nullptr, size <= kind.bound) << kind.what << size;
        }
    }
}
