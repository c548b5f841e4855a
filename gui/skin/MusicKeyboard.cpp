/*
 * Builds one child component per MIDI note, then turns mouse events into press and release
 * notifications and redraws the keys concerned. The handlers share heldKey, the key that the mouse
 * pressed last, and each key's pressed flag, which both drawing modes read. loadFromXml() sets
 * position and range before it loads the keys, because loadKeys() relies on both. layoutKeys()
 * places the vector keys in equal slots per note and sets the visibility of every key, while keys
 * with a film strip keep the bounds from their XML.
 */
#include "gui/skin/MusicKeyboard.h"

#include "framework/MidiNoteNames.h"
#include "framework/XmlHelpers.h"
#include "gui/skin/SkinResources.h"
#include "gui/toolkit/DefaultLookAndFeel.h"

#include <cmath>

namespace
{
// Read as the library reads booleans: "1", "true", "yes" and the like.
bool readBool(const juce::XmlElement& element, juce::StringRef attribute, bool defaultValue)
{
    // A missing attribute gives the default, but one that is present and empty reads as false.
    // Otherwise the first character after leading spaces decides: " yes" is true, "on" is false.
    if (!xml::hasAttribute(element, attribute))
        return defaultValue;
    const auto text = xml::getAttribute(element, attribute).trimStart();
    return text.isNotEmpty() && juce::String("1tTyY").containsChar(text[0]);
}

bool isBlackKey(int note)
{
    return !isNaturalNote(note);
}

int roundHalfAway(double value)
{
    return static_cast<int>(std::lround(value));
}

// Where a white key starts (as a fraction of a note's width, back from its
// own slot) and how wide it is, by pitch class.
struct WhiteKeyShape
{
    double offset, width;
};

// For D (pitch class 2) the key starts at 2 - 0.3333 = 1.6667 slots, where C ends at 0 + 1.6666.
// The default case serves C; layoutKeys() asks for white keys only.
WhiteKeyShape whiteKeyShape(int pitchClass)
{
    switch (pitchClass)
    {
        case 2: return { 0.3333, 1.6666 };
        case 4: return { 0.6666, 1.6666 };
        case 5: return { 0.0, 1.75 };
        case 7: return { 0.25, 1.75 };
        case 9: return { 0.51, 1.9 };
        case 11: return { 0.75, 1.75 };
        default: return { 0.0, 1.6666 };
    }
}
} // namespace

MusicKeyboard::Key::Key(MusicKeyboard& keyboard, int noteNumber)
    : juce::Component("Key No. " + juce::String(noteNumber)), owner(keyboard), note(noteNumber)
{
    // The keyboard itself receives the mouse, so one component sees a whole drag across several
    // keys, in its own coordinates.
    setInterceptsMouseClicks(false, false);
}

int MusicKeyboard::Key::getFrameIndex() const
{
    // More neighbours than any strip has frames would overflow: such a
    // frame is beyond the strip and shows nothing.
    constexpr juce::int64 beyondAnyStrip = juce::int64(1) << 40;
    juce::int64 frame = 0;
    // Each neighbour shifts the earlier ones up by one bit. A neighbour outside 0..127 counts as
    // up but still takes its bit, so keys at the ends use the same strip layout as the others.
    auto addNeighbour = [this, &frame](int neighbour) {
        const bool down = neighbour >= 0 && neighbour < numKeys && owner.getKey(neighbour).pressed;
        frame = juce::jmin(beyondAnyStrip, frame * 2 + (down ? 1 : 0));
    };
    for (int n = note + rightCount; n > note; --n)
        addNeighbour(n);
    for (int n = note - 1; n >= note - leftCount; --n)
        addNeighbour(n);
    // With one neighbour on each side and an offset of 4, right down and left up give binary 10 =
    // 2, and the key itself pressed makes it frame 6.
    if (pressed)
        frame += pressedOffset;
    return frame >= beyondAnyStrip ? -1 : static_cast<int>(frame);
}

void MusicKeyboard::Key::paint(juce::Graphics& g)
{
    if (filmStrip.isValid())
    {
        const int frame = getFrameIndex();
        // The height test comes before the division and guards it against zero. A partial frame at
        // the end of the strip does not count: 100 pixels at 30 per frame make 3 frames.
        if (frame >= 0 && frameHeight > 0 && frame < filmStrip.getHeight() / frameHeight)
            g.drawImage(filmStrip, 0, 0, frameWidth, frameHeight, 0, frame * frameHeight, frameWidth, frameHeight);
        // A key with a strip does not fall back to the vector shape, even when its frame lies
        // outside the strip.
        return;
    }
    const auto bounds = getLocalBounds();
    if (isBlackKey(note))
    {
        g.setColour(owner.findColour(pressed ? blackKeyDownColourId : blackKeyColourId));
        fillRoundedRect(g, bounds, 1.5f);
        g.setColour(owner.findColour(keyOutlineColourId));
        drawRoundedRect(g, bounds, 1.5f, 1.0f);
    }
    else
    {
        g.setColour(owner.findColour(pressed ? whiteKeyDownColourId : whiteKeyColourId));
        g.fillRect(bounds);
        g.setColour(owner.findColour(keyOutlineColourId));
        g.drawRect(bounds, 1);
    }
}

