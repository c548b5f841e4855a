/*
 * Keeps one MIDI note, 0 to 127, in step with a parameter and draws it as three parts side by
 * side. loadFromXml lays the parts out from the skin, and paint turns the note into one frame
 * number per part through framesFor. Both updateFromParameter and a drag change the same note, but
 * only the drag writes it to the parameter. mouseDown must come first, since it stores the note
 * that mouseDrag counts from.
 */
#include "gui/skin/NoteDisplay.h"

#include "framework/MidiNoteNames.h"
#include "framework/XmlHelpers.h"
#include "gui/skin/SkinResources.h"

#include <cmath>

namespace
{
constexpr int letterFrames = 9;
constexpr int markFrames = 3;
constexpr int octaveFrames = 13;

void drawFrame(juce::Graphics& g, const juce::Image& strip, int frames, int frame, juce::Rectangle<int> area)
{
    // Frames are stacked vertically and equally high; rows left over by the integer division are
    // never drawn.
    const int frameHeight = strip.getHeight() / frames;
    g.drawImage(strip, area.getX(), area.getY(), area.getWidth(), area.getHeight(), 0, frame * frameHeight,
                strip.getWidth(), frameHeight);
}
} // namespace

NoteDisplay::NoteDisplay(const juce::String& name) : juce::Component(name) {}

NoteDisplay::~NoteDisplay() = default;

void NoteDisplay::updateFromParameter(Parameter* parameter)
{
    if (parameter == nullptr)
        return;
    // Clamped first, so a parameter with a wider range cannot push a frame number past the end of
    // a strip.
    const int value = juce::jlimit(0, 127, parameter->getIntValue());
    if (value != note)
    {
        note = value;
        repaint();
    }
}

void NoteDisplay::loadFromXml(const juce::XmlElement& element, ParameterManager& parameters, NameIdMap& events,
                              BasePluginEditor* editor)
{
    GUIController::loadFromXml(element, parameters, events, editor);
    if (!xml::tagIs(element, "NoteDisplay"))
        return;
    if (auto* size = xml::getChild(element, "size"))
    {
        // The three parts share the width equally and the remainder is dropped: 100 gives 33 each.
        partWidth = BaseGFXController::readExtent(*size, "width") / 3;
        partHeight = BaseGFXController::readExtent(*size, "height");
    }
    notesArea = tonesArea = octavesArea = { 0, 0, partWidth, partHeight };
    if (auto* gfx = xml::getChild(element, "gfx"))
    {
        auto load = [gfx](const char* tag, juce::Image& image) {
            if (auto* part = xml::getChild(*gfx, tag))
                skinresources::loadImage(xml::getAttribute(*part, "resource"), image);
        };
        load("notes", notesImage);
        load("tones", tonesImage);
        load("octaves", octavesImage);
    }
    // A valid strip overrides the size from the skin: the part becomes as large as one frame.
    if (notesImage.isValid())
        notesArea.setSize(notesImage.getWidth(), notesImage.getHeight() / letterFrames);
    // Each part starts where the one before it ends, so the widths to its left must be final by
    // now.
    tonesArea.setX(notesArea.getWidth());
    if (tonesImage.isValid())
        tonesArea.setSize(tonesImage.getWidth(), tonesImage.getHeight() / markFrames);
    octavesArea.setX(notesArea.getWidth() + tonesArea.getWidth());
    if (octavesImage.isValid())
        octavesArea.setSize(octavesImage.getWidth(), octavesImage.getHeight() / octaveFrames);
    if (auto* pos = xml::getChild(element, "pos"))
        setTopLeftPosition(BaseGFXController::readCoordinate(*pos, "left"),
                           BaseGFXController::readCoordinate(*pos, "top"));
    setSize(notesArea.getWidth() + tonesArea.getWidth() + octavesArea.getWidth(),
            notesArea.getHeight() + tonesArea.getHeight() + octavesArea.getHeight());
    repaint();
}

void NoteDisplay::blinkStateChanged()
{
    repaint();
}

NoteDisplay::Frames NoteDisplay::framesFor(int note, bool blank)
{
    if (blank)
        return { 0, 0, 0 };
    // Frame 0 is the blank one, so letter and octave are shifted by one. Note 61 is a sharp: mark
    // 1, octave 61 / 12 + 1 = 6. Note 127 gives octave frame 11.
    return { noteToWhiteKeyIndex(note) + 1, isNaturalNote(note) ? 2 : 1, note / 12 + 1 };
}

bool NoteDisplay::isBlank() const
{
    return !isEnabled() || isBlankPhase();
}

void NoteDisplay::paint(juce::Graphics& g)
{
    const bool blank = isBlank();
    const auto frames = framesFor(note, blank);
    auto drawPart = [&](const juce::Image& strip, int numFrames, int frame, juce::Rectangle<int> area,
                        const juce::String& text) {
        // With a strip, blanking is already in the frame number; without one, the white box is
        // left empty.
        if (strip.isValid())
        {
            drawFrame(g, strip, numFrames, frame, area);
            return;
        }
        g.setColour(juce::Colour(0xFFFFFFFF));
        g.fillRect(area);
        if (blank)
            return;
        g.setColour(juce::Colour(0xFF000000));
        g.drawFittedText(text, area, juce::Justification::centred, 1, 0.7f);
    };
    drawPart(notesImage, letterFrames, frames.letter, notesArea, noteLetter(note));
    drawPart(tonesImage, markFrames, frames.mark, tonesArea, isNaturalNote(note) ? "-" : "#");
    drawPart(octavesImage, octaveFrames, frames.octave, octavesArea, juce::String(note / 12));
}

void NoteDisplay::mouseDown(const juce::MouseEvent&)
{
    beginChangeGesture();
    dragStartNote = note;
    dragStep = 1.0;
    dragPixelsPerStep = 20;
    dragging = true;
}

void NoteDisplay::mouseDrag(const juce::MouseEvent& event)
{
    if (!dragging)
        return;
    // Up is negative in y, hence the minus. The division drops part steps: 45 pixels up at 20 per
    // step is 2 steps, so 60 becomes 62. Counting from the start of the drag keeps rounding from
    // adding up.
    const int steps = -(event.getDistanceFromDragStartY() / dragPixelsPerStep);
    const int n = juce::jlimit(0, 127, static_cast<int>(std::trunc(dragStartNote + steps * dragStep)));
    if (n == note)
        return;
    // Stored before the parameter is written, so an update coming back with the same value changes
    // nothing.
    note = n;
    if (connectedParameter != nullptr)
    {
        connectedParameter->setIntValue(n, true);
        notifyValueChanged();
    }
    repaint();
}

void NoteDisplay::mouseUp(const juce::MouseEvent&)
{
    endChangeGesture();
    dragging = false;
}
