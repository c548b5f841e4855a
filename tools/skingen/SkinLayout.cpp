/*
 * Builds the table of a 900 x 575 drum machine panel and writes it out as the XML skin document.
 * One Builder passes through the functions for the parts of the panel, which append controls,
 * labels, areas and bezels in call order and register images by file name. The controls become XML
 * elements in that same order, grouped by the section name current when they were added, while
 * labels, areas and bezels belong to the background and never reach the document. Parameters and
 * events are linked by their text names, and most positions derive from the shared geometry
 * constants, so a changed constant moves a whole row.
 */
#include "tools/skingen/SkinLayout.h"

#include "tools/skingen/SkinArt.h"

#include "engine/InstrumentNames.h"
#include "engine/ParameterIds.h"
#include "gui/editor/PanelControlNames.h"
#include "gui/skin/SkinControlNames.h"

#include <cmath>

namespace
{
using juce::Colour;
using juce::Rectangle;
using juce::String;

// One column of the panel. Its index in the voices table is also the track number, which selects
// the instrument name, the column position and the offset into runs of per-track parameter ids.
struct Voice
{
    // A line break here splits the header text, whereas the names of controls and events come from
    // instrumentNames and do not depend on it.
    const char* caption;     // two lines on the column header
    // One knob per id, placed from the top row down. There is room for three rows, and an empty
    // list gives a column without sound knobs.
    std::vector<int> sounds; // parameter ids
    // Index from 0 to 6 into groupColours and groupNames, shared by neighbouring voices of one
    // family.
    int group;
};

// The 17 voices and the accent track in instrument order, named by
// instrumentNames as the editor names them; the sound knobs in the order of
// their parameters, each named "<voice> <sound>".
const Voice voices[numTracks] = {
    { "BASS\nDRUM", { paramids::bassDrumTone, paramids::bassDrumDecay, paramids::bassDrumSweep }, 0 },
    { "SNARE\nDRUM", { paramids::snareDrumTone, paramids::snareDrumDecay, paramids::snareDrumSnappy }, 0 },
    { "LOW\nCONGA", { paramids::lowCongaTunning, paramids::lowCongaDecay }, 1 },
    { "MID\nCONGA", { paramids::midCongaTunning, paramids::midCongaDecay }, 1 },
    { "HI\nCONGA", { paramids::hiCongaTunning, paramids::hiCongaDecay }, 1 },
    { "LOW\nTOM", { paramids::lowTomTunning, paramids::lowTomDecay, paramids::lowTomSnappy }, 2 },
    { "MID\nTOM", { paramids::midTomTunning, paramids::midTomDecay, paramids::midTomSnappy }, 2 },
    { "HI\nTOM", { paramids::hiTomTunning, paramids::hiTomDecay, paramids::hiTomSnappy }, 2 },
    { "CLAVES", { paramids::clavesTunning, paramids::clavesDecay }, 3 },
    { "RIM\nSHOT", { paramids::rimShotTunning, paramids::rimShotDecay }, 3 },
    { "MARA-\nCAS", { paramids::maracasTone }, 3 },
    { "HAND\nCLAP", { paramids::handClapTone, paramids::handClapReverb }, 3 },
    { "COW\nBELL", { paramids::cowBellTunning, paramids::cowBellDecay }, 4 },
    { "LASER\nGUN", { paramids::laserGunDepth, paramids::laserGunDecay, paramids::laserGunSweep }, 4 },
    { "CYMBAL", { paramids::cymbalTone, paramids::cymbalDecay }, 5 },
    { "OPEN\nHI HAT", { paramids::openHiHatTone, paramids::openHiHatDecay }, 5 },
    { "CLOSED\nHI HAT", { paramids::closedHiHatTone, paramids::closedHiHatDecay }, 5 },
    { "ACCENT", {}, 6 },
};

// Parallel to groupNames: entry i of both arrays describes the same group, so they must be
// reordered or extended together.
const juce::uint32 groupColours[7] = { 0xFFE8573F, 0xFFF0902C, 0xFFE8CB3C, 0xFF7BC553,
                                       0xFF3CBCCB, 0xFF7A95F2, 0xFFDCDCDC };
// These words end up in image file names, such as "LevelKnobRed.png" for group 0. Two groups with
// the same word would share one image and so one colour.
const char* const groupNames[7] = { "Red", "Orange", "Yellow", "Green", "Cyan", "Blue", "White" };

// The id is used directly as an index into the table of names, without a range check. The result
// is also the text that links a control to its parameter.
String paramName(int id)
{
    return paramids::names[id];
}

// A voice's sound parameter without the voice's name: "Tone", "Tunning"...
String soundOf(int voice, int id)
{
    // The match is case-sensitive, and a parameter name that does not contain the voice's name and
    // a blank gives an empty string. The knob would then lose its caption and the sound part of
    // its control name.
    return paramName(id).fromFirstOccurrenceOf(instrumentNames[voice] + " ", false, false);
}

// Only the printed caption changes. The parameter's own spelling stays in the control name and in
// the link, so the comparison has to use exactly that spelling.
String knobCaption(const String& sound)
{
    return sound == "Tunning" ? String("TUNE") : sound.toUpperCase();
}

// Joins the words of a voice name for use in a control name. Parameter and event names keep their
// blanks, so they must be built from the unstripped name.
String noBlanks(const String& s)
{
    return s.removeCharacters(" ");
}

// Pads to at least two characters: 1 gives "01" and 16 gives "16". The step controls, parameters
// and events rely on this form.
String twoDigits(int n)
{
    return String(n).paddedLeft('0', 2);
}

// Geometry of the panel, in pixels of the 900 x 575 background.
constexpr int columnLeft = 18, columnPitch = 48;
// The 18 columns run from x = 18 to 18 + 17 * 48 + 48 = 882, which leaves 18 pixels free on both
// sides. The rows below follow each other closely, so a taller row needs the later tops moved as
// well.
constexpr int headerTop = 68, headerHeight = 26;
constexpr int activityTop = 98;
// A sound row takes 28 pixels of knob and 10 of caption out of its pitch of 40. The third row
// starts at 112 + 2 * 40 = 192 and its caption ends at 230, just above the level area that starts
// at levelTop - 3 = 233.
constexpr int soundTop = 112, soundPitch = 40, soundSize = 28;
constexpr int levelTop = 236, levelSize = 32;
constexpr int outTop = 282;
constexpr int muteTop = 299;
constexpr int selectTop = 316;
// The column backs end at 68 + 262 = 330, so the pattern panel starts 4 pixels below them.
constexpr int patternTop = 334, patternBottom = 468;
constexpr int stepsTop = 472;
// The sixteenth step starts at 24 + 15 * 54 = 834 and ends at 880, inside the step panel, whose
// right edge is at 892.
constexpr int stepLeft = 24, stepPitch = 54, stepWidth = 46, stepHeight = 34, stepButtonTop = 496;

const Colour labelColour(0xFFE6E7E9);
const Colour dimLabel(0xFFA9ADB4);

// Collects the layout while the part functions run. The helpers that return a control give a
// reference into the list, so that the caller can fill in what the helper does not set.
class Builder
{
public:
    SkinLayout layout;
    // Copied into each control by add, so it has to be set before the first control of a group.
    // Labels and areas ignore it.
    String section;