MusicKeyboard::MusicKeyboard(const juce::String& name) : juce::Component(name)
{
    keys.reserve(numKeys);
    for (int note = 0; note < numKeys; ++note)
    {
        keys.push_back(std::make_unique<Key>(*this, note));
        // Black keys in front of the white ones; of two white keys the lower
        // note lies over the higher.
        addChildComponent(*keys.back(), isBlackKey(note) ? -1 : 0);
    }
    // The keys were added invisible; this call shows those in the range.
    layoutKeys();
}

MusicKeyboard::~MusicKeyboard()
{
    heldKey = nullptr;
    removeAllChildren();
}

void MusicKeyboard::setKeyRange(int first, int last)
{
    // The ends are limited separately and not swapped: with first above last, layoutKeys() finds
    // no slots and hides every key.
    first = juce::jlimit(0, numKeys - 1, first);
    last = juce::jlimit(0, numKeys - 1, last);
    if (first == firstKey && last == lastKey)
        return;
    firstKey = first;
    lastKey = last;
    layoutKeys();
}

void MusicKeyboard::setMouseEnabled(bool enabled)
{
    if (enabled == mouseEnabled)
        return;
    mouseEnabled = enabled;
    // mouseUp() does nothing while the mouse is disabled, so the held key has to be released here.
    // release() leaves heldKey set, hence the reset below.
    if (heldKey != nullptr && heldKey->pressed)
        release(*heldKey);
    heldKey = nullptr;
}

void MusicKeyboard::loadFromXml(const juce::XmlElement& element, ParameterManager& parameters, NameIdMap& events,
                                BasePluginEditor* editor)
{
    GUIController::loadFromXml(element, parameters, events, editor);
    if (!xml::tagIs(element, "MusicKeyboard"))
        return;
    int width = 0, height = 0;
    BaseGFXController::readSize(element, width, height);
    // The position must be known before loadKeys(), which subtracts it from the key positions.
    BaseGFXController::placeAtPosition(*this, element);
    setMouseEnabled(readBool(element, "mouseEnabled", true));
    if (xml::hasAttribute(element, "firstKey") && xml::hasAttribute(element, "lastKey"))
        setKeyRange(xml::getIntAttribute(element, "firstKey"), xml::getIntAttribute(element, "lastKey"));
    if (auto* keysElement = xml::getChild(element, "Keys"))
        loadKeys(*keysElement);
    // A changed size reaches layoutKeys() through resized(). Coming after loadKeys(), it finds the
    // strips in place and leaves those keys where their XML put them.
    setSize(width, height);
    repaint();
}

void MusicKeyboard::loadKeys(const juce::XmlElement& keysElement)
{
    // Key elements carry no note number: they are matched in order from firstKey, so with firstKey
    // 36 the third element is note 38. An element without gfx still uses up its note.
    int note = firstKey;
    for (auto* keyElement : xml::getChildren(keysElement, "Key"))
    {
        // getKey() limits its argument, so without this stop surplus elements would all overwrite
        // note 127.
        if (note >= numKeys)
            break;
        auto& key = getKey(note++);
        // Beyond the whole keyboard a neighbour count means nothing.
        key.leftCount = juce::jlimit(0, numKeys, xml::getIntAttribute(*keyElement, "left"));
        key.rightCount = juce::jlimit(0, numKeys, xml::getIntAttribute(*keyElement, "right"));
        key.repaint();
        auto* gfx = xml::getChild(*keyElement, "gfx");
        if (gfx == nullptr)
            continue;
        juce::Image image;
        if (skinresources::loadImage(xml::getAttribute(*gfx, "resource"), image) && image.isValid())
        {
            key.filmStrip = image;
            key.framesNum = juce::jmax(0, xml::getIntAttribute(*gfx, "framesNum"));
            // The second half of the strip shows the key pressed: 8 frames give an offset of 4.
            key.pressedOffset = key.framesNum / 2;
        }
        if (auto* size = xml::getChild(*keyElement, "size"))
        {
            key.frameWidth = BaseGFXController::readExtent(*size, "width");
            key.frameHeight = BaseGFXController::readExtent(*size, "height");
            key.setSize(key.frameWidth, key.frameHeight);
        }
        // The XML gives key positions in the same coordinates as the keyboard's own: with the
        // keyboard at x = 20, a left of 50 becomes 30 inside it.
        if (auto* pos = xml::getChild(*keyElement, "pos"))
            key.setTopLeftPosition(BaseGFXController::readCoordinate(*pos, "left") - getX(),
                                   BaseGFXController::readCoordinate(*pos, "top") - getY());
    }
}

