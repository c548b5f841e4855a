/*
 * Turns a pattern number into four frame indices, one per digit, and shows each as a film strip
 * frame or, without a strip, as text in a box. Loading reads the ranges, builds the digits side by
 * side and then fills them. Later changes are clamped to the current mode's range before
 * updateDigits picks the frames. In all four digits frame 0 is blank in the text form and frames 1
 * to 10 stand for 0 to 9; higher frames differ by position.
 */
#include "gui/skin/PatternNumberDisplay.h"

#include "framework/MidiNoteNames.h"
#include "framework/XmlHelpers.h"
#include "gui/skin/SkinResources.h"

PatternNumberDisplay::PatternNumberDisplayDigit::PatternNumberDisplayDigit(int numFrames, int x,
                                                                           const juce::Image& strip, int defaultWidth,
                                                                           int defaultHeight)
    : GFXAnimation({})
{
    setTopLeftPosition(x, 0);
    if (strip.isValid())
    {
        setFilmStrip(strip, numFrames);
        // The frames are stacked vertically, so a strip 240 high with 12 frames gives a digit 20
        // high. The lower limit of 1 avoids a division by zero.
        setSize(strip.getWidth(), strip.getHeight() / juce::jmax(1, numFrames));
    }
    else
    {
        setSize(defaultWidth, defaultHeight);
    }
}

void PatternNumberDisplay::PatternNumberDisplayDigit::setValue(int newValue)
{
    // Skipping equal values lets updateDigits set all four digits freely while only changed ones
    // repaint.
    if (newValue == value)
        return;
    value = newValue;
    setFrame(newValue);
    repaint();
}

void PatternNumberDisplay::PatternNumberDisplayDigit::paint(juce::Graphics& g)
{
    if (filmStrip.isValid())
    {
        // A frame beyond the strip (octave 10 of a note) draws nothing.
        if (getCurrentFrame() < framesNum)
            GFXAnimation::paint(g);
        return;
    }
    paintFallback(g, getFallbackText());
}

void PatternNumberDisplay::PatternNumberDisplayDigit::paintFallback(juce::Graphics& g, const juce::String& text)
{
    g.fillAll(juce::Colour::greyLevel(0.9f));
    g.setColour(juce::Colours::black);
    g.drawRect(getLocalBounds(), 1);
    g.drawText(text, getLocalBounds(), juce::Justification::centred, true);
}

namespace
{
juce::String digitText(int value)
{
    // Frame 4 reads "3"; frame 0 and frames above 10 give an empty text.
    return value >= 1 && value <= 10 ? juce::String(value - 1) : juce::String();
}
} // namespace

juce::String PatternNumberDisplay::PatternNumberDisplayFirstDigit::getFallbackText() const
{
    return value == 11 ? juce::String("P.") : digitText(value);
}

juce::String PatternNumberDisplay::PatternNumberDisplaySecondDigit::getFallbackText() const
{
    static const char* const letters[] = { "C", "D", "E", "F", "G", "A", "B" };
    // Frames 11 to 17 are the white keys from C to B, so frame 13 reads "E".
    if (value >= 11 && value <= 17)
        return letters[value - 11];
    return value == 18 ? juce::String("-") : digitText(value);
}

juce::String PatternNumberDisplay::PatternNumberDisplayThirdDigit::getFallbackText() const
{
    if (value == 11)
        return "#";
    return value == 12 ? juce::String("-") : digitText(value);
}

juce::String PatternNumberDisplay::PatternNumberDisplayFourthDigit::getFallbackText() const
{
    // Unlike the other digits, this one goes on counting past 10: frame 11 reads "10", the octave
    // of keys 120 to 127.
    return value >= 11 ? juce::String(value - 1) : digitText(value);
}

//==============================================================================
PatternNumberDisplay::PatternNumberDisplay(const juce::String& name) : juce::Component(name) {}

PatternNumberDisplay::~PatternNumberDisplay()
{
    for (int i = digits.size(); --i >= 0;)
        digits.remove(i);
}

void PatternNumberDisplay::updateFromParameter(Parameter* parameter)
{
    // The clamped number stays in the display; the parameter isn't written back.
    if (parameter != nullptr)
        setPatternNumber(parameter->getIntValue());
}

