#pragma once

#include "gui/skin/GUIController.h"
#include "gui/toolkit/DefaultLookAndFeel.h"
#include "gui/toolkit/ListenerVector.h"

#include <memory>

// A piano keyboard of one key component per MIDI note, showing the range
// first key .. last key. Keys are vector shapes in the keyboard colours, or
// frames of their own strips chosen by their own and their neighbours'
// pressed states. The mouse holds one key at a time; key listeners hear each
// press and release. It follows no parameter.
class MusicKeyboard : public GUIController, public juce::Component
{
public:
    enum ColourIds
    {
        keyOutlineColourId = musickeyboardcolours::keyOutline,
        whiteKeyColourId = musickeyboardcolours::whiteKey,
        blackKeyColourId = musickeyboardcolours::blackKey,
        whiteKeyDownColourId = musickeyboardcolours::whiteKeyDown,
        blackKeyDownColourId = musickeyboardcolours::blackKeyDown
    };

    static constexpr int numKeys = 128;

    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void keyPressed(int note) = 0;
        virtual void keyReleased(int note) = 0;
    };

    class Key : public juce::Component
    {
    public:
        Key(MusicKeyboard& owner, int note);

        // The strip frame that the key shows now: its neighbours' states as
        // bits, the highest neighbour first, plus the pressed offset.
        int getFrameIndex() const;
        void paint(juce::Graphics& g) override;

        MusicKeyboard& owner;
        bool pressed = false;
        const int note;
        juce::Image filmStrip;
        int framesNum = 0;
        int frameWidth = 0;
        int frameHeight = 0;
        int leftCount = 0;
        int rightCount = 0;
        int pressedOffset = 0;

    private:
        JUCE_DECLARE_NON_COPYABLE(Key)
    };

    explicit MusicKeyboard(const juce::String& name);
    ~MusicKeyboard() override;

    void loadFromXml(const juce::XmlElement& element, ParameterManager& parameters, NameIdMap& events,
                     BasePluginEditor* editor) override;

    // Notes outside 0..127 have no keys: the range is kept inside them.
    void setKeyRange(int first, int last);
    int getFirstKey() const noexcept { return firstKey; }
    int getLastKey() const noexcept { return lastKey; }
    // Disabling releases a held key, so that no note is left hanging.
    void setMouseEnabled(bool enabled);
    bool isMouseEnabled() const noexcept { return mouseEnabled; }

    void addKeyListener(Listener* listener) { keyListeners.add(listener); }

    Key& getKey(int note) const { return *keys[static_cast<size_t>(juce::jlimit(0, numKeys - 1, note))]; }
    // The front-most shown key containing the point, or null.
    Key* findKeyAt(juce::Point<int> point) const;
    Key* getHeldKey() const noexcept { return heldKey; }

    void layoutKeys();
    void repaintKeysAround(int note);

    void resized() override;
    void paint(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;

private:
    void press(Key& key);
    void release(Key& key);
    void notifyKeyPressed(int note);
    void notifyKeyReleased(int note);
    void loadKeys(const juce::XmlElement& keysElement);

    std::vector<std::unique_ptr<Key>> keys;
    ListenerVector<Listener> keyListeners;
    Key* heldKey = nullptr;
    int firstKey = 0;
    int lastKey = numKeys - 1;
    bool mouseEnabled = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MusicKeyboard)
};