    // Appends a control stamped with the current section. The returned reference points into the
    // growing list, so finish with it before adding the next control, which may move the elements.
    SkinControl& add(const String& kind, const String& name, Rectangle<int> bounds)
    {
        SkinControl c;
        c.section = section;
        c.kind = kind;
        c.name = name;
        c.bounds = bounds;
        layout.controls.push_back(c);
        return layout.controls.back();
    }

    // Names an image for a control, drawing it once however many controls share it.
    void strip(SkinControl& c, const String& file, int frames, SkinImage::Painter paint)
    {
        c.image = file;
        c.frames = frames;
        // The frame size is taken from the control's bounds, so controls that share a file must
        // also have the same size, frame count and look.
        image(file, c.bounds.getWidth(), c.bounds.getHeight(), frames, std::move(paint));
    }

    // Registers an image that is not the size of a control, such as a single digit or glyph, and
    // also serves strip.
    void image(const String& file, int width, int height, int frames, SkinImage::Painter paint)
    {
        // The first registration of a file name wins and a later painter is dropped without
        // notice. Seventeen mute buttons can therefore share "MuteButton.png", but a different
        // drawing needs a different name.
        if (layout.images.count(file) == 0)
            layout.images[file] = SkinImage { file, width, height, frames, std::move(paint) };
    }

    // Text painted into the background. It is not tied to a control, so moving a control leaves
    // its label behind unless both positions come from the same constants.
    void label(Rectangle<float> area, const String& text, float height = 9.0f, Colour colour = labelColour,
               juce::Justification j = juce::Justification::centred)
    {
        layout.labels.push_back({ area, text, height, colour, j });
    }

    // Areas are kept in call order, and callers add a larger area before the smaller ones that lie
    // on it.
    void area(Rectangle<float> a, Colour fill, float corner = 4.0f, Colour outline = Colour())
    {
        layout.areas.push_back({ a, fill, corner, outline });
    }

    // A labelled push button with its caption on the face.
    SkinControl& push(const String& name, Rectangle<int> b, const String& caption, Colour face, Colour text,
                      const String& onClick, const String& onCtrl = {})
    {
        // The image file is named after the control because the caption is part of the drawing.
        // Two buttons with one name would both show the first one's face.
        auto& c = add("Button", name, b);
        strip(c, name + ".png", 2, skinart::pushButton(b.getWidth(), b.getHeight(), caption, face, text));
        c.onClick = onClick;
        c.onClickWithCtrl = onCtrl;
        return c;
    }

    // A push button with a glyph on its face.
    SkinControl& icon(const String& name, Rectangle<int> b, skinart::Glyph glyph, const String& onClick,
                      const String& onCtrl = {})
    {
        auto& c = add("Button", name, b);
        strip(c, name + ".png", 2, skinart::iconButton(b.getWidth(), b.getHeight(), glyph));
        c.onClick = onClick;
        c.onClickWithCtrl = onCtrl;
        return c;
    }

    // A raised two-state button with a lamp, showing a parameter.
    SkinControl& key(const String& name, Rectangle<int> b, const String& caption, const String& param,
                     const String& onClick, const String& onCtrl = {}, Colour lamp = Colour(0xFFFF4A2E))
    {
        auto& c = add("MultiStateButton", name, b);
        c.attributes = { { "states", "2" }, { "style", "3D" }, { "clickEvent", "onRelease" } };
        // Four frames are two states, each with the button up and down. The lamp colour is passed
        // twice because keyButton also wants a colour for a third state, which a two-state button
        // does not reach.
        strip(c, name + ".png", 4,
              skinart::keyButton(b.getWidth(), b.getHeight(), caption, Colour(0xFFC9CCD1), lamp, lamp));
        c.param = param;
        c.onClick = onClick;
        c.onClickWithCtrl = onCtrl;
        return c;
    }

    // A flat two-state mode button with its lamp.
    SkinControl& mode(const String& name, Rectangle<int> b, const String& caption, const String& param,
                      const String& onClick, const String& clickEvent)
    {
        auto& c = add("MultiStateButton", name, b);
        c.attributes = { { "states", "2" }, { "style", "2D" }, { "clickEvent", clickEvent } };
        // Two frames are enough for the flat style, which has no pressed picture: frame 0 is off
        // and frame 1 has its lamp lit.
        strip(c, name + ".png", 2,
              skinart::flatButton(b.getWidth(), b.getHeight(), caption, Colour(0xFFFF5533), Colour(0xFFFFFFFF), true));
        c.param = param;
        c.onClick = onClick;
        return c;
    }

    // A light of two frames, off and on. Only the width reaches the painter, so the bounds should
    // be square. An empty parameter name leaves the light without a link in the document.
    SkinControl& animation(const String& name, Rectangle<int> b, const String& file, Colour colour, const String& param)
    {
        auto& c = add("Animation", name, b);
        strip(c, file, 2, skinart::led(b.getWidth(), colour));
        c.param = param;
        return c;
    }

