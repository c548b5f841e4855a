#include "framework/UserSettingsFile.h"

#include "framework/DocumentFiles.h"
#include "framework/XmlReader.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
bool isBlank(const std::vector<char>& content)
{
    for (const char c : content)
        if (!(c == ' ' || c == '\t' || c == '\r' || c == '\n'))
            return false;
    return true;
}

// True when something is at the path that is more than an empty file:
// a document, garbage, or anything that is no regular file.
bool holdsSomething(const juce::File& file)
{
    struct stat info
    {
    };
    if (file == juce::File() || ::lstat(file.getFullPathName().toRawUTF8(), &info) != 0)
        return false;
    std::vector<char> content;
    const auto result = documentfiles::readFileBytes(file, documentfiles::maxSettingsFileBytes, content);
    return result != documentfiles::ReadResult::read || !isBlank(content);
}

// The user's configuration folder may not exist yet; it is made private, as
// the XDG base directory rules ask (mode 0700).
bool makeFolder(const juce::File& folder)
{
    if (folder.isDirectory())
        return true;
    if (folder == juce::File() || folder.getParentDirectory() == folder || !makeFolder(folder.getParentDirectory()))
        return false;
    return ::mkdir(folder.getFullPathName().toRawUTF8(), 0700) == 0 || errno == EEXIST;
}

juce::XmlElement* findChild(const juce::XmlElement& element, const juce::String& tag)
{
    for (auto* child : element.getChildIterator())
        if (!child->isTextElement() && child->getTagName().equalsIgnoreCase(tag))
            return child;
    return nullptr;
}

// Children with distinct tags are a record of settings; repeated tags make a list.
bool isRecord(const juce::XmlElement& element)
{
    std::set<juce::String> tags;
    for (auto* child : element.getChildIterator())
        if (!child->isTextElement() && !tags.insert(child->getTagName().toLowerCase()).second)
            return false;
    return true;
}

bool sameChildren(const juce::XmlElement& a, const juce::XmlElement& b)
{
    auto* x = a.getFirstChildElement();
    auto* y = b.getFirstChildElement();
    for (; x != nullptr && y != nullptr; x = x->getNextElement(), y = y->getNextElement())
        if (!x->isEquivalentTo(y, false))
            return false;
    return x == nullptr && y == nullptr;
}

bool setAttribute(juce::XmlElement& element, const juce::String& name, const juce::String& value)
{
    for (int i = 0; i < element.getNumAttributes(); ++i)
    {
        const auto existing = element.getAttributeName(i);
        if (!existing.equalsIgnoreCase(name))
            continue;
        if (element.getAttributeValue(i) == value)
            return false;
        element.removeAttribute(existing);
        break;
    }
    element.setAttribute(name, value);
    return true;
}
} // namespace

juce::File UserSettingsFile::findUserFolder(const juce::String& productName)
{
    // Only an absolute XDG_CONFIG_HOME counts, as the XDG rules say.
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config != nullptr && config[0] == '/')
        return juce::File(juce::String::fromUTF8(config)).getChildFile(productName);
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/')
        return juce::File(juce::String::fromUTF8(home)).getChildFile(".config").getChildFile(productName);
    return {};
}

UserSettingsFile::Seen UserSettingsFile::look(const juce::File& file)
{
    struct stat info
    {
    };
    const auto path = file.getFullPathName();
    if (file == juce::File() || ::lstat(path.toRawUTF8(), &info) != 0)
        return { errno == ENOENT || file == juce::File() ? Kind::absent : Kind::other, {} };
    if (S_ISREG(info.st_mode))
        return { Kind::regular, {} };
    if (S_ISLNK(info.st_mode))
    {
        char resolved[PATH_MAX];
        if (::realpath(path.toRawUTF8(), resolved) != nullptr
            && documentfiles::isRegularFile(juce::File(juce::String::fromUTF8(resolved))))
            return { Kind::link, juce::String::fromUTF8(resolved) };
    }
    return { Kind::other, {} };
}

