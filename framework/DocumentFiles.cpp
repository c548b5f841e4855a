#include "framework/DocumentFiles.h"

#include "framework/XmlReader.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace documentfiles
{
namespace
{
// The whole content of a regular file, or false. The file is opened without
// blocking and checked again once open, so a pipe or device put in its place
// meanwhile is not read either.
bool readRegularFile(const juce::File& file, std::vector<char>& content)
{
    if (!isRegularFile(file))
        return false;
    const int fd = ::open(file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info {};
    const bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size >= 0
                    && static_cast<std::size_t>(info.st_size) <= xmlreader::maximumSize;
    if (ok)
    {
        content.resize(static_cast<std::size_t>(info.st_size));
        std::size_t done = 0;
        while (done < content.size())
        {
            const auto n = ::read(fd, content.data() + done, content.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break; // the file shrank: what was read is the content
            done += static_cast<std::size_t>(n);
        }
        content.resize(done);
    }
    ::close(fd);
    return ok;
}

bool mayWrite(const juce::File& file)
{
    struct stat info {};
    return stat(file.getFullPathName().toRawUTF8(), &info) == 0 && (info.st_mode & 0222) != 0
           && file.hasWriteAccess();
}
} // namespace

bool isRegularFile(const juce::File& file)
{
    if (file == juce::File())
        return false;
    struct stat info {};
    return stat(file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG(info.st_mode);
}

std::unique_ptr<juce::XmlElement> readXmlFile(const juce::File& file)
{
    std::vector<char> content;
    if (!readRegularFile(file, content) || content.empty())
        return nullptr;
    return xmlreader::parseDocumentBytes(content.data(), content.size());
}

juce::File findWriteTarget(const juce::File& file)
{
    if (file == juce::File())
        return {};
    const auto path = file.getFullPathName();
    struct stat info {};
    if (::lstat(path.toRawUTF8(), &info) != 0)
        return errno == ENOENT ? file : juce::File();
    if (S_ISLNK(info.st_mode))
    {
        char resolved[PATH_MAX];
        if (::realpath(path.toRawUTF8(), resolved) == nullptr)
            return {}; // a dangling or looping link
        const juce::File target(juce::String::fromUTF8(resolved));
        return isRegularFile(target) ? target : juce::File();
    }
    return S_ISREG(info.st_mode) ? file : juce::File();
}

bool writeXmlFile(const juce::XmlElement& element, const juce::File& file)
{
    const auto target = findWriteTarget(file);
    if (target == juce::File())
        return false;
    // The document is written beside the target and renamed over it, which
    // succeeds whatever the file's own mode (and root may write anything), so a
    // target or a folder without write permission bits is refused here.
    if (target.existsAsFile() && !mayWrite(target))
        return false;
    if (!mayWrite(target.getParentDirectory()))
        return false;

    juce::XmlElement::TextFormat format;
    format.customEncoding = "UTF-8";
    format.lineWrapLength = 60;
    format.newLineChars = "\r\n";
    return element.writeTo(target, format);
}
} // namespace documentfiles