    // The file name is given separately from the control name so that knobs of one size and colour
    // can share a strip. The bounds should be square, as only the width is passed to the painter.
    SkinControl& knob(const String& name, Rectangle<int> b, const String& file, Colour ring, const String& param,
                      bool dotted = false)
    {
        auto& c = add("Knob", name, b);
        strip(c, file, 31, skinart::knob(b.getWidth(), ring, dotted));
        c.param = param;
        return c;
    }

    // The margin is added on all four sides: the preset display at 308, 27 with size 231 x 13 and
    // margin 3 gets a bezel at 305, 24 with size 237 x 19.
    void bezel(Rectangle<int> display, int margin)
    {
        layout.bezels.push_back(display.toFloat().expanded(static_cast<float>(margin)));
    }
};

// Left edge of a track's column, from 18 for track 0 to 834 for the accent track 17. Controls add
// their own offset within the 48 pixels.
int columnX(int track)
{
    return columnLeft + track * columnPitch;
}

// Fills the strip above the columns with setup, title, MIDI, preset and sequencer controls. Its
// positions are fixed numbers, independent of the column geometry.
void topBar(Builder& b)
{
    b.section = "top bar";
    b.area({ 0, 0, 900, 62 }, Colour(0xFF1C1D21), 0.0f);
    b.area({ 0, 61, 900, 2 }, Colour(0xFF8E2A22), 0.0f);

    b.icon("OptionsButton", { 37, 23, 37, 36 }, skinart::Glyph::cog, "Options", "About");
    b.label({ 33, 8, 45, 12 }, "SETUP", 8.5f, dimLabel);

    b.label({ 84, 17, 116, 26 }, "TALVOREN", 23.0f, Colour(0xFFF2F2F0), juce::Justification::centredLeft);
    b.label({ 85, 42, 116, 12 }, "DRUM MACHINE", 9.0f, Colour(0xFFE8573F), juce::Justification::centredLeft);

    b.mode("IntSeqButton", { 668, 25, 68, 18 }, "INT SEQ", "Internal Sequencer State", "Toggle Internal Sequencer",
           "onPress");
    b.mode("IntSyncButton", { 740, 25, 68, 18 }, "INT SYNC", "Internal Sync State", "Toggle Internal Sync", "onPress");
    b.mode("HostModeButton", { 812, 25, 68, 18 }, "HOST", "Host Mode State", "Toggle Host Mode", "onPress");
    b.label({ 668, 9, 212, 12 }, "SEQUENCER", 8.5f, dimLabel);

    auto& midiLed =
        b.animation(skincontrols::midiActivityLed, { 206, 26, 13, 13 }, "MidiActivityLed.png", Colour(0xFF4BE35A), {});
    // The animation helper sets no attributes, so this light gets them here, before the next add
    // can invalidate the reference.
    midiLed.attributes = { { "states", "2" }, { "style", "2D" } };
    b.label({ 196, 42, 33, 11 }, "MIDI", 8.5f, dimLabel);

    // The parameter is left empty, so the document gives this button a click event but no link for
    // its state.
    b.mode(skincontrols::midiLearnButton, { 234, 24, 56, 18 }, "LEARN", {}, "Toggle Midi Learn", "onPress");
    b.label({ 234, 9, 56, 12 }, "MIDI LEARN", 8.5f, dimLabel);

    // The image is set directly instead of through strip, because a frame of "Fonts.png" is one 7
    // x 9 glyph and not the whole display. The width of 231 holds exactly 33 glyphs.
    auto& preset = b.add("Display", skincontrols::presetNameDisplay, { 308, 27, 231, 13 });
    // The same colours as skinart::displayCaret and displayBackground, written as text. The font
    // glyphs are painted on displayBackground, so a new colour has to be entered in both places.
    preset.attributes = { { "caretColour", "FFFF0D00" }, { "backgroundColour", "FF780F1D" } };
    preset.image = "Fonts.png";
    preset.gfxAttributes = { { "firstASCII", " " }, { "fontHeight", "9" } };
    preset.param = "Current Preset Name";
    b.bezel(preset.bounds, 3);
    b.label({ 306, 9, 120, 12 }, "PRESET", 8.5f, dimLabel, juce::Justification::centredLeft);

    b.icon("PrevPresetButton", { 548, 24, 22, 19 }, skinart::Glyph::left, "Select previous preset");
    b.icon("NextPresetButton", { 572, 24, 22, 19 }, skinart::Glyph::right, "Select next preset");
    b.icon("BrowsePresetButton", { 600, 24, 26, 19 }, skinart::Glyph::list, "Browse presets");
    b.label({ 546, 9, 82, 12 }, "SELECT / BROWSE", 8.0f, dimLabel);
}

// Draws the backs and captions of the 18 columns first, then adds the controls row by row across
// all tracks rather than column by column, so that each kind of control forms one section of the
// document.
void columns(Builder& b)
{
    // Column headers, backs and the captions that do not belong to one control.
    for (int t = 0; t < numTracks; ++t)
    {
        const int x = columnX(t);
        const Colour colour(groupColours[voices[t].group]);
        // The full column back goes in first, and the coloured header then covers its top 26
        // pixels.
        b.area(Rectangle<int>(x + 1, headerTop, columnPitch - 2, 262).toFloat(), Colour(0xFF34373D), 3.0f);
        b.area(Rectangle<int>(x + 1, headerTop, columnPitch - 2, headerHeight).toFloat(), colour, 3.0f);
        b.label(Rectangle<int>(x + 1, headerTop + 1, columnPitch - 2, headerHeight - 2).toFloat(), voices[t].caption,
                9.5f, Colour(0xFF15161A));
        b.area(Rectangle<int>(x + 1, levelTop - 3, columnPitch - 2, 46).toFloat(), Colour(0xFF2B2D32), 3.0f);
        b.label(Rectangle<int>(x, levelTop + levelSize, columnPitch, 10).toFloat(), "LEVEL", 8.5f, labelColour);
        // The accent track has no output number, so its column gets no caption for one.
        if (t < numInstruments)
            b.label(Rectangle<int>(x + 2, outTop, 23, 13).toFloat(), "OUT", 8.5f, dimLabel);
        // The caption rows repeat the arithmetic of the sound knobs further down: for k = 1 the
        // knob starts at 112 + 40 = 152 and its caption at 180. Change both places together. The
        // accent track's empty list adds nothing.
        const auto& sounds = voices[t].sounds;
        for (size_t k = 0; k < sounds.size(); ++k)
            b.label(
                Rectangle<int>(x, soundTop + static_cast<int>(k) * soundPitch + soundSize, columnPitch, 10).toFloat(),
                knobCaption(soundOf(t, sounds[k])), 8.5f, labelColour);
    }
    // Caption of the hi-hat filter knob, which is not in the voices table and so is missed by the
    // loop above. It uses the third row of the closed hi-hat column, free because that voice has
    // two sounds.
    b.label(Rectangle<int>(columnX(16), soundTop + 2 * soundPitch + soundSize, columnPitch, 10).toFloat(), "HH FREQ",
            8.5f, labelColour);
    b.label(Rectangle<int>(columnX(17), soundTop + 4, columnPitch, 50).toFloat(), "ACCENT\nLEVEL\nFOR\nACCENTED\nSTEPS",
            8.0f, dimLabel);
    // What the small purple light beside each level knob means.
    b.area(Rectangle<int>(columnX(17) + 20, soundTop + 66, 7, 7).toFloat(), Colour(0xFFD45CF0), 3.5f);
    b.label(Rectangle<int>(columnX(17), soundTop + 76, columnPitch, 44).toFloat(), "RANDOM:\nKNOB\nSETS\nDENSITY", 8.0f,
            dimLabel);

    const Colour muteColour(0xFFFF4A34), soloColour(0xFFF2D33A);

    b.section = "instrument mute buttons";
    for (int t = 0; t < numInstruments; ++t)
    {
        const String v = instrumentNames[t];
        auto& c = b.add("MultiStateButton", noBlanks(v) + "MuteButton", { columnX(t) + 3, muteTop, 20, 14 });
        c.attributes = { { "states", "2" }, { "style", "2D" }, { "clickEvent", "onPress" } };
        b.strip(c, "MuteButton.png", 2, skinart::flatButton(20, 14, "M", muteColour, Colour(0xFFFFFFFF), false));
        // Adding the track number to the first id requires the mute ids to be consecutive and in
        // instrument order. The solo, output, level and random ids below are used the same way.
        c.param = paramName(paramids::bassDrumMute + t);
        c.onClick = "Toggle " + v + " Mute";
        c.onClickWithCtrl = "Inverse " + v + " Mute";
    }

    b.section = "instrument solo buttons";
    for (int t = 0; t < numInstruments; ++t)
    {
        const String v = instrumentNames[t];
        // Solo starts at x + 25, two pixels after the mute button, which covers x + 3 to x + 23.
        auto& c = b.add("MultiStateButton", noBlanks(v) + "SoloButton", { columnX(t) + 25, muteTop, 20, 14 });
        c.attributes = { { "states", "2" }, { "style", "2D" }, { "clickEvent", "onPress" } };
        b.strip(c, "SoloButton.png", 2, skinart::flatButton(20, 14, "S", soloColour, Colour(0xFF15161A), false));
        c.param = paramName(paramids::bassDrumSolo + t);
        c.onClick = "Toggle " + v + " Solo";
        c.onClickWithCtrl = "Inverse " + v + " Solo";
    }

    b.section = "instrument activity LEDs";
    for (int t = 0; t < numTracks; ++t)
    {
        const String v = instrumentNames[t];
        const int g = voices[t].group;
        // No parameter is linked here, but the light is a button as well: clicking it raises the
        // same event as the track's select button.
        auto& c = b.add("MultiStateButton", panelcontrols::trackControl(v, panelcontrols::activityLed),
                        { columnX(t) + 17, activityTop, 13, 13 });
        c.attributes = { { "states", "2" }, { "style", "2D" }, { "clickEvent", "onPress" } };
        b.strip(c, String("ActivityLed") + groupNames[g] + ".png", 2, skinart::led(13, Colour(groupColours[g])));
        c.onClick = "Select " + v;
    }

    b.section = "instrument output numbers";
    // One digit is 9 pixels wide, so two of them fill the 18-pixel display. The 11 frames are a
    // blank and the digits 0 to 9. It is registered by hand because the display's bounds do not
    // give the frame size.
    b.image("OutputDigit.png", 9, 13, 11, skinart::digit(9, 13, Colour(0xFFFFA42E), false));
    for (int t = 0; t < numInstruments; ++t)
    {
        const String v = instrumentNames[t];
        auto& c = b.add("NumericDisplay", noBlanks(v) + "OutNumDisplay", { columnX(t) + 25, outTop, 18, 13 });
        // The range and the digits belong together: a maximum of 12 needs two digits, the first of
        // which counts tens.
        c.attributes = { { "minValue", "1" },
                         { "maxValue", "12" },
                         { "digitsNum", "2" },
                         { "firstDigitOrder", "10" },
                         { "control", "continous" } };
        c.digitImages = { "OutputDigit.png", "OutputDigit.png" };
        c.param = paramName(paramids::bassDrumOutputNumber + t);
        b.bezel(c.bounds, 1);
    }

    b.section = "sound shaping";
    for (int t = 0; t < numTracks; ++t)
    {
        const String v = instrumentNames[t];
        const int g = voices[t].group;
        // One strip per colour group serves the level knobs of all its voices. The accent track is
        // included and uses the white group.
        b.knob(panelcontrols::trackControl(v, panelcontrols::levelKnob),
               { columnX(t) + 8, levelTop, levelSize, levelSize }, String("LevelKnob") + groupNames[g] + ".png",
               Colour(groupColours[g]), paramName(paramids::bassDrumLevel + t));
    }
    for (int t = 0; t < numTracks; ++t)
    {
        const String v = instrumentNames[t];
        // Placed on exactly the same bounds as the track's level knob and added after all of
        // those, so the two knobs overlap. The document itself does not say which of them shows;
        // the parameters behind the light at the knob's edge hold the random state.
        b.knob(panelcontrols::trackControl(v, panelcontrols::randThresholdKnob),
               { columnX(t) + 8, levelTop, levelSize, levelSize }, "RandThresholdKnob.png", Colour(0xFFD45CF0),
               paramName(paramids::bassDrumRandThreshold + t), true);
    }
    for (int t = 0; t < numInstruments; ++t)
    {
        const String v = instrumentNames[t];
        const int g = voices[t].group;
        const auto& sounds = voices[t].sounds;
        for (size_t k = 0; k < sounds.size(); ++k)
            b.knob(noBlanks(v) + soundOf(t, sounds[k]) + "Knob",
                   { columnX(t) + 10, soundTop + static_cast<int>(k) * soundPitch, soundSize, soundSize },
                   String("SoundKnob") + groupNames[g] + ".png", Colour(groupColours[g]), paramName(sounds[k]));
    }
    // Sits in the third sound row of track 16, at x = 18 + 16 * 48 + 10 = 796 and y = 192. Index 5
    // is the group of the cymbal and hi-hats, so the strip is shared with their sound knobs.
    b.knob("HHFiltersFreqKnob", { columnX(16) + 10, soundTop + 2 * soundPitch, soundSize, soundSize },
           String("SoundKnob") + groupNames[5] + ".png", Colour(groupColours[5]),
           paramName(paramids::hiHatFiltersFreq));

    b.section = "level knob modes";
    for (int t = 0; t < numTracks; ++t)
    {
        const String v = instrumentNames[t];
        b.animation(panelcontrols::trackControl(v, panelcontrols::levelModeLed),
                    { columnX(t) + 40, levelTop - 1, 7, 7 }, "LevelModeLed.png", Colour(0xFFD45CF0),
                    paramName(paramids::bassDrumRandState + t));
    }
}

// Adds the transport, displays, edit buttons and switches between the columns and the steps. The
// scale buttons also lie on this panel but come from patternScale.
void patternPanel(Builder& b)
{
    b.area({ 8, static_cast<float>(patternTop), 884, static_cast<float>(patternBottom - patternTop) },
           Colour(0xFF383B41), 5.0f, Colour(0xFF1B1C20));
    b.section = "pattern control and edit panel";

    // This kind has no single image: its four digit files are named in the gfx attributes, and
    // writeSkinDocument treats it separately.
    auto& number = b.add("PatternNumberDisplay", panelcontrols::patternNumberDisplay, { 271, 337, 110, 34 });
    number.param = "Pattern Number";
    number.gfxAttributes = { { "firstDigit", "PatternDigit1.png" },
                             { "secondDigit", "PatternDigit2.png" },
                             { "thirdDigit", "PatternDigit3.png" },
                             { "fourthDigit", "PatternDigit4.png" } };
    // The widths 27 + 29 + 28 + 26 add up to the display's 110 pixels. The frame counts follow
    // SegmentSet: 1 blank + 10 digits + 1 for the first, 1 + 10 + 7 + 1 = 19 for the second, 13
    // for the third and 11 for the fourth.
    b.image("PatternDigit1.png", 27, 34, 12, skinart::segmentDigit(27, 34, skinart::SegmentSet::first));
    b.image("PatternDigit2.png", 29, 34, 19, skinart::segmentDigit(29, 34, skinart::SegmentSet::second));
    b.image("PatternDigit3.png", 28, 34, 13, skinart::segmentDigit(28, 34, skinart::SegmentSet::third));
    b.image("PatternDigit4.png", 26, 34, 11, skinart::segmentDigit(26, 34, skinart::SegmentSet::fourth));
    b.bezel(number.bounds, 3);

    // Uses the same font strip as the preset name; its 112 pixels hold 16 glyphs of 7 pixels.
    auto& name = b.add("Display", panelcontrols::patternNameDisplay, { 270, 386, 112, 13 });
    name.attributes = { { "caretColour", "FFFF0D00" }, { "backgroundColour", "FF780F1D" } };
    name.image = "Fonts.png";
    name.gfxAttributes = { { "firstASCII", " " }, { "fontHeight", "9" } };
    name.param = "Pattern Name";
    b.bezel(name.bounds, 2);
    b.label({ 262, 373, 128, 11 }, "PATTERN", 8.5f, labelColour);

    auto& tempo = b.add("NumericDisplay", panelcontrols::tempoDisplay, { 150, 366, 36, 12 });
    // Four digits starting at the hundreds leave the last one for tenths, so 120.5 uses 1, 2, 0
    // and .5. That is why the fourth digit image is the strip with the decimal point. Four digits
    // of 9 pixels fill the width of 36.
    tempo.attributes = {
        { "minValue", "30.0" }, { "maxValue", "300.0" }, { "digitsNum", "4" }, { "firstDigitOrder", "100" }
    };
    tempo.digitImages = { "TempoDigit.png", "TempoDigit.png", "TempoDigit.png", "TempoDigitTenths.png" };
    tempo.param = "Pattern Tempo";
    b.image("TempoDigit.png", 9, 12, 11, skinart::digit(9, 12, Colour(0xFFFF5533), false));
    b.image("TempoDigitTenths.png", 9, 12, 11, skinart::digit(9, 12, Colour(0xFFFF5533), true));
    b.bezel(tempo.bounds, 3);
    b.label({ 146, 382, 44, 10 }, "BPM", 8.5f, dimLabel);

    b.knob("MainVolumeKnob", { 28, 352, 40, 40 }, "MainVolumeKnob.png", Colour(0xFFF2F2F0),
           paramName(paramids::mainVolume));
    // Linked to the same parameter as the tempo display, so the knob and the number show one
    // value.
    b.knob(panelcontrols::tempoKnob, { 96, 352, 40, 40 }, "TempoKnob.png", Colour(0xFFFF5533), "Pattern Tempo");
    b.knob(panelcontrols::shuffleKnob, { 200, 352, 40, 40 }, "ShuffleKnob.png", Colour(0xFFFFA42E), "Pattern Shuffle");
    b.label({ 18, 340, 60, 11 }, "VOLUME");
    b.label({ 86, 340, 60, 11 }, "TEMPO");
    b.label({ 190, 340, 60, 11 }, "SHUFFLE");

    const Colour grey(0xFFC9CCD1), dark(0xFF1B1C1F);
    b.push("StartButton", { 24, 414, 60, 30 }, "START", Colour(0xFF62B55A), dark, "Start");
    b.push("StopButton", { 90, 414, 60, 30 }, "STOP", Colour(0xFFE0604A), dark, "Stop");
    b.push("TapButton", { 156, 414, 90, 30 }, "TAP / ACCEPT", grey, dark, "Tap/IntroSet/FillInTrigger/Accept",
           "Tap Accented");
    b.label({ 18, 446, 196, 12 }, "PLAYING: FILL-IN   CTRL: ACCENTED TAP", 8.0f, dimLabel);
    b.label({ 214, 446, 54, 12 }, "SCALE", 8.5f, labelColour, juce::Justification::centredRight);

    // The edit row: modes, undo, shifts and the clipboard.
    const int rowTop = 350, x0 = 404, pitch = 48, w = 44, h = 30;
    // Slot i of the edit row. Slots 0 to 9 start at 404 + 48 * i, so the last one ends at 836 + 44
    // = 880. A button and the label above it have to be moved together.
    auto at = [&](int i) { return Rectangle<int>(x0 + i * pitch, rowTop, w, h); };
    b.key("PattWriteModeButton", at(0), "WRITE", "Write Mode State", "Toggle Pattern Write Mode");
    b.key("PattAutoFollowButton", at(1), "FOLLOW", "Auto Follow State", "Toggle Auto Follow Mode", "Toggle Tap Mode");
    b.key(panelcontrols::randomizerButton, at(2), "RANDOM", "Randomizer State", "Toggle Randomizer");
    b.key(panelcontrols::lengthModeButton, at(3), "LENGTH", "Length Mode State", "Toggle Length Mode");
    b.push("PattRandUndoButton", at(4), "UNDO", grey, dark, "Undo");
    // Not part of the edit row: this pair lies under the pattern name. The attributes are set on
    // the returned control, since push leaves them empty.
    b.push(panelcontrols::previousPatternButton, { 270, 406, 54, 22 }, "< PREV", grey, dark, "Prev", "Load Patterns")
        .attributes = { { "autorepeat", "yes" } };
    b.push(panelcontrols::nextPatternButton, { 328, 406, 54, 22 }, "NEXT >", grey, dark, "Next", "Save Patterns")
        .attributes = { { "autorepeat", "yes" } };
    b.push("PattShiftLeftButton", at(5), "<<", grey, dark, "Shift Left", "Shift Left All Tracks");
    b.push("PattShiftRightButton", at(6), ">>", grey, dark, "Shift Right", "Shift Right All Tracks");
    b.push("PattCopyButton", at(7), "COPY", grey, dark, "Copy Tracks", "Copy Pattern");
    b.push("PattPasteButton", at(8), "PASTE", grey, dark, "Paste");
    b.push("PattClearButton", at(9), "CLEAR", grey, dark, "Clear", "Clear All Instruments");
    // A label over n slots is n * 48 - 4 pixels wide, dropping the gap after the last button: four
    // slots give 188.
    b.label(Rectangle<int>(x0, rowTop - 13, 4 * pitch - 4, 11).toFloat(), "EDIT MODES");
    b.label(Rectangle<int>(x0 + 4 * pitch, rowTop - 13, w, 11).toFloat(), "RANDOM");
    b.label(Rectangle<int>(x0 + 5 * pitch, rowTop - 13, 2 * pitch - 4, 11).toFloat(), "SHIFT");
    b.label(Rectangle<int>(x0 + 7 * pitch, rowTop - 13, 3 * pitch - 4, 11).toFloat(), "CLIPBOARD");
    b.label(Rectangle<int>(x0, rowTop + h + 1, 10 * pitch, 11).toFloat(),
            "CTRL + CLICK:  FOLLOW = TAP MODE   SHIFT = ALL TRACKS   COPY = PATTERN   CLEAR = ALL", 8.0f, dimLabel);
    b.label({ 262, 429, 128, 10 }, "CTRL: LOAD / SAVE", 8.0f, dimLabel);

    // The native sequence: variations, parts and their playing lights.
    const int row2 = 416;
    b.key("VariationAButton", { 404, row2, 44, 30 }, "A", paramName(paramids::variationAEditionState),
          "Select Variation A");
    b.key("VariationBButton", { 452, row2, 44, 30 }, "B", paramName(paramids::variationBEditionState),
          "Select Variation B");
    b.key("Part1Button", { 512, row2, 44, 30 }, "1", paramName(paramids::part1EditionState), "Select Part 1");
    b.key("Part2Button", { 560, row2, 44, 30 }, "2", paramName(paramids::part2EditionState), "Select Part 2");
    b.label({ 404, 392, 92, 11 }, "VARIATION");
    b.label({ 512, 392, 92, 11 }, "PART");
    b.label({ 404, 448, 200, 10 }, "EDIT    (LIGHT: PLAYING)", 8.0f, dimLabel);

    auto& fill = b.add("Switch", "MeasuresAutoFillInKnob", { 650, 408, 34, 34 });
    // The six frames, the six positions given to the painter and the six marks below have to
    // agree.
    b.strip(fill, "AutoFillInSwitch.png", 6, skinart::rotarySwitch(34, 6));
    fill.attributes = { { "style", "Rotary" } };
    fill.param = paramName(paramids::autoFillIn);
    {
        const char* marks[6] = { "MAN", "16", "12", "8", "4", "2" };
        for (int p = 0; p < 6; ++p)
        {
            const float a = skinart::switchAngle(p, 6);
            // The centre 667, 425 is that of the 34 x 34 switch at 650, 408. The sine gives x and
            // the negative cosine y, so angle 0 is straight up and puts the mark at 667, 401.
            // Moving the switch means changing these numbers too.
            const float cx = 667.0f + 27.0f * std::sin(a), cy = 425.0f - 24.0f * std::cos(a);
            b.label({ cx - 11, cy - 5, 22, 10 }, marks[p], 8.0f, labelColour);
        }
        b.label({ 622, 450, 90, 10 }, "AUTO FILL-IN (BARS)", 8.0f, labelColour);
    }

    auto& basic = b.add("Switch", "BasicVariationSwitch", { 732, 418, 48, 16 });
    // The painter's size and number of positions repeat the bounds and the frame count, and must
    // be changed with them. The same holds for the two-position switch below.
    b.strip(basic, "BasicVariationSwitch.png", 3, skinart::slideSwitch(48, 16, 3));
    basic.attributes = { { "style", "Horizontal" } };
    basic.param = paramName(paramids::basicVariationMode);
    b.label({ 728, 404, 14, 11 }, "A", 8.5f);
    b.label({ 748, 404, 16, 11 }, "AB", 8.5f);
    b.label({ 770, 404, 14, 11 }, "B", 8.5f);
    b.label({ 716, 437, 80, 10 }, "BASIC VAR", 8.0f, labelColour);

    auto& intro = b.add("Switch", "IntroFillInVariationSwitch", { 820, 418, 34, 16 });
    b.strip(intro, "IntroFillInVariationSwitch.png", 2, skinart::slideSwitch(34, 16, 2));
    intro.attributes = { { "style", "Horizontal" } };
    intro.param = paramName(paramids::introFillInVariationMode);
    b.label({ 816, 404, 14, 11 }, "A", 8.5f);
    b.label({ 844, 404, 14, 11 }, "B", 8.5f);
    b.label({ 800, 437, 74, 10 }, "INTRO / FILL VAR", 8.0f, labelColour);

    const Colour playing(0xFF4BE35A);
    // The four lights share one strip and are centred over their 44-pixel buttons: 512 + (44 - 8)
    // / 2 = 530.
    b.animation("PattPart1Led", { 530, 404, 8, 8 }, "PlayingLed.png", playing, paramName(paramids::part1PlayingState));
    b.animation("PattPart2Led", { 578, 404, 8, 8 }, "PlayingLed.png", playing, paramName(paramids::part2PlayingState));
    b.animation("BasicVariationALed", { 422, 404, 8, 8 }, "PlayingLed.png", playing,
                paramName(paramids::variationAPlayingState));
    b.animation("BasicVariationBLed", { 470, 404, 8, 8 }, "PlayingLed.png", playing,
                paramName(paramids::variationBPlayingState));
}

// Adds four scale buttons whose numbers and events follow one order while their places on the
// panel follow another.
void patternScale(Builder& b)
{
    b.section = "pattern scale";
    // In the order of the scale events: 6, 3, 8 and 4 steps per beat.
    const char* captions[4] = { "1/16T", "1/8T", "1/32", "1/16" };
    const char* steps[4] = { "6", "3", "8", "4" };
    // Maps the event index to a slot from the left: index 0, with 6 steps per beat, goes to slot 2
    // at x = 272 + 2 * 28 = 328. The buttons read 3, 4, 6 and 8 steps per beat from left to right,
    // while "PattScale1Button" stays the third.
    const int order[4] = { 2, 0, 3, 1 }; // shown from the slowest to the fastest
    for (int i = 0; i < 4; ++i)
    {
        const Rectangle<int> r(272 + order[i] * 28, 440, 26, 22);
        auto& c = b.add("MultiStateButton", "PattScale" + String(i + 1) + "Button", r);
        c.attributes = { { "states", "2" }, { "style", "3D" }, { "clickEvent", "onRelease" } };
        // Each button has its own file, because the captions are painted into the strips.
        b.strip(c, c.name + ".png", 4,
                skinart::keyButton(r.getWidth(), r.getHeight(), captions[i], Colour(0xFF8D9198), Colour(0xFFFFA42E),
                                   Colour(0xFFFFA42E)));
        c.param = String("Pattern Scale ") + steps[i] + " SPB State";
        c.onClick = String("Select Scale ") + steps[i] + " SPB";
    }
}

// Draws the step panel and its sixteen columns. Indexes run from 0 in the loops but from 1 in the
// labels, lights, parameters and events.
void steps(Builder& b)
{
    b.area({ 8, static_cast<float>(stepsTop), 884, 99 }, Colour(0xFF1F2024), 5.0f, Colour(0xFF121316));
    const Colour beatColours[4] = { Colour(0xFFE8573F), Colour(0xFFF0902C), Colour(0xFFE8CB3C), Colour(0xFFDCDCDC) };
    for (int beat = 0; beat < 4; ++beat)
    {
        const float x = static_cast<float>(stepLeft + beat * 4 * stepPitch);
        // The bar spans the four steps of a beat without the last gap: 4 * 54 - 8 = 208 pixels,
        // the same as 3 * 54 + 46.
        b.area({ x, 547, 4.0f * stepPitch - 8.0f, 3 }, beatColours[beat], 1.5f);
    }
    for (int s = 0; s < 16; ++s)
        b.label(Rectangle<int>(stepLeft + s * stepPitch, 532, stepWidth, 12).toFloat(), String(s + 1), 10.0f,
                labelColour);
    b.label({ 8, 551, 884, 10 },
            "GREEN: IN PATTERN LENGTH      AMBER: STEP ON      RED: ACCENTED STEP      LENGTH MODE: ALL RED, "
            "A STEP SETS THE PATTERN LENGTH",
            8.0f, dimLabel);
    b.label({ 8, 560, 884, 10 },
            "PLAY MODE (WRITE OFF):  STEPS 1 - 12 CHOOSE THE BASIC PATTERN,  13 - 16 THE INTRO / FILL-IN PATTERN", 8.0f,
            dimLabel);

    b.section = "pattern length LEDs";
    for (int s = 0; s < 16; ++s)
        b.animation("Step" + twoDigits(s + 1) + "Led", { stepLeft + s * stepPitch + 19, 480, 8, 8 }, "LengthLed.png",
                    Colour(0xFF4BE35A), "Step " + twoDigits(s + 1) + " Length State");

    b.section = "pattern step buttons";
    const Colour faces[2] = { Colour(0xFF9A9EA5), Colour(0xFF6F737A) };
    for (int s = 0; s < 16; ++s)
    {
        const Rectangle<int> r(stepLeft + s * stepPitch, stepButtonTop, stepWidth, stepHeight);
        auto& c = b.add("MultiStateButton", panelcontrols::stepButton(s), r);
        c.attributes = { { "states", "3" }, { "style", "3D" }, { "clickEvent", "onRelease" } };
        const int beat = s / 4;
        // Beats alternate between two faces, so sixteen buttons need only two strips. The word in
        // the file name and the index into faces must make the same choice: step index 5 is in
        // beat 1 and gets "Dark" and faces[1]. Six frames are three states, each up and down.
        b.strip(c, String("StepButton") + String(beat % 2 == 0 ? "Light" : "Dark") + ".png", 6,
                skinart::keyButton(stepWidth, stepHeight, {}, faces[beat % 2], Colour(0xFFFFA42E), Colour(0xFFFF2E1E)));
        c.param = "Step " + twoDigits(s + 1) + " State";
        c.onClick = "Press Step " + twoDigits(s + 1);
    }
}

// Adds the bottom row of the columns, accent track included. The 42-pixel button spans the same
// width as the mute and solo buttons together, from x + 3 to x + 45.
void selectButtons(Builder& b)
{
    b.section = "instrument select";
    for (int t = 0; t < numTracks; ++t)
    {
        const String v = instrumentNames[t];
        const int g = voices[t].group;
        auto& c = b.add("MultiStateButton", panelcontrols::trackControl(v, panelcontrols::selectButton),
                        { columnX(t) + 3, selectTop, 42, 13 });
        c.attributes = { { "states", "2" }, { "style", "2D" }, { "clickEvent", "onPress" } };
        b.strip(c, String("SelectButton") + groupNames[g] + ".png", 2,
                skinart::flatButton(42, 13, "SELECT", Colour(groupColours[g]), Colour(0xFF15161A), false));
        // Built from the voice name with its blanks, unlike the control name of buttons such as
        // mute, because it must match the parameter's text.
        c.param = v + " Selection";
        c.onClick = "Select " + v;
        c.onClickWithCtrl = "Toggle " + v + " Selection";
    }
}

// The ampersand must be replaced first, or the ampersands of the other replacements would be
// escaped again. Apostrophes can stay, since the values are written between double quotes.
String escaped(const String& s)
{
    return s.replace("&", "&amp;").replace("\"", "&quot;").replace("<", "&lt;").replace(">", "&gt;");
}

// Puts a blank before each pair, so the text can follow an element name or a closing quote
// directly. An empty list gives an empty string. Only values are escaped, so attribute names must
// already be valid XML.
String attributesText(const Attributes& attributes)
{
    String out;
    for (const auto& a : attributes)
        out << " " << a.first << "=\"" << escaped(a.second) << "\"";
    return out;
}
} // namespace

