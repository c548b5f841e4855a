#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

// Where an instance's user settings live and how they are written back.
//
// The file is the product's ".ini" beside the module. Where that folder may
// not be written (a system-wide install) the settings live in the user's
// configuration folder ($XDG_CONFIG_HOME/<product>/, else
// ~/.config/<product>/); it is read whenever the module's folder holds no
// settings file, or holds one that cannot be written there. An empty file
// counts as none. A read-only file in a writable folder stays the settings
// file, read and never written.
//
// An instance writes back only the settings it changed since it read them,
// applied over the file as it is at that moment, so instances sharing the file
// keep each other's changes. The file must still stand as it stood when read
// (a link to the same file, or a regular file that is still our document);
// anything else put there meanwhile is left alone, and so is anything that was
// no settings file of ours to begin with (another program's document, a folder,
// a pipe, a device or a link to one). A regular file that could not be read is
// left as it is until a setting changes; then it is kept beside under the
// name with ".unreadable" added and a new file is written.
class UserSettingsFile
{
public:
    using DocumentTest = std::function<bool(const juce::XmlElement&)>;

    enum class Status
    {
        none,       // no file is used: nothing is read or written
        missing,    // no settings yet: the instance's are written whole
        read,       // a document of ours was read
        unreadable, // a regular file of ours that did not parse
        foreign,    // anything else: never written
    };

    // The configuration folder of the product for this user, or none when
    // the environment names no home.
    static juce::File findUserFolder(const juce::String& productName);

    // Chooses the file: fileName in moduleFolder or in userFolder (either may
    // be none), and reads it. The document is returned when it passes the test.
    std::unique_ptr<juce::XmlElement> locateAndRead(const juce::File& moduleFolder, const juce::File& userFolder,
                                                    const juce::String& fileName, const DocumentTest& isOurs);

    Status getStatus() const noexcept { return status; }
    // The file read (or to be written when there was none); its folder
    // resolves relative paths in the settings.
    const juce::File& getFile() const noexcept { return readFile; }
    const juce::File& getWriteFile() const noexcept { return writeFile; }

    // The settings as the instance held them right after reading: what it
    // changes later is measured against this.
    void keepBaseline(std::unique_ptr<juce::XmlElement> settings);
    bool hasChanges(const juce::XmlElement& current) const;

    // Writes the changed settings (or all, when there is no file yet). An
    // unreadable file is set aside first, and only when something changed;
    // then wasSetAside answers true. False when nothing was written.
    bool write(const juce::XmlElement& current, const DocumentTest& isOurs);
    bool wasSetAside() const noexcept { return setAside; }
    // Where the last unreadable file was set aside.
    const juce::File& getSetAsideFile() const noexcept { return asideFile; }

    // Applies to target each attribute and element that current changed from
    // baseline (null: everything is new). Elements whose children have
    // distinct tags are merged child by child; a list of children with
    // repeated tags is one setting, replaced whole. Attributes that current
    // dropped stay in target. True when target changed.
    static bool applyChanges(juce::XmlElement& target, const juce::XmlElement* baseline,
                             const juce::XmlElement& current);

private:
    enum class Kind
    {
        absent,
        regular,
        link,
        other,
    };
    struct Seen
    {
        Kind kind = Kind::absent;
        juce::String linkTarget;
    };
    static Seen look(const juce::File& file);
    bool writeWhole(const juce::XmlElement& current, const juce::File& target);
    bool setUnreadableAside(const juce::File& target);

    Status status = Status::none;
    juce::File readFile, writeFile, userFolderToMake;
    Seen seenAtRead;
    std::unique_ptr<juce::XmlElement> baseline;
    bool setAside = false;
    juce::File asideFile;
};