void PatternNumberDisplay::loadFromXml(const juce::XmlElement& element, ParameterManager& parameters, NameIdMap& events,
                                       BasePluginEditor* editor)
{
    GUIController::loadFromXml(element, parameters, events, editor);
    if (!xml::tagIs(element, "PatternNumberDisplay"))
        return;

    notePatternMin = xml::getIntAttribute(element, "notePatternMin", 0);
    notePatternMax = xml::getIntAttribute(element, "notePatternMax", 127);
    numericPatternMin = xml::getIntAttribute(element, "numericPatternMin", 1);
    numericPatternMax = xml::getIntAttribute(element, "numericPatternMax", 16);
    bankAndSlotPatternMin = xml::getIntAttribute(element, "bankAndSlotPatternMin", 1);
    bankAndSlotPatternMax = xml::getIntAttribute(element, "bankAndSlotPatternMax", 96);
    // The lower limit also keeps the slot count from being 0, since updateDigits divides by it.
    slotMax = juce::jlimit(4, 16, xml::getIntAttribute(element, "slotMax", 12));
    // Clamps the number already held to the ranges just read.
    setPatternNumber(patternNumber);

    int left = 0;
    int top = 0;
    if (auto* pos = xml::getChild(element, "pos"))
    {
        left = BaseGFXController::readCoordinate(*pos, "left");
        top = BaseGFXController::readCoordinate(*pos, "top");
    }
    // Read before the digits are built, because a digit without a strip is a quarter of this width
    // and takes the full height.
    int width = 100;
    int height = 40;
    if (auto* size = xml::getChild(element, "size"))
    {
        width = BaseGFXController::readExtent(*size, "width");
        height = BaseGFXController::readExtent(*size, "height");
    }

    if (auto* gfx = xml::getChild(element, "gfx"))
    {
        // The digits are detached from the component before they are deleted, so loading again
        // replaces them instead of adding four more.
        removeAllChildren();
        digits.clear();
        static const char* const attributes[] = { "firstDigit", "secondDigit", "thirdDigit", "fourthDigit" };
        // Each count is the position's highest strip frame plus one: 11 for "P.", 18 and 12 for
        // the dashes, and 10 for the digit 9.
        static const int frames[] = { 12, 19, 13, 11 };
        int x = 0;
        for (int i = 0; i < 4; ++i)
        {
            juce::Image strip;
            skinresources::loadImage(xml::getAttribute(*gfx, attributes[i]), strip);
            PatternNumberDisplayDigit* digit = nullptr;
            switch (i)
            {
                case 0: digit = new PatternNumberDisplayFirstDigit(frames[i], x, strip, width / 4, height); break;
                case 1: digit = new PatternNumberDisplaySecondDigit(frames[i], x, strip, width / 4, height); break;
                case 2: digit = new PatternNumberDisplayThirdDigit(frames[i], x, strip, width / 4, height); break;
                default: digit = new PatternNumberDisplayFourthDigit(frames[i], x, strip, width / 4, height); break;
            }
            digits.add(digit);
            // Advances by the digit's real width, so strips of different widths still sit edge to
            // edge.
            x += digit->getWidth();
            addAndMakeVisible(*digit);
        }
    }

    setBounds(left, top, width, height);
    // Needed even though the number was set above: new digits start at frame 0, and
    // setPatternNumber updates them only when the number changes.
    updateDigits();
}

void PatternNumberDisplay::enablementChanged()
{
    updateDigits();
}

void PatternNumberDisplay::setPatternNumber(int n)
{
    const int previous = patternNumber;
    patternNumber = n;
    clampToModeRange();
    // Compared after clamping, so asking for 20 when the number is already at a maximum of 16
    // changes nothing.
    if (patternNumber != previous)
        updateDigits();
}

// Adjusts the stored number without touching the digits, so a caller that switches the mode must
// run updateDigits as well. Any mode other than the numeric and bank ones uses the note range.
int PatternNumberDisplay::clampToModeRange()
{
    int minimum = notePatternMin;
    int maximum = notePatternMax;
    if (displayMode == numericPattern)
    {
        minimum = numericPatternMin;
        maximum = numericPatternMax;
    }
    else if (displayMode == bankAndSlotPattern)
    {
        minimum = bankAndSlotPatternMin;
        maximum = bankAndSlotPatternMax;
    }
    if (patternNumber < minimum)
        patternNumber = minimum;
    else if (patternNumber > maximum)
        patternNumber = maximum;
    return patternNumber;
}

void PatternNumberDisplay::updateDigits()
{
    // Until a skin has supplied the digits the number is only stored; loadFromXml shows it later.
    if (digits.size() < 4)
        return;
    auto set = [this](int v0, int v1, int v2, int v3) {
        digits[0]->setValue(v0);
        digits[1]->setValue(v1);
        digits[2]->setValue(v2);
        digits[3]->setValue(v3);
    };
    const int n = patternNumber;
    // A disabled display sets all digits to frame 0 but keeps its number, which returns when it is
    // enabled again.
    if (!isEnabled())
    {
        set(0, 0, 0, 0);
        return;
    }
    switch (displayMode)
    {
        case notePattern:
        {
            // Keys below 0 (a skin range reaching under the keyboard) read as C of octave 0.
            const int key = juce::jmax(0, n);
            const int inOctave = key % 12;
            // Key 61 is 1 within its octave, so the third digit gets the "#" frame, and 61 / 12 +
            // 1 = 6 makes the fourth read "5". The white key index must lie in 0 to 6 to land on a
            // letter frame.
            const bool sharp = inOctave == 1 || inOctave == 3 || inOctave == 6 || inOctave == 8 || inOctave == 10;
            set(11, 11 + noteToWhiteKeyIndex(key), sharp ? 11 : 12, key / 12 + 1);
            break;
        }
        // The number 16 gives frames 2 and 7, read as "16"; 5 gives 1 and 6, read as "05". The
        // outer digits stay blank.
        case numericPattern: set(0, n / 10 + 1, n % 10 + 1, 0); break;
        case bankAndSlotPattern:
        {
            // Banks and slots both count from 1. With 12 slots, number 30 is slot 29 % 12 + 1 = 6
            // in bank 29 / 12 + 1 = 3, shown as "3-06". The bank's frame adds 2: one for counting
            // from 1 and one for the blank frame.
            const int slot = (n - 1) % slotMax + 1;
            set((n - 1) / slotMax + 2, 18, slot / 10 + 1, slot % 10 + 1);
            break;
        }
        default: break;
    }
}