// Runs the part functions on one Builder; their order fixes the order of the elements in the
// document.
SkinLayout buildSkinLayout()
{
    Builder b;
    topBar(b);
    columns(b);
    patternPanel(b);
    patternScale(b);
    steps(b);
    selectButtons(b);

    // The strip for the text displays, which refer to it by file name only. The 192 frames are 96
    // glyphs and the same 96 inverted.
    b.image("Fonts.png", 7, 9, 192,
            skinart::fontGlyph(7, 9, Colour(skinart::displayText), Colour(skinart::displayBackground)));
    // The explicit move is needed because a member of a local object is not moved implicitly on
    // return and would be copied.
    return std::move(b.layout);
}

// Writes the controls in list order. Optional elements are left out when their data is empty, but
// position and size are always written. Kind and section are written unescaped, so a kind must be
// a valid element name and a section must not contain a double hyphen.
juce::String writeSkinDocument(const SkinLayout& layout)
{
    String out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n"
        << "<!-- Generated by tools/skingen from its layout table; edit the table, not this file. -->\n"
        << "<PluginEditor application=\"Talvoren\" background=\"Background.png\">\n";
    String section;
    for (const auto& c : layout.controls)
    {
        // A heading is written only when the section changes, so controls of one section should be
        // adjacent; otherwise its heading appears again.
        if (c.section != section)
        {
            section = c.section;
            out << "\n  <!-- " << section << " -->\n";
        }
        out << "  <" << c.kind << " name=\"" << escaped(c.name) << "\"" << attributesText(c.attributes) << ">\n";
        if (c.param.isNotEmpty())
            out << "    <links>\n      <link as=\"connectedTo\" param=\"" << escaped(c.param) << "\"/>\n    </links>\n";
        // Either event is enough to open the block, and each is then tested by itself so that no
        // empty event is written.
        if (c.onClick.isNotEmpty() || c.onClickWithCtrl.isNotEmpty())
        {
            out << "    <actions>\n";
            if (c.onClick.isNotEmpty())
                out << "      <action type=\"onClick\" event=\"" << escaped(c.onClick) << "\"/>\n";
            if (c.onClickWithCtrl.isNotEmpty())
                out << "      <action type=\"onClickWithCtrl\" event=\"" << escaped(c.onClickWithCtrl) << "\"/>\n";
            out << "    </actions>\n";
        }
        // Tested before the image because this kind leaves the image name empty and would
        // otherwise lose its digit files.
        if (c.kind == "PatternNumberDisplay")
            out << "    <gfx" << attributesText(c.gfxAttributes) << "/>\n";
        else if (c.image.isNotEmpty())
        {
            out << "    <gfx resource=\"" << escaped(c.image) << "\"";
            // Text displays set an image but no frame count, so they get no such attribute;
            // controls set up through strip do.
            if (c.frames > 0)
                out << " framesNum=\"" << c.frames << "\"";
            out << attributesText(c.gfxAttributes) << "/>\n";
        }
        // Independent of the image block above, since numeric displays have digit images but no
        // image of their own. The list order is the order of the digits from the left, and a file
        // is repeated where digits share a strip.
        if (!c.digitImages.isEmpty())
        {
            out << "    <digits>\n";
            for (const auto& d : c.digitImages)
                out << "      <gfx resource=\"" << escaped(d) << "\"/>\n";
            out << "    </digits>\n";
        }
        out << "    <pos left=\"" << c.bounds.getX() << "\" top=\"" << c.bounds.getY() << "\"/>\n"
            << "    <size width=\"" << c.bounds.getWidth() << "\" height=\"" << c.bounds.getHeight() << "\"/>\n"
            << "  </" << c.kind << ">\n";
    }
    out << "</PluginEditor>\n";
    return out;
}
