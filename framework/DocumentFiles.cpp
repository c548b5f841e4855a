/*
 * Reads and writes XML documents through POSIX calls, checking what a path leads to before its
 * content is touched. A read goes from readXmlFile to readFileBytes, which checks the path, opens
 * it and checks the open descriptor again, and then to the XML parser. A write goes through
 * writeXmlFile: findWriteTarget resolves links, mayWriteAt checks permissions, formatDocument
 * builds the whole text in memory, and the link count then chooses rewriteInPlace or
 * replaceThroughTemporary. The only state kept between calls is the counter behind the temporary
 * names.
 */
#include "framework/DocumentFiles.h"

#include "framework/XmlReader.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace documentfiles
{
namespace
{
// The mode bits are tested as well as access(), because access() grants root writing whatever the
// mode is. A 0444 file is thus refused even for root.
bool hasWriteBits(const char* path)
{
    struct stat info
    {
    };
    return ::stat(path, &info) == 0 && (info.st_mode & 0222) != 0 && ::access(path, W_OK) == 0;
}

bool writeAll(int fd, const char* data, std::size_t size)
{
    for (std::size_t done = 0; done < size;)
    {
        // One write() may take only part of the data, so each round goes on from what is already
        // done.
        const auto n = ::write(fd, data + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        // Zero counts as failure too, since a call that makes no progress would otherwise repeat
        // forever.
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Over the old content, then cut to the new length: every hard link keeps
// the file. Only a write that fails part-way (a full disk) can leave it mixed.
bool rewriteInPlace(const juce::File& target, const juce::MemoryBlock& text)
{
    // Without O_TRUNC the old bytes stay until they are overwritten. O_NONBLOCK keeps the open
    // from waiting on a pipe that has no reader.
    const int fd = ::open(target.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info
    {
    };
    // The order matters: the descriptor is proved regular before a byte is written, and the cut
    // comes after the text. If 600 bytes replace 900, ftruncate removes the last 300.
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)
              && writeAll(fd, static_cast<const char*>(text.getData()), text.getSize())
              && ::ftruncate(fd, static_cast<off_t>(text.getSize())) == 0 && ::fsync(fd) == 0;
    // close() stands first so that && cannot skip it when an earlier step failed.
    ok = ::close(fd) == 0 && ok;
    return ok;
}

bool replaceThroughTemporary(const juce::File& target, const struct stat* old, const juce::MemoryBlock& text)
{
    // Shared by all threads, so two saves at once in this process get different names; the process
    // id in the name separates processes.
    static std::atomic<unsigned> counter { 0 };
    // The temporary must be in the target's own folder, because rename() cannot move a file
    // between file systems.
    const auto folder = target.getParentDirectory();
    juce::File temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt)
    {
        temporary = folder.getChildFile("." + target.getFileName() + ".tmp" + juce::String(static_cast<int>(::getpid()))
                                        + "-" + juce::String(++counter));
        // 0666 and the umask, as every program makes a new file.
        fd = ::open(temporary.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // Only a name already taken is worth another try; an error such as a missing folder would
        // come back each time.
        if (fd < 0 && errno != EEXIST)
            return false;
    }
    if (fd < 0)
        return false;
    bool ok = true;
    if (old != nullptr)
    {
        // The owner first: changing it may clear the set-id bits the mode brings back.
        if (::fchown(fd, old->st_uid, old->st_gid) != 0)
            (void) ::fchown(fd, static_cast<uid_t>(-1), old->st_gid);
        // The mask drops the file type from st_mode and keeps the permission, set-id and sticky
        // bits.
        ok = ::fchmod(fd, old->st_mode & 07777) == 0;
    }
    // The text is synced before the rename, so the target's name does not come to stand for data
    // that is not yet on disk.
    ok = ok && writeAll(fd, static_cast<const char*>(text.getData()), text.getSize()) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    // Up to here the target is untouched; rename() swaps the new file in as one step.
    ok = ok && ::rename(temporary.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) == 0;
    if (!ok)
        ::unlink(temporary.getFullPathName().toRawUTF8());
    return ok;
}
} // namespace

bool isRegularFile(const juce::File& file)
{
    if (file == juce::File())
        return false;
    struct stat info
    {
    };
    // stat() follows symbolic links, so a link to a regular file passes.
    return stat(file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG(info.st_mode);
}

// The content is empty after every result but read, so a caller never sees part of a failed read.
ReadResult readFileBytes(const juce::File& file, juce::int64 maxBytes, std::vector<char>& content)
{
    content.clear();
    if (!isRegularFile(file))
        return ReadResult::missing;
    const int fd = ::open(file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return ReadResult::unreadable;
    struct stat info
    {
    };
    // From here the checks are made on the descriptor, which stays with the same file even if the
    // path is replaced. The size must fit both the caller's bound and the XML reader's.
    auto result = ReadResult::read;
    if (::fstat(fd, &info) != 0)
        result = ReadResult::unreadable;
    else if (!S_ISREG(info.st_mode))
        result = ReadResult::missing;
    else if (info.st_size < 0 || info.st_size > maxBytes
             || static_cast<std::size_t>(info.st_size) > xmlreader::maximumSize)
        result = ReadResult::tooLarge;
    if (result == ReadResult::read)
    {
        // The size taken at fstat() fixes how much is read; bytes appended later are left out.
        content.resize(static_cast<std::size_t>(info.st_size));
        std::size_t done = 0;
        while (done < content.size())
        {
            const auto n = ::read(fd, content.data() + done, content.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                result = ReadResult::unreadable;
            if (n <= 0)
                break; // the file shrank: what was read is the content
            done += static_cast<std::size_t>(n);
        }
        // Cuts the unfilled tail: if 1000 bytes were expected and the file ended after 700, 700
        // remain.
        content.resize(done);
    }
    ::close(fd);
    if (result != ReadResult::read)
        content.clear();
    return result;
}

std::unique_ptr<juce::XmlElement> readXmlFile(const juce::File& file, juce::int64 maxBytes)
{
    std::vector<char> content;
    if (readFileBytes(file, maxBytes, content) != ReadResult::read || content.empty())
        return nullptr;
    return xmlreader::parseDocumentBytes(content.data(), content.size());
}

juce::File findWriteTarget(const juce::File& file)
{
    if (file == juce::File())
        return {};
    const auto path = file.getFullPathName();
    struct stat info
    {
    };
    // lstat() looks at the link itself. Only ENOENT means a new file can go here; any other error,
    // such as a folder that may not be searched, gives no target.
    if (::lstat(path.toRawUTF8(), &info) != 0)
        return errno == ENOENT ? file : juce::File();
    if (S_ISLNK(info.st_mode))
    {
        char resolved[PATH_MAX];
        // The whole chain of links is resolved because renaming over the link would replace the
        // link and leave the file it leads to unchanged.
        if (::realpath(path.toRawUTF8(), resolved) == nullptr)
            return {}; // a dangling or looping link
        const juce::File target(juce::String::fromUTF8(resolved));
        return isRegularFile(target) ? target : juce::File();
    }
    return S_ISREG(info.st_mode) ? file : juce::File();
}

bool mayWriteAt(const juce::File& file)
{
    const auto target = findWriteTarget(file);
    // The folder must be writable because the temporary is created and renamed there.
    if (target == juce::File() || !hasWriteBits(target.getParentDirectory().getFullPathName().toRawUTF8()))
        return false;
    struct stat info
    {
    };
    // A failing stat() means that nothing is there yet, and then the folder check alone decides.
    return ::stat(target.getFullPathName().toRawUTF8(), &info) != 0
           || hasWriteBits(target.getFullPathName().toRawUTF8());
}

bool mayWriteIn(const juce::File& folder)
{
    return folder != juce::File() && folder.isDirectory() && hasWriteBits(folder.getFullPathName().toRawUTF8());
}

juce::MemoryBlock formatDocument(const juce::XmlElement& element)
{
    juce::XmlElement::TextFormat format;
    format.customEncoding = "UTF-8";
    format.lineWrapLength = 60;
    format.newLineChars = "\r\n";
    juce::MemoryOutputStream out;
    element.writeTo(out, format);
    return out.getMemoryBlock();
}

bool writeXmlFile(const juce::XmlElement& element, const juce::File& file)
{
    const auto target = findWriteTarget(file);
    // The document is written beside the target and renamed over it, which
    // succeeds whatever the file's own mode (and root may write anything), so a
    // target or a folder without write permission bits is refused here.
    if (target == juce::File() || !mayWriteAt(target))
        return false;
    // The text is complete before a file is opened, so formatting never happens with a
    // half-written file on disk.
    const auto text = formatDocument(element);
    struct stat old
    {
    };
    const bool exists = ::stat(target.getFullPathName().toRawUTF8(), &old) == 0;
    // A rename would move only this name to the new file, and the other hard links would keep the
    // old content.
    if (exists && old.st_nlink > 1)
        return rewriteInPlace(target, text);
    return replaceThroughTemporary(target, exists ? &old : nullptr, text);
}
} // namespace documentfiles