void MusicKeyboard::layoutKeys()
{
    const int count = lastKey - firstKey + 1;
    if (count > 0)
    {
        // Black and white notes get equal slots: a width of 1280 over 128 notes gives 10 pixels
        // each. The position stays fractional and is rounded per key, so rounding errors do not
        // add up.
        const double w = getWidth() / static_cast<double>(count);
        const int h = getHeight();
        double x = 0.0;
        for (int note = firstKey; note <= lastKey; ++note, x += w)
        {
            auto& key = getKey(note);
            if (key.filmStrip.isValid())
                continue;
            if (isBlackKey(note))
            {
                // Starting at -2 puts the top outline outside the keyboard, where it is clipped;
                // the 2 added to the height keeps the lower edge in place. At height 100 a black
                // key ends at y = 64.
                key.setBounds(roundHalfAway(x), -2, static_cast<int>(w) + 1, 2 + static_cast<int>(0.642 * h));
            }
            else
            {
                const auto shape = whiteKeyShape(note % 12);
                // The extra pixel lets neighbours overlap and share an outline. With slots of 10,
                // D starts at round(20 - 3.333) = 17 and is 17 + 1 = 18 wide, while C covers 0 to
                // 18.
                key.setBounds(roundHalfAway(x - shape.offset * w), -2, roundHalfAway(shape.width * w) + 1, h + 2);
            }
        }
    }
    // Runs even when the range is empty, so that no key of an earlier range stays visible.
    for (auto& key : keys)
        key->setVisible(key->note >= firstKey && key->note <= lastKey);
}

void MusicKeyboard::repaintKeysAround(int note)
{
    // A strip frame depends on the neighbours too: a key at 60 with one left and two right
    // neighbours is redrawn for notes 59 to 62. Vector keys depend on their own state alone, which
    // press() and release() already repaint.
    for (auto& key : keys)
        if (key->filmStrip.isValid() && key->note - key->leftCount <= note && note <= key->note + key->rightCount)
            key->repaint();
}

MusicKeyboard::Key* MusicKeyboard::findKeyAt(juce::Point<int> point) const
{
    // A hidden key keeps the bounds of an earlier range; it must not take
    // the press of the shown key it covers.
    for (int i = getNumChildComponents(); --i >= 0;)
    {
        auto* child = getChildComponent(i);
        if (child->isVisible() && child->getBounds().contains(point))
            if (auto* key = dynamic_cast<Key*>(child))
                return key;
    }
    return nullptr;
}

void MusicKeyboard::resized()
{
    layoutKeys();
}

void MusicKeyboard::paint(juce::Graphics& g)
{
    g.fillAll(findColour(keyOutlineColourId));
}

void MusicKeyboard::press(Key& key)
{
    // The state is set before listeners are told, so a listener that queries the keyboard sees the
    // key down.
    key.pressed = true;
    heldKey = &key;
    key.repaint();
    notifyKeyPressed(key.note);
    repaintKeysAround(key.note);
}

// Leaves heldKey alone: callers clear it themselves.
void MusicKeyboard::release(Key& key)
{
    key.pressed = false;
    key.repaint();
    notifyKeyReleased(key.note);
    repaintKeysAround(key.note);
}

void MusicKeyboard::mouseDown(const juce::MouseEvent& event)
{
    if (!mouseEnabled)
        return;
    // A key that is already down is not pressed again, so listeners hear no second press.
    if (auto* key = findKeyAt(event.getPosition()); key != nullptr && !key->pressed)
        press(*key);
}

void MusicKeyboard::mouseDrag(const juce::MouseEvent& event)
{
    if (!mouseEnabled)
        return;
    auto* underMouse = findKeyAt(event.getPosition());
    // Remembered because heldKey may be cleared below. While the pointer stays on the held key,
    // this keeps the key from being pressed anew, even if its pressed flag was cleared meanwhile.
    auto* heldAtStart = heldKey;
    if (heldKey != nullptr && underMouse != heldKey)
    {
        // The old key is released before the new one is pressed: a drag from 60 to 62 reports the
        // release of 60, then the press of 62. Dragging off the keys just releases.
        if (heldKey->pressed)
            release(*heldKey);
        heldKey = nullptr;
    }
    if (underMouse != nullptr && underMouse != heldAtStart && !underMouse->pressed)
        press(*underMouse);
}

void MusicKeyboard::mouseUp(const juce::MouseEvent& event)
{
    if (!mouseEnabled)
        return;
    // This also releases a pressed key that the mouse was not holding. If it is the held key, its
    // flag is now clear and the test below does not report it twice.
    if (auto* key = findKeyAt(event.getPosition()); key != nullptr && key->pressed)
        release(*key);
    // A release away from the last drag position would otherwise leave the
    // held note sounding.
    if (heldKey != nullptr && heldKey->pressed)
        release(*heldKey);
    heldKey = nullptr;
}

void MusicKeyboard::notifyKeyPressed(int note)
{
    keyListeners.call([note](Listener& l) { l.keyPressed(note); });
}

void MusicKeyboard::notifyKeyReleased(int note)
{
    keyListeners.call([note](Listener& l) { l.keyReleased(note); });
}