std::unique_ptr<juce::XmlElement> UserSettingsFile::locateAndRead(const juce::File& moduleFolder,
                                                                  const juce::File& userFolder,
                                                                  const juce::String& fileName,
                                                                  const DocumentTest& isOurs)
{
    status = Status::none;
    readFile = writeFile = juce::File();
    baseline.reset();
    setAside = false;
    // Without the module's folder there is no settings file at all.
    if (moduleFolder == juce::File())
        return nullptr;

    const auto moduleFile = moduleFolder.getChildFile(fileName);
    const auto userFile = userFolder != juce::File() ? userFolder.getChildFile(fileName) : juce::File();
    // Only a folder that cannot be written sends the settings to the user's:
    // a read-only file in a writable one is the user's choice, kept as it is.
    const bool moduleWritable = documentfiles::mayWriteIn(moduleFolder);
    // A folder, a pipe or a device there is no file to give up for the
    // user's: it stays the settings file, never read nor written.
    const bool moduleIsFile = documentfiles::findWriteTarget(moduleFile) != juce::File();
    if (holdsSomething(moduleFile))
    {
        if (moduleWritable || !moduleIsFile || userFile == juce::File())
            readFile = writeFile = moduleFile;
        else if (holdsSomething(userFile))
            readFile = writeFile = userFile;
        else
        {
            // A file beside a read-only module: its settings are the start,
            // and the user's folder takes them with the user's changes.
            readFile = moduleFile;
            writeFile = userFile;
        }
    }
    else if (holdsSomething(userFile))
        readFile = writeFile = userFile;
    else
        readFile = writeFile = moduleWritable || userFile == juce::File() ? moduleFile : userFile;
    seenAtRead = look(writeFile);
    userFolderToMake = writeFile == userFile ? userFolder : juce::File();

    std::unique_ptr<juce::XmlElement> document;
    const auto seen = look(readFile);
    if (seen.kind == Kind::absent)
        status = Status::missing;
    else if (seen.kind == Kind::other)
        status = Status::foreign;
    else
    {
        std::vector<char> content;
        switch (documentfiles::readFileBytes(readFile, documentfiles::maxSettingsFileBytes, content))
        {
            case documentfiles::ReadResult::read:
                if (isBlank(content))
                    status = Status::missing;
                else if ((document = xmlreader::parseDocumentBytes(content.data(), content.size())) == nullptr)
                    status = Status::unreadable;
                else
                    status = isOurs(*document) ? Status::read : Status::foreign;
                break;
            case documentfiles::ReadResult::tooLarge: status = Status::unreadable; break;
            case documentfiles::ReadResult::missing:
            case documentfiles::ReadResult::unreadable:
                status = Status::foreign; // nothing we could even look at
                break;
        }
    }
    if (status == Status::foreign)
        document.reset();
    // What could not be read beside a read-only module stays there; the
    // user's folder gets a whole new file.
    if (readFile != writeFile && (status == Status::unreadable || status == Status::foreign))
        status = Status::missing;
    return document;
}

void UserSettingsFile::keepBaseline(std::unique_ptr<juce::XmlElement> settings)
{
    baseline = std::move(settings);
}

bool UserSettingsFile::hasChanges(const juce::XmlElement& current) const
{
    return baseline == nullptr || !baseline->isEquivalentTo(&current, false);
}

