#include "framework/DocumentFiles.h"

#include <sys/stat.h>

namespace documentfiles
{
bool isRegularFile(const juce::File& file)
{
    if (file == juce::File())
        return false;
    struct stat info {};
    return stat(file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG(info.st_mode);
}

std::unique_ptr<juce::XmlElement> readXmlFile(const juce::File& file)
{
    if (!isRegularFile(file) || file.getSize() > maxDocumentFileBytes)
        return nullptr;
    return juce::XmlDocument::parse(file);
}

bool writeXmlFile(const juce::XmlElement& element, const juce::File& file)
{
    if (file == juce::File() || file.isDirectory())
        return false;
    // Renaming over a file succeeds whatever the file's own mode (and root may
    // write anything), so a target without write permission bits is refused here.
    if (file.existsAsFile())
    {
        struct stat info {};
        if (stat(file.getFullPathName().toRawUTF8(), &info) != 0 || (info.st_mode & 0222) == 0
            || !file.hasWriteAccess())
            return false;
    }

    juce::XmlElement::TextFormat format;
    format.customEncoding = "UTF-8";
    format.lineWrapLength = 60;
    format.newLineChars = "\r\n";
    return element.writeTo(file, format);
}
} // namespace documentfiles
