#pragma once

#include "tools/skingen/SkinLayout.h"

// Painters of the panel's film strips. Each returns the painter of one frame;
// the frame counts are the caller's (SkinLayout fixes them per control kind).
namespace skinart
{
constexpr float knobStartAngle = -2.35619449f; // 135 degrees left of 12 o'clock
constexpr float knobSweep = 4.71238898f;       // 270 degrees

// The angle of a rotary switch's position, the same on the strip and on the
// background's position labels.
float switchAngle(int position, int positions);

// A knob of 31 frames: a value arc in the ring colour round a dark cap with a
// white pointer; `dotted` marks the random-threshold knob.
SkinImage::Painter knob(int size, juce::Colour ring, bool dotted);

// A rotary switch: a dark cap and a pointer at each position.
SkinImage::Painter rotarySwitch(int size, int positions);

// A horizontal slide switch: a slot and a thumb at each position.
SkinImage::Painter slideSwitch(int width, int height, int positions);

// A round light, frame 0 off and frame 1 on.
SkinImage::Painter led(int size, juce::Colour colour);

// A flat button: frame 0 dark, frame 1 lit in `lit` with the caption in
// `litText`; with `lamp` a small lamp left of the caption lights instead.
SkinImage::Painter flatButton(int width, int height, const juce::String& caption, juce::Colour lit,
                              juce::Colour litText, bool lamp);

// A raised button with a lamp above its caption: frames up and down for each
// state; lamp off for state 0, `on` for state 1, `accent` for state 2.
SkinImage::Painter keyButton(int width, int height, const juce::String& caption, juce::Colour face, juce::Colour on,
                             juce::Colour accent);

// A raised push button: frame 0 up, frame 1 down.
SkinImage::Painter pushButton(int width, int height, const juce::String& caption, juce::Colour face, juce::Colour text);

// An icon push button (the options cog, the preset arrows and browser).
enum class Glyph
{
    cog,
    left,
    right,
    list
};
SkinImage::Painter iconButton(int width, int height, Glyph glyph);

// Digits of a numeric display: frame 0 blank, frame 1 + d the digit d; the
// tenths strip puts a decimal point before its digit.
SkinImage::Painter digit(int width, int height, juce::Colour colour, bool tenths);

// Seven-segment digits of the pattern number, one strip per position.
enum class SegmentSet
{
    first,  // blank, 0-9, P.
    second, // blank, 0-9, C d E F G A b, dash
    third,  // blank, 0-9, sharp, dash
    fourth  // blank, 0-9
};
SkinImage::Painter segmentDigit(int width, int height, SegmentSet set);

// The text displays' font: the 96 glyphs of codes 32 to 127, then the same
// glyphs inverted for the caret cell.
SkinImage::Painter fontGlyph(int width, int height, juce::Colour text, juce::Colour background);

constexpr juce::uint32 displayBackground = 0xFF780F1D;
constexpr juce::uint32 displayCaret = 0xFFFF0D00;
constexpr juce::uint32 displayText = 0xFFFFD8C8;

// Draws a whole strip.
juce::Image renderStrip(const SkinImage& image);

// The background: areas, bezels and labels of the layout.
juce::Image renderBackground(const SkinLayout& layout);
} // namespace skinart