bool UserSettingsFile::write(const juce::XmlElement& current, const DocumentTest& isOurs)
{
    setAside = false;
    if (status == Status::none || status == Status::foreign || writeFile == juce::File())
        return false;
    const bool changed = hasChanges(current);

    // The path must still stand as it stood: a link to the same file, or a
    // regular file (another instance's rewrite is one); a link or anything
    // else put there meanwhile is left alone.
    const auto now = look(writeFile);
    if (now.kind == Kind::other)
        return false;
    if (now.kind != Kind::absent)
    {
        if (seenAtRead.kind == Kind::link && (now.kind != Kind::link || now.linkTarget != seenAtRead.linkTarget))
            return false;
        if (seenAtRead.kind != Kind::link && now.kind == Kind::link)
            return false;
    }

    bool written = false;
    std::vector<char> content;
    const auto result = documentfiles::readFileBytes(writeFile, documentfiles::maxSettingsFileBytes, content);
    if (now.kind == Kind::absent || (result == documentfiles::ReadResult::read && isBlank(content)))
    {
        written = writeWhole(current, writeFile);
    }
    else
    {
        std::unique_ptr<juce::XmlElement> document;
        if (result == documentfiles::ReadResult::read)
            document = xmlreader::parseDocumentBytes(content.data(), content.size());
        if (document != nullptr && isOurs(*document))
        {
            if (changed && applyChanges(*document, baseline.get(), current))
                written = documentfiles::writeXmlFile(*document, writeFile);
        }
        else if (document == nullptr && status == Status::unreadable && changed
                 && (result == documentfiles::ReadResult::read || result == documentfiles::ReadResult::tooLarge))
        {
            const auto target = documentfiles::findWriteTarget(writeFile);
            const auto path = target.getFullPathName();
            struct stat old
            {
            };
            setAside =
                documentfiles::mayWriteAt(target) && ::stat(path.toRawUTF8(), &old) == 0 && setUnreadableAside(target);
            written = setAside && writeWhole(current, target);
            if (written)
            {
                // The new file is what the old one was to the user.
                if (::chown(path.toRawUTF8(), old.st_uid, old.st_gid) != 0)
                    (void) ::chown(path.toRawUTF8(), static_cast<uid_t>(-1), old.st_gid);
                (void) ::chmod(path.toRawUTF8(), old.st_mode & 07777);
            }
        }
        // otherwise another program's document, or garbage put there after
        // the file was read: left alone
    }
    if (written)
    {
        // From now on the file holds these settings, and later changes are
        // measured against them.
        baseline = std::make_unique<juce::XmlElement>(current);
        status = Status::read;
        readFile = writeFile;
        seenAtRead = look(writeFile);
    }
    return written;
}

bool UserSettingsFile::writeWhole(const juce::XmlElement& current, const juce::File& target)
{
    // Only the user's folder is made; a module folder that went away stays gone.
    if (userFolderToMake != juce::File() && target.getParentDirectory() == userFolderToMake
        && !makeFolder(userFolderToMake))
        return false;
    return documentfiles::writeXmlFile(current, target);
}

bool UserSettingsFile::setUnreadableAside(const juce::File& target)
{
    for (int i = 0; i < 10; ++i)
    {
        const auto aside = target.getFullPathName() + ".unreadable" + (i == 0 ? juce::String() : "." + juce::String(i));
        // A second name first, so an earlier file set aside is never replaced.
        if (::link(target.getFullPathName().toRawUTF8(), aside.toRawUTF8()) == 0)
        {
            if (::unlink(target.getFullPathName().toRawUTF8()) != 0)
            {
                ::unlink(aside.toRawUTF8());
                return false;
            }
            asideFile = juce::File(aside);
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

bool UserSettingsFile::applyChanges(juce::XmlElement& target, const juce::XmlElement* base,
                                    const juce::XmlElement& current)
{
    bool applied = false;
    for (int i = 0; i < current.getNumAttributes(); ++i)
    {
        const auto name = current.getAttributeName(i);
        const auto value = current.getAttributeValue(i);
        if (base == nullptr || !base->hasAttribute(name) || base->getStringAttribute(name) != value)
            applied = setAttribute(target, name, value) || applied;
    }

    if (isRecord(current) && (base == nullptr || isRecord(*base)) && isRecord(target))
    {
        for (auto* child : current.getChildIterator())
        {
            if (child->isTextElement())
                continue;
            auto* before = base != nullptr ? findChild(*base, child->getTagName()) : nullptr;
            if (before != nullptr && before->isEquivalentTo(child, false))
                continue; // unchanged: whatever the file says stays
            if (auto* there = findChild(target, child->getTagName()))
                applied = applyChanges(*there, before, *child) || applied;
            else
            {
                target.addChildElement(new juce::XmlElement(*child));
                applied = true;
            }
        }
    }
    else if ((base == nullptr || !sameChildren(*base, current)) && !sameChildren(target, current))
    {
        target.deleteAllChildElements();
        for (auto* child : current.getChildIterator())
            target.addChildElement(new juce::XmlElement(*child));
        applied = true;
    }
    return applied;
}
