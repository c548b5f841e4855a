/*
 * Draws the controls and the background of a skin. The functions returning a painter copy their
 * sizes, texts and colours into it, and the painter later draws one state of the control, chosen
 * by frame number, with its top left corner at the origin. renderStrip runs such a painter once
 * per frame and stacks the results in one image; renderBackground paints the fixed parts straight
 * from the layout. Shared helpers above them draw caps, pointers, lamps, raised faces and
 * captions, and they paint back to front, so the order of their calls shapes the picture.
 */
#include "tools/skingen/SkinArt.h"

#include "tools/skingen/PanelFonts.h"

#include <cmath>

namespace skinart
{
namespace
{
using juce::Colour;
using juce::Graphics;
using juce::Rectangle;

// Angle 0 points up and grows clockwise, in radians, as in JUCE's own arcs, so pointers and arcs
// agree. The cosine is subtracted because y grows downwards: a quarter turn gives (cx + radius,
// cy).
juce::Point<float> onCircle(float cx, float cy, float radius, float angle)
{
    return { cx + radius * std::sin(angle), cy - radius * std::cos(angle) };
}

// Uses the colour the caller has set. The round ends reach half the thickness beyond a and b.
void strokeLine(Graphics& g, juce::Point<float> a, juce::Point<float> b, float thickness)
{
    juce::Path p;
    p.startNewSubPath(a);
    p.lineTo(b);
    g.strokePath(p, juce::PathStrokeType(thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

// Butt ends stop exactly at the two angles; round ones would make a knob's arc overshoot its
// value.
void strokeArc(Graphics& g, float cx, float cy, float radius, float from, float to, float thickness)
{
    juce::Path p;
    p.addCentredArc(cx, cy, radius, radius, 0.0f, from, to, true);
    g.strokePath(p, juce::PathStrokeType(thickness, juce::PathStrokeType::curved, juce::PathStrokeType::butt));
}

// A dark knob cap with a soft top light, shared by knobs and rotary switches.
void cap(Graphics& g, float cx, float cy, float r)
{
    // The shadow lies slightly right and below and is drawn first, so the cap leaves a thin edge
    // of it showing.
    g.setColour(Colour(0x90000000));
    g.fillEllipse(cx - r + 0.6f, cy - r + 1.2f, 2 * r, 2 * r);
    g.setGradientFill(juce::ColourGradient(Colour(0xFF63676E), cx, cy - r, Colour(0xFF202226), cx, cy + r, false));
    g.fillEllipse(cx - r, cy - r, 2 * r, 2 * r);
    g.setGradientFill(
        juce::ColourGradient(Colour(0xFF3E4147), cx, cy - r, Colour(0xFF2A2C30), cx, cy + r * 0.6f, false));
    const float inner = r * 0.78f;
    g.fillEllipse(cx - inner, cy - inner, 2 * inner, 2 * inner);
    // The outline comes last, to cover the soft edges of the fills.
    g.setColour(Colour(0xFF101113));
    g.drawEllipse(cx - r, cy - r, 2 * r, 2 * r, 0.8f);
}

// The wider dark line below leaves a 0.7 pixel edge on both sides of the light one (3.4 against
// 2.0), which keeps the pointer visible on a pale part of the cap.
void pointer(Graphics& g, float cx, float cy, float r, float angle)
{
    g.setColour(Colour(0xC0000000));
    strokeLine(g, onCircle(cx, cy, r * 0.2f, angle), onCircle(cx, cy, r * 0.95f, angle), 3.4f);
    g.setColour(Colour(0xFFF7F7F2));
    strokeLine(g, onCircle(cx, cy, r * 0.22f, angle), onCircle(cx, cy, r * 0.9f, angle), 2.0f);
}

// Fits the text on one line, squeezing it to 80 % of its width at the least before it is
// shortened. The area is rounded outwards to whole pixels.
void caption(Graphics& g, const juce::String& text, Rectangle<float> area, float height, Colour colour)
{
    g.setColour(colour);
    g.setFont(panelfonts::label(height));
    g.drawFittedText(text, area.getSmallestIntegerContainer(), juce::Justification::centred, 1, 0.8f);
}

// Lit, the lamp has a halo reaching 1.5 pixels beyond the area, so callers need that much room
// around it. Unlit, it keeps its hue but is dark and paler, so the colour can still be told.
void lampLight(Graphics& g, Rectangle<float> area, Colour colour, bool on)
{
    if (on)
    {
        g.setColour(colour.withAlpha(0.35f));
        g.fillRoundedRectangle(area.expanded(1.5f), 2.5f);
        g.setGradientFill(juce::ColourGradient(colour.brighter(0.9f), area.getCentreX(), area.getY(), colour,
                                               area.getCentreX(), area.getBottom(), false));
    }
    else
        g.setColour(colour.withMultipliedBrightness(0.28f).withMultipliedSaturation(0.7f));
    // Fills with whichever gradient or colour the branch above set last.
    g.fillRoundedRectangle(area, 1.5f);
    g.setColour(Colour(0x80000000));
    g.drawRoundedRectangle(area, 1.5f, 0.6f);
}

// The face is one pixel smaller than the box both ways: in a box 40 wide it covers 0 to 39 when up
// and 1 to 40 when down. Callers move their lamp and caption by the same pixel when down.
void raisedFace(Graphics& g, Rectangle<float> box, Colour face, bool down)
{
    // Up: lifted with a shadow below; down: moved one pixel down-right onto it.
    auto body = down ? box.withTrimmedRight(1.0f).withTrimmedBottom(1.0f).translated(1.0f, 1.0f)
                     : box.withTrimmedRight(1.0f).withTrimmedBottom(1.0f);
    if (!down)
    {
        g.setColour(Colour(0x90000000));
        g.fillRoundedRectangle(box.withTrimmedLeft(1.0f).withTrimmedTop(1.0f), 3.0f);
    }
    // Pressed, the shading turns round: the top is the darker end, so the face looks sunken.
    const auto top = down ? face.darker(0.55f) : face.brighter(0.18f);
    const auto bottom = down ? face.darker(0.4f) : face.darker(0.18f);
    g.setGradientFill(juce::ColourGradient(top, 0, body.getY(), bottom, 0, body.getBottom(), false));
    g.fillRoundedRectangle(body, 3.0f);
    g.setColour(Colour(0xFF0E0F11));
    g.drawRoundedRectangle(body.reduced(0.25f), 3.0f, 0.7f);
    if (!down)
    {
        g.setColour(Colour(0x50FFFFFF));
        g.drawLine(body.getX() + 3, body.getY() + 1.2f, body.getRight() - 3, body.getY() + 1.2f, 0.8f);
    }
}

// Segments a to g and the point of a seven-segment cell, as bits 0 to 7.
enum : int
{
    sa = 1,
    sb = 2,
    sc = 4,
    sd = 8,
    se = 16,
    sf = 32,
    sg = 64,
    sdp = 128,
    // Outside the segment and point bits, because a sharp is drawn with strokes of its own.
    sharpSign = 256
};

// Maps a frame to lit segments. Frame 0 is blank and 1 to 10 are the digits 0 to 9 in all sets, so
// frame 8 shows 7. From 11 on the set decides; the fourth has nothing there and stays blank.
int segmentsOf(SegmentSet set, int frame)
{
    static const int digits[10] = { sa | sb | sc | sd | se | sf, sb | sc,           sa | sb | sg | se | sd,
                                    sa | sb | sg | sc | sd,      sf | sg | sb | sc, sa | sf | sg | sc | sd,
                                    sa | sf | sg | se | sd | sc, sa | sb | sc,      sa | sb | sc | sd | se | sf | sg,
                                    sa | sb | sc | sd | sf | sg };
    // The shapes read C, d, E, F, G, A, b, for frames 11 to 17 of the second set; later frames
    // show a dash, the middle segment alone.
    static const int notes[7] = { sa | sd | se | sf,     sb | sc | sd | se | sg, sa | sd | se | sf | sg,
                                  sa | se | sf | sg,     sa | sc | sd | se | sf, sa | sb | sc | se | sf | sg,
                                  sc | sd | se | sf | sg };
    if (frame == 0)
        return 0;
    if (frame <= 10)
        return digits[frame - 1];
    switch (set)
    {
        case SegmentSet::first: return sa | sb | se | sf | sg | sdp; // P.
        case SegmentSet::second: return frame <= 17 ? notes[frame - 11] : sg;
        case SegmentSet::third: return frame == 11 ? sharpSign : sg;
        case SegmentSet::fourth: break;
    }
    return 0;
}

// Paints unlit segments too, in a dark red, so the whole figure eight shows through as on a real
// display.
void drawSegments(Graphics& g, int width, int height, int lit)
{
    const Colour on(0xFFFF3B26), off(0xFF2C0D0B);
    const float t = 3.4f, gap = 0.7f;
    // The right margin is wider than the left to leave room for the point.
    const float x0 = 6.0f, x1 = width - 7.0f, y0 = 4.0f, y2 = height - 4.0f, y1 = (y0 + y2) * 0.5f;
    const float slant = 1.6f; // a slight italic, as segment displays have

    // Shifts x by height: the full slant to the right at the top, none in the middle, the same to
    // the left at the foot. With a height of 40, x moves by +1.6 at y = 4 and by -1.6 at y = 36.
    auto xAt = [&](float x, float y) { return x + slant * (y1 - y) / (y1 - y0); };
    // A flat bar with pointed ends. Its tips stay one gap short of the corners, so neighbouring
    // segments do not touch.
    auto horizontal = [&](float y) {
        juce::Path p;
        const float a = xAt(x0, y) + gap + t * 0.5f, b = xAt(x1, y) - gap - t * 0.5f;
        p.startNewSubPath(a - t * 0.5f, y);
        p.lineTo(a, y - t * 0.5f);
        p.lineTo(b, y - t * 0.5f);
        p.lineTo(b + t * 0.5f, y);
        p.lineTo(b, y + t * 0.5f);
        p.lineTo(a, y + t * 0.5f);
        p.closeSubPath();
        return p;
    };
    // The same shape upright. Each corner is slanted by its own y, so the bar leans as a whole and
    // meets the slanted ends of the horizontal ones.
    auto vertical = [&](float x, float ya, float yb) {
        juce::Path p;
        const float a = ya + gap + t * 0.5f, b = yb - gap - t * 0.5f;
        p.startNewSubPath(xAt(x, a - t * 0.5f), a - t * 0.5f);
        p.lineTo(xAt(x + t * 0.5f, a), a);
        p.lineTo(xAt(x + t * 0.5f, b), b);
        p.lineTo(xAt(x, b + t * 0.5f), b + t * 0.5f);
        p.lineTo(xAt(x - t * 0.5f, b), b);
        p.lineTo(xAt(x - t * 0.5f, a), a);
        p.closeSubPath();
        return p;
    };

    // In the order a to g, matching the bits: entry s is lit by bit 1 << s. A change in one order
    // needs the same in the other.
    juce::Path segments[7] = { horizontal(y0),       vertical(x1, y0, y1), vertical(x1, y1, y2), horizontal(y2),
                               vertical(x0, y1, y2), vertical(x0, y0, y1), horizontal(y1) };
    const bool sharp = (lit & sharpSign) != 0;
    for (int s = 0; s < 7; ++s)
    {
        g.setColour(!sharp && (lit & (1 << s)) != 0 ? on : off);
        g.fillPath(segments[s]);
    }
    g.setColour((lit & sdp) != 0 ? on : off);
    g.fillEllipse(width - 5.2f, y2 - 1.6f, 3.2f, 3.2f);
    if (sharp)
    {
        // Two rising strokes and two bars, lit over the unlit segments.
        g.setColour(on);
        const float cx = (x0 + x1) * 0.5f + 1.0f;
        strokeLine(g, { cx - 3.5f, y2 - 4.0f }, { cx - 1.5f, y0 + 4.0f }, 2.2f);
        strokeLine(g, { cx + 2.0f, y2 - 4.0f }, { cx + 4.0f, y0 + 4.0f }, 2.2f);
        // The lower bar sits one pixel further left than the upper, following the lean of the
        // strokes.
        strokeLine(g, { cx - 7.0f, y1 - 4.0f }, { cx + 7.0f, y1 - 4.0f }, 2.2f);
        strokeLine(g, { cx - 8.0f, y1 + 4.0f }, { cx + 6.0f, y1 + 4.0f }, 2.2f);
    }
}
} // namespace

// Spreads the positions evenly over 90 % of a knob's sweep, centred on straight up. Three
// positions give -0.45, 0 and +0.45 of the sweep; fewer than two point up, which also avoids
// dividing by zero.
float switchAngle(int position, int positions)
{
    const float spread = 0.9f * knobSweep;
    return positions < 2 ? 0.0f
                         : -spread * 0.5f + spread * static_cast<float>(position) / static_cast<float>(positions - 1);
}

// Frames 0 to 30 cover the whole sweep, so frame 15 is the middle.
SkinImage::Painter knob(int size, Colour ring, bool dotted)
{
    return [=](Graphics& g, int frame) {
        const float v = static_cast<float>(frame) / 30.0f;
        // For a size of 32 the arc's radius is 14.2 and the cap's 11. The 3 pixel track then ends
        // 0.3 pixels inside the cell, with 1.7 pixels between it and the cap.
        const float c = size * 0.5f, arcRadius = size * 0.5f - 1.8f, r = arcRadius - 3.2f;
        const float angle = knobStartAngle + knobSweep * v;
        g.setColour(Colour(0xFF121316));
        strokeArc(g, c, c, arcRadius, knobStartAngle, knobStartAngle + knobSweep, 3.0f);
        // At zero there is no arc to colour, so the dark track stays bare. Otherwise the thinner
        // arc leaves a dark rim of 0.3 pixels on either side.
        if (frame > 0)
        {
            g.setColour(ring);
            strokeArc(g, c, c, arcRadius, knobStartAngle, angle, 2.4f);
        }
        cap(g, c, c, r);
        if (dotted)
        {
            // A ring of dice dots on the cap tells the random threshold apart.
            g.setColour(ring.withAlpha(0.85f));
            for (int i = 0; i < 6; ++i)
            {
                // Six dots, 60 degrees apart, starting at 30 degrees so that none sits at the very
                // top.
                const auto p = onCircle(c, c, r * 0.58f, static_cast<float>(i) * 1.0471976f + 0.5235988f);
                g.fillEllipse(p.x - 1.0f, p.y - 1.0f, 2.0f, 2.0f);
            }
        }
        // Drawn last, so the pointer passes over the dots.
        pointer(g, c, c, r, angle);
    };
}

// The frame is the position itself, so the strip needs as many frames as there are positions.
SkinImage::Painter rotarySwitch(int size, int positions)
{
    return [=](Graphics& g, int frame) {
        const float c = size * 0.5f, r = size * 0.5f - 2.0f;
        cap(g, c, c, r);
        pointer(g, c, c, r, switchAngle(frame, positions));
    };
}

// The frame is the thumb's position, from the left. It needs at least two positions, since the
// travel is divided by positions - 1.
SkinImage::Painter slideSwitch(int width, int height, int positions)
{
    return [=](Graphics& g, int frame) {
        const Rectangle<float> slot(0.5f, 0.5f, width - 1.0f, height - 1.0f);
        g.setColour(Colour(0xFF0D0E10));
        g.fillRoundedRectangle(slot, 3.0f);
        g.setColour(Colour(0xFF55595F));
        g.drawRoundedRectangle(slot, 3.0f, 0.8f);
        // For a width of 40 and two positions the thumb is 36 / 2 + 2 = 20 wide and starts at 2 or
        // 18, so it keeps 2 pixels from either end of the slot.
        const float thumbWidth = (width - 4.0f) / static_cast<float>(positions) + 2.0f;
        const float x =
            2.0f + (width - 4.0f - thumbWidth) * static_cast<float>(frame) / static_cast<float>(positions - 1);
        const Rectangle<float> thumb(x, 2.0f, thumbWidth, height - 4.0f);
        g.setGradientFill(
            juce::ColourGradient(Colour(0xFFE4E6E9), 0, thumb.getY(), Colour(0xFF9A9EA4), 0, thumb.getBottom(), false));
        g.fillRoundedRectangle(thumb, 2.0f);
        g.setColour(Colour(0xFF2A2C30));
        // Three grip lines, 2.5 pixels apart around the thumb's centre.
        for (int i = -1; i <= 1; ++i)
            g.drawLine(thumb.getCentreX() + 2.5f * i, thumb.getY() + 3, thumb.getCentreX() + 2.5f * i,
                       thumb.getBottom() - 3, 0.9f);
    };
}

SkinImage::Painter led(int size, Colour colour)
{
    return [=](Graphics& g, int frame) {
        // Larger lamps give up half a pixel more for the glow: a size of 12 has a radius of 4.5, a
        // size of 8 one of 3.
        const float c = size * 0.5f, r = size * 0.5f - (size > 9 ? 1.5f : 1.0f);
        if (frame > 0)
        {
            // The glow fades to nothing about at the cell's edge, so it is not visibly cut off
            // there. The body is painted over its middle.
            g.setGradientFill(juce::ColourGradient(colour.withAlpha(0.55f), c, c, colour.withAlpha(0.0f), c,
                                                   size * 0.5f + 0.5f, true));
            g.fillEllipse(0, 0, static_cast<float>(size), static_cast<float>(size));
            // The bright centre sits up and to the left of the middle, which makes the lamp look
            // round.
            g.setGradientFill(
                juce::ColourGradient(colour.brighter(1.2f), c - r * 0.3f, c - r * 0.3f, colour, c, c + r, true));
        }
        else
            g.setGradientFill(juce::ColourGradient(
                colour.withMultipliedBrightness(0.42f).withMultipliedSaturation(0.6f), c - r * 0.3f, c - r * 0.3f,
                colour.withMultipliedBrightness(0.18f), c, c + r, true));
        g.fillEllipse(c - r, c - r, 2 * r, 2 * r);
        g.setColour(Colour(0xB0000000));
        g.drawEllipse(c - r, c - r, 2 * r, 2 * r, 0.8f);
    };
}

// Frame 0 is off, later ones on. With a lamp the face stays dark and the small square shows the
// state; without one the whole face takes the lit colour. The caption changes colour in both
// cases.
SkinImage::Painter flatButton(int width, int height, const juce::String& text, Colour lit, Colour litText, bool lamp)
{
    return [=](Graphics& g, int frame) {
        const bool on = frame > 0;
        const Rectangle<float> box(0.5f, 0.5f, width - 1.0f, height - 1.0f);
        const auto face = on && !lamp ? lit : Colour(0xFF3A3D43);
        g.setGradientFill(
            juce::ColourGradient(face.brighter(0.12f), 0, box.getY(), face.darker(0.2f), 0, box.getBottom(), false));
        g.fillRoundedRectangle(box, 2.5f);
        g.setColour(Colour(0xFF0C0D0F));
        g.drawRoundedRectangle(box, 2.5f, 0.9f);
        auto textArea = box;
        if (lamp)
        {
            // At most 6 pixels, less on low buttons: a height of 12 leaves 4.
            const float s = juce::jmin(6.0f, height - 8.0f);
            lampLight(g, { 5.0f, (height - s) * 0.5f, s, s }, lit, on);
            // Shrinks the area in place, so the caption is centred in what is left beside the
            // lamp.
            textArea.removeFromLeft(s + 5.0f);
        }
        caption(g, text, textArea, juce::jmin(11.0f, height - 3.0f), on ? litText : Colour(0xFFB4B8BF));
    };
}

// A frame holds two things: frame / 2 is the lamp's state (off, on, accent) and the odd frames are
// pressed. Frame 5 is thus the accent colour with the key down.
SkinImage::Painter keyButton(int width, int height, const juce::String& text, Colour face, Colour on, Colour accent)
{
    return [=](Graphics& g, int frame) {
        const int state = frame / 2;
        const bool down = (frame % 2) != 0;
        raisedFace(g, { 0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height) }, face, down);
        const float shift = down ? 1.0f : 0.0f;
        const float lampWidth = juce::jmin(22.0f, width * 0.5f);
        // Centred on width - 1, the width of the face without its shadow. A key 40 wide has a 20
        // pixel lamp starting at 9.5 when up.
        const Rectangle<float> lamp((width - 1.0f - lampWidth) * 0.5f + shift, 3.5f + shift, lampWidth, 4.0f);
        lampLight(g, lamp, state == 2 ? accent : on, state > 0);
        // The caption turns dark on a bright face and light on a dark one, so it stays readable
        // for either.
        if (text.isNotEmpty())
            caption(g, text, { 2.0f + shift, 8.0f + shift, width - 5.0f, height - 10.0f }, 10.5f,
                    face.getPerceivedBrightness() > 0.5f ? Colour(0xFF1B1C1F) : Colour(0xFFEDEDED));
    };
}

// Frame 0 is up and later frames are down. The text has 2 pixels of margin on both sides of the
// face and moves with it.
SkinImage::Painter pushButton(int width, int height, const juce::String& text, Colour face, Colour textColour)
{
    return [=](Graphics& g, int frame) {
        const bool down = frame > 0;
        raisedFace(g, { 0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height) }, face, down);
        const float shift = down ? 1.0f : 0.0f;
        caption(g, text, { 2.0f + shift, shift, width - 5.0f, height - 1.0f }, 10.5f, textColour);
    };
}

SkinImage::Painter iconButton(int width, int height, Glyph glyph)
{
    return [=](Graphics& g, int frame) {
        const bool down = frame > 0;
        raisedFace(g, { 0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height) }, Colour(0xFF4A4E55), down);
        const float shift = down ? 1.0f : 0.0f;
        // The middle of the face and not of the cell, moved along when pressed.
        const float cx = (width - 1.0f) * 0.5f + shift, cy = (height - 1.0f) * 0.5f + shift;
        g.setColour(Colour(0xFFEDEDED));
        juce::Path p;
        switch (glyph)
        {
            case Glyph::cog:
            {
                const float outer = juce::jmin(width, height) * 0.33f, inner = outer * 0.74f;
                // Sixteen corners, 22.5 degrees apart, alternate between the outer and inner
                // radius and make eight teeth. Two points per corner, 0.12 radians to either side,
                // give the teeth flat tops.
                for (int i = 0; i < 16; ++i)
                {
                    const float a = static_cast<float>(i) * 0.3926991f;
                    const auto q = onCircle(cx, cy, (i % 2) == 0 ? outer : inner, a - 0.12f);
                    const auto w = onCircle(cx, cy, (i % 2) == 0 ? outer : inner, a + 0.12f);
                    if (i == 0)
                        p.startNewSubPath(q);
                    else
                        p.lineTo(q);
                    p.lineTo(w);
                }
                p.closeSubPath();
                const float hole = outer * 0.38f;
                p.addEllipse(cx - hole, cy - hole, 2 * hole, 2 * hole);
                // With the even-odd rule the ellipse inside the outline counts as outside, which
                // leaves the hole open.
                p.setUsingNonZeroWinding(false);
                break;
            }
            case Glyph::left: p.addTriangle(cx - 3.5f, cy, cx + 2.5f, cy - 4.0f, cx + 2.5f, cy + 4.0f); break;
            case Glyph::right: p.addTriangle(cx + 3.5f, cy, cx - 2.5f, cy - 4.0f, cx - 2.5f, cy + 4.0f); break;
            case Glyph::list:
                for (int i = -1; i <= 1; ++i)
                {
                    // A row is a small mark and a bar; the three rows are 3.5 pixels apart around
                    // the centre.
                    p.addRectangle(cx - 6.0f, cy + 3.5f * i - 0.9f, 2.0f, 1.8f);
                    p.addRectangle(cx - 2.5f, cy + 3.5f * i - 0.9f, 9.0f, 1.8f);
                }
                break;
        }
        g.fillPath(p);
    };
}

// Frame 0 is blank and frames 1 to 10 are the digits 0 to 9. With tenths set, the cell starts 2
// pixels in and the decimal point is drawn there, before the digit.
SkinImage::Painter digit(int width, int height, Colour colour, bool tenths)
{
    return [=](Graphics& g, int frame) {
        const auto font = panelfonts::mono(height * 1.12f);
        g.setFont(font);
        const Rectangle<float> cell(tenths ? 2.0f : 0.0f, 0.0f, width - (tenths ? 2.0f : 0.0f),
                                    static_cast<float>(height));
        // An unlit eight behind every digit, as on a lamp display.
        g.setColour(colour.withAlpha(0.08f));
        g.drawText("8", cell, juce::Justification::centred, false);
        // Leaves just the faint eight, without a point.
        if (frame == 0)
            return;
        g.setColour(colour);
        g.drawText(juce::String(frame - 1), cell, juce::Justification::centred, false);
        if (tenths)
            g.fillRect(0.0f, height - 3.0f, 2.0f, 2.0f);
    };
}

SkinImage::Painter segmentDigit(int width, int height, SegmentSet set)
{
    return [=](Graphics& g, int frame) {
        g.setColour(Colour(0xFF110506));
        // Covers the whole cell, as the segments leave gaps between them.
        g.fillRect(0, 0, width, height);
        drawSegments(g, width, height, segmentsOf(set, frame));
    };
}

// Frames 0 to 95 are the characters from code 32 on, and 96 to 191 the same ones inverted. Frame
// 33 is 'A' and 129 the inverted 'A'.
SkinImage::Painter fontGlyph(int width, int height, Colour text, Colour background)
{
    return [=](Graphics& g, int frame) {
        const bool inverted = frame >= 96;
        const int code = 32 + frame % 96;
        // Normal cells get no fill, so they stay transparent in the strip.
        if (inverted)
        {
            g.setColour(text);
            g.fillRect(0, 0, width, height);
        }
        // Space and code 127 have no shape to draw. This comes after the fill, so an inverted
        // space is still a solid block.
        if (code == 32 || code == 127)
            return;
        g.setColour(inverted ? background : text);
        // A baseline two rows above the cell's foot leaves room for descenders.
        g.setFont(panelfonts::mono(9.6f));
        g.drawSingleLineText(juce::String::charToString(static_cast<juce::juce_wchar>(code)), width / 2, height - 2,
                             juce::Justification::horizontallyCentred);
    };
}

// Stacks the frames from top to bottom: with a height of 32, frame 3 fills rows 96 to 127. The
// image starts out transparent, and the software type has JUCE's own renderer draw it instead of
// the platform's.
juce::Image renderStrip(const SkinImage& image)
{
    juce::Image strip(juce::Image::ARGB, image.width, image.height * image.frames, true, juce::SoftwareImageType());
    juce::Graphics g(strip);
    for (int f = 0; f < image.frames; ++f)
    {
        // Restores clip and origin after each frame. Both calls below work relative to the current
        // state, so without it the offsets would add up.
        juce::Graphics::ScopedSaveState state(g);
        // Keeps a glow or a long glyph out of the neighbouring frames. It has to precede
        // setOrigin, as the rectangle is in strip coordinates.
        g.reduceClipRegion(0, f * image.height, image.width, image.height);
        g.setOrigin(0, f * image.height);
        image.paint(g, f);
    }
    return strip;
}

// Paints areas, then bezels, then labels, in list order, so a later entry covers an earlier one
// and text ends up on top.
juce::Image renderBackground(const SkinLayout& layout)
{
    juce::Image image(juce::Image::RGB, SkinLayout::width, SkinLayout::height, true, juce::SoftwareImageType());
    juce::Graphics g(image);
    g.setGradientFill(juce::ColourGradient(Colour(0xFF2F3237), 0, 0, Colour(0xFF25272B), 0,
                                           static_cast<float>(SkinLayout::height), false));
    g.fillAll();
    for (const auto& a : layout.areas)
    {
        g.setColour(a.fill);
        g.fillRoundedRectangle(a.area, a.corner);
        if (!a.outline.isTransparent())
        {
            g.setColour(a.outline);
            // Half a pixel inwards puts the 1 pixel line fully inside the area.
            g.drawRoundedRectangle(a.area.reduced(0.5f), a.corner, 1.0f);
        }
    }
    for (const auto& b : layout.bezels)
    {
        g.setColour(Colour(0xFF0A0A0C));
        g.fillRoundedRectangle(b, 2.5f);
        g.setColour(Colour(0xFF5A5E65));
        g.drawLine(b.getX() + 2, b.getBottom() - 0.5f, b.getRight() - 2, b.getBottom() - 0.5f, 1.0f);
        g.setColour(Colour(0xFF000000));
        g.drawRoundedRectangle(b.reduced(0.5f), 2.5f, 1.0f);
    }
    for (const auto& l : layout.labels)
    {
        g.setColour(l.colour);
        g.setFont(panelfonts::label(l.height));
        // Labels may wrap onto two lines and be squeezed to 75 % of their width, more than the
        // captions on buttons.
        g.drawFittedText(l.text, l.area.getSmallestIntegerContainer(), l.justification, 2, 0.75f);
    }
    return image;
}
} // namespace skinart
