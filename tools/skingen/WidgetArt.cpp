/*
 * Builds a list of small pictures out of JUCE vector calls, each a single-frame SkinImage whose
 * painter runs only when somebody renders it. Because painting is deferred, the painters capture
 * what they need by value and hold no reference to the functions that made them. The helpers at
 * the top set a fill or stroke a shape with the current colour, and the builders below layer those
 * calls from back to front. Icon and modulator buttons share one set of glyph shapes, picked by
 * number and laid out in a common box. Text buttons are painted whole by one routine, and each
 * slice shows its own window of that picture.
 */
#include "tools/skingen/WidgetArt.h"

#include <cmath>

namespace widgetart
{
namespace
{
using juce::Colour;
using juce::Graphics;
using juce::Path;
using juce::Rectangle;

// The face is darkest in its middle and lightest at the bottom edge, which gives the slight hollow
// shared by the check boxes, radio buttons and icon buttons.
const Colour faceTop(0xFFE0E0E0), faceMiddle(0xFFD4D4D4), faceBottom(0xFFE5E5E5);

// Only sets the fill and draws nothing, so the caller must fill its shape next, before another
// setColour replaces the gradient. The gradient runs from the top to the bottom of `face`; a shape
// filled outside that range takes the end colours.
void faceGradient(Graphics& g, Rectangle<float> face, Colour top, Colour middle, Colour bottom)
{
    juce::ColourGradient gradient(top, 0, face.getY(), bottom, 0, face.getBottom(), false);
    gradient.addColour(0.5, middle);
    g.setGradientFill(gradient);
}

// Fixes the frame count at 1, which is why the painters here leave their frame argument unnamed.
SkinImage make(const juce::String& file, int width, int height, SkinImage::Painter paint)
{
    return SkinImage { file, width, height, 1, std::move(paint) };
}

// The rounded caps reach half the thickness beyond both end points, so a line of thickness 1.4 is
// 0.7 longer at each end than its coordinates say.
void strokeLine(Graphics& g, float x1, float y1, float x2, float y2, float thickness)
{
    Path p;
    p.startNewSubPath(x1, y1);
    p.lineTo(x2, y2);
    g.strokePath(p, juce::PathStrokeType(thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

// The points are absolute positions inside the 15 x 14 check box image, so the mark has to move
// with the box if that ever changes size. It is stroked in whatever colour the caller has set.
void tick(Graphics& g, float thickness)
{
    Path p;
    p.startNewSubPath(3.8f, 7.2f);
    p.lineTo(6.2f, 9.8f);
    p.lineTo(11.2f, 3.6f);
    g.strokePath(p, juce::PathStrokeType(thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

// The two states must read apart at a glance, also at half opacity (disabled)
// and on the light grey of the dialogs: a dark outline around the light face,
// and the unticked or unselected face left empty.
const Colour widgetOutline(0xFF5A5A5A);

// Three nested fills make the box: the dark outline, a white ring one pixel wide and the graded
// face, each covering the middle of the one before. The order therefore matters, and the tick
// comes last.
SkinImage checkBox(const juce::String& file, bool ticked)
{
    return make(file, 15, 14, [ticked](Graphics& g, int) {
        // A square of 13 centred in 15 x 14, leaving 1 at the left and right and 0.5 above and
        // below. The ring is then 11 wide and the face 9.
        const Rectangle<float> rim(1.0f, 0.5f, 13.0f, 13.0f);
        g.setColour(widgetOutline);
        g.fillRoundedRectangle(rim, 2.5f);
        g.setColour(juce::Colours::white);
        g.fillRoundedRectangle(rim.reduced(1.0f), 2.0f);
        faceGradient(g, rim.reduced(2.0f), faceTop, faceMiddle, faceBottom);
        g.fillRoundedRectangle(rim.reduced(2.0f), 1.5f);
        if (ticked)
        {
            g.setColour(Colour(0xFF000000));
            tick(g, 2.1f);
        }
    });
}

// Built in the same layers and on the same rim as checkBox, with ellipses instead of rounded
// rectangles, so both widgets line up when they stand in one column.
SkinImage radioButton(const juce::String& file, bool selected)
{
    return make(file, 15, 14, [selected](Graphics& g, int) {
        const Rectangle<float> rim(1.0f, 0.5f, 13.0f, 13.0f);
        g.setColour(widgetOutline);
        g.fillEllipse(rim);
        g.setColour(juce::Colours::white);
        g.fillEllipse(rim.reduced(1.0f));
        faceGradient(g, rim.reduced(2.0f), faceTop, faceMiddle, faceBottom);
        g.fillEllipse(rim.reduced(2.0f));
        if (selected)
        {
            g.setColour(Colour(0xFF000000));
            // The dot is 7 across and placed from the centre of the rim, (7.5, 7), so its top left
            // lies at (4, 3.5) and one pixel of the 9 wide face stays free around it.
            g.fillEllipse(rim.getCentreX() - 3.5f, rim.getCentreY() - 3.5f, 7.0f, 7.0f);
        }
    });
}

// The glyph of an icon in a 20 x 20 box.
Path iconGlyph(int icon)
{
    // The callers fill this path and never stroke it, so every line has to be turned into an
    // outline here. An icon number without a case gives an empty path and a button without a
    // glyph.
    Path p;
    auto rect = [&p](float x, float y, float w, float h) { p.addRectangle(x, y, w, h); };
    // Adds the outline of a rectangle, 1.4 thick and centred on its edge. It goes through a path
    // of its own because createStrokedPath replaces what its destination holds, and the glyph may
    // already have other parts in it.
    auto sheet = [&p](float x, float y, float w, float h) {
        Path outline, stroked;
        outline.addRectangle(x, y, w, h);
        juce::PathStrokeType(1.4f).createStrokedPath(stroked, outline);
        p.addPath(stroked);
    };
    switch (icon)
    {
        case 0: // close
        {
            Path c;
            c.startNewSubPath(6, 6);
            c.lineTo(14, 14);
            c.startNewSubPath(14, 6);
            c.lineTo(6, 14);
            // Writing straight into `p` is fine only because it is still empty here; anything
            // added earlier would be lost.
            juce::PathStrokeType(2.4f).createStrokedPath(p, c);
            break;
        }
        case 1: // copy
            sheet(4.5f, 4.5f, 7.5f, 9.0f);
            rect(8.0f, 7.5f, 8.0f, 9.5f);
            break;
        case 2: // cut
        {
            Path c;
            c.addEllipse(4.5f, 11.5f, 4.5f, 4.5f);
            c.addEllipse(11.0f, 11.5f, 4.5f, 4.5f);
            c.startNewSubPath(8.0f, 12.0f);
            c.lineTo(13.5f, 3.5f);
            c.startNewSubPath(12.0f, 12.0f);
            c.lineTo(6.5f, 3.5f);
            juce::PathStrokeType(1.5f).createStrokedPath(p, c);
            break;
        }
        case 3: // paste
            sheet(4.5f, 5.0f, 9.0f, 11.0f);
            rect(7.0f, 3.5f, 4.0f, 2.5f);
            rect(9.0f, 9.0f, 7.0f, 8.0f);
            break;
        case 4: // delete entry
            // Three bars at y = 5, 8.5 and 12 stand for the list, and the cross sits to the right
            // of the lower ones.
            for (int i = 0; i < 3; ++i)
                rect(3.5f, 5.0f + 3.5f * i, 8.0f, 1.6f);
            {
                Path c;
                c.startNewSubPath(12.0f, 11.0f);
                c.lineTo(16.5f, 15.5f);
                c.startNewSubPath(16.5f, 11.0f);
                c.lineTo(12.0f, 15.5f);
                // The bars are already in `p`, so the cross is stroked into a separate path and
                // then added.
                Path stroked;
                juce::PathStrokeType(1.8f).createStrokedPath(stroked, c);
                p.addPath(stroked);
            }
            break;
        case 5: // down
            p.addTriangle(5.0f, 7.0f, 15.0f, 7.0f, 10.0f, 13.5f);
            break;
        case 6: // up
            p.addTriangle(5.0f, 13.0f, 15.0f, 13.0f, 10.0f, 6.5f);
            break;
        case 7: // left
            p.addTriangle(13.0f, 5.0f, 13.0f, 15.0f, 6.5f, 10.0f);
            break;
        case 8: // right
            p.addTriangle(7.0f, 5.0f, 7.0f, 15.0f, 13.5f, 10.0f);
            break;
        case 9: // add
            rect(9.0f, 4.5f, 2.2f, 11.0f);
            rect(4.5f, 9.0f, 11.0f, 2.2f);
            break;
        case 10: // remove
            rect(4.5f, 9.0f, 11.0f, 2.2f);
            break;
        case 11: // open: a folder with sheets standing out of it
            rect(3.5f, 6.0f, 1.6f, 10.5f);
            sheet(6.0f, 2.5f, 6.5f, 8.5f);
            sheet(9.0f, 4.0f, 6.0f, 7.0f);
            p.addQuadrilateral(3.5f, 10.5f, 17.0f, 10.5f, 15.5f, 16.5f, 3.5f, 16.5f);
            break;
        case 12: // trash
            rect(5.0f, 4.5f, 10.0f, 1.8f);
            rect(8.5f, 3.0f, 3.0f, 1.6f);
            p.addQuadrilateral(6.0f, 7.0f, 14.0f, 7.0f, 13.2f, 16.5f, 6.8f, 16.5f);
            break;
        case 13: // refresh
        {
            Path c;
            // Angles are in radians, clockwise from the top. Both arcs sweep 2.5, and the second
            // starts about half a turn after the first, which leaves two gaps of roughly 0.65 for
            // the arrow heads.
            c.addCentredArc(10, 10, 5.5f, 5.5f, 0.0f, 0.3f, 2.8f, true);
            c.addCentredArc(10, 10, 5.5f, 5.5f, 0.0f, 3.45f, 5.95f, true);
            juce::PathStrokeType(1.7f).createStrokedPath(p, c);
            // The arrow heads must follow the stroking, which clears `p`. The second is the first
            // turned half way round the centre (10, 10): the corner (13, 13.8) becomes (7, 6.2).
            p.addTriangle(13.0f, 13.8f, 16.6f, 12.0f, 16.0f, 16.2f);
            p.addTriangle(7.0f, 6.2f, 3.4f, 8.0f, 4.0f, 3.8f);
            break;
        }
        case 14: // settings: a cog wheel
        {
            // Sixteen steps of 22.5 degrees alternate between radius 6.6 and 4.9, giving eight
            // teeth and eight gaps. Each step adds two points, 0.14 radians either side of its
            // angle, so teeth and gaps have flat ends rather than points.
            for (int i = 0; i < 16; ++i)
            {
                const float a = static_cast<float>(i) * 0.3926991f, r = (i % 2) == 0 ? 6.6f : 4.9f;
                const float x1 = 10 + r * std::sin(a - 0.14f), y1 = 10 - r * std::cos(a - 0.14f);
                const float x2 = 10 + r * std::sin(a + 0.14f), y2 = 10 - r * std::cos(a + 0.14f);
                if (i == 0)
                    p.startNewSubPath(x1, y1);
                else
                    p.lineTo(x1, y1);
                p.lineTo(x2, y2);
            }
            p.closeSubPath();
            p.addEllipse(7.6f, 7.6f, 4.8f, 4.8f);
            // With the even-odd rule the inner ellipse, which lies inside the wheel, becomes a
            // hole. Under non-zero winding it could fill up and vanish.
            p.setUsingNonZeroWinding(false);
            break;
        }
        case 15: // load: an open folder
            p.addQuadrilateral(3.5f, 5.0f, 8.5f, 5.0f, 10.0f, 7.0f, 3.5f, 7.0f);
            rect(3.5f, 7.0f, 12.0f, 2.0f);
            p.addQuadrilateral(5.0f, 10.0f, 17.0f, 10.0f, 15.0f, 16.0f, 3.5f, 16.0f);
            break;
        case 16: // save: a floppy disk
        {
            Path d;
            d.addRectangle(4.0f, 4.0f, 12.0f, 12.0f);
            d.addRectangle(6.5f, 4.0f, 7.0f, 4.5f);
            d.addRectangle(6.0f, 10.5f, 8.0f, 5.5f);
            d.setUsingNonZeroWinding(false);
            p.addPath(d);
            // The even-odd rule has to be set on `p` itself, since that is the path the caller
            // fills and addPath brings over only the shape. The two inner rectangles then cut
            // holes in the disk, and the small one added next lies inside the upper hole, as a
            // third layer, and shows as ink again.
            p.setUsingNonZeroWinding(false);
            rect(10.5f, 5.0f, 2.0f, 2.5f);
            break;
        }
        default: break;
    }
    return p;
}

// Every measure is given for a 27 pixel button and scaled by `k`, so size 43 uses a factor of
// about 1.59 and keeps the same proportions.
SkinImage iconButton(const juce::String& file, int icon, int size, bool down)
{
    return make(file, size, size, [icon, size, down](Graphics& g, int) {
        const float k = static_cast<float>(size) / 27.0f;
        // The raised face spans 3 to 23 of 27 and its shadow reaches 26. Pressed, the face moves
        // to 2 to 22 and the shadow ends at 23.5, so both fit inside the image.
        const float offset = down ? 2.0f : 3.0f;
        const Rectangle<float> face(offset * k, offset * k, 20.0f * k, 20.0f * k);
        // A soft shadow along the right and bottom edges, shorter when pressed.
        const float reach = (down ? 1.5f : 3.0f) * k;
        // The farthest copy is painted first and is the faintest: the alphas are 32, 42 and 64 for
        // i = 3, 2 and 1. The copies overlap, so the shadow gets denser towards the face, which
        // then covers their common middle.
        for (int i = 3; i >= 1; --i)
        {
            g.setColour(Colour::fromRGBA(0, 0, 0, static_cast<juce::uint8>(0x80 / (i + 1))));
            g.fillRoundedRectangle(face.translated(reach * i / 3.0f, reach * i / 3.0f), 3.5f * k);
        }
        g.setColour(juce::Colours::white);
        g.fillRoundedRectangle(face, 3.5f * k);
        faceGradient(g, face.reduced(k), faceTop, faceMiddle, Colour(0xFFE1E1E1));
        g.fillRoundedRectangle(face.reduced(k), 3.0f * k);
        g.setColour(juce::Colours::black);
        auto glyph = iconGlyph(icon);
        // The face is 20 units wide like the glyph box, so scaling by `k` and moving to the corner
        // of the face lays one exactly over the other. The scale must come first, or the offset
        // would be scaled as well.
        glyph.applyTransform(juce::AffineTransform::scale(k).translated(face.getX(), face.getY()));
        g.fillPath(glyph);
    });
}

// The pill of a text button, drawn whole and cut into its three slices.
struct TextButtonDesign
{
    // The left, middle and right widths add up to the width of the whole pill. The height must
    // leave room for the shadow rows below the rim.
    int height, left, middle, right;
    int rimTop;           // first row of the top rim
    int flatFrom, flatTo; // rows of the flat face
    int gradedTo;         // last row of the graded face
    juce::uint32 gradedColour;
    std::vector<juce::uint8> upShadow, downShadow;  // alpha of the rows below the bottom rim
    std::vector<std::pair<int, juce::uint8>> gloss; // overlay rows and their white alpha
};

// Paints the full width at the origin, whichever slice is wanted. For the first design the rim
// covers rows 4 and 5, the flat face 6 to 14, the graded face 15 to 21 and the lower rim 22 and
// 23, so `bottom` is 24 and the radius 10.
void drawPill(Graphics& g, const TextButtonDesign& d, bool down)
{
    const int width = d.left + d.middle + d.right;
    const int rimBottom = d.gradedTo + 1; // two rows of rim follow the face
    const float top = static_cast<float>(d.rimTop), bottom = static_cast<float>(rimBottom + 2);
    const float radius = (bottom - top) * 0.5f;
    const auto& shadow = down ? d.downShadow : d.upShadow;

    // The shadow: the same pill, moved down, one row of alpha per row.
    for (size_t i = 0; i < shadow.size(); ++i)
    {
        // Clips only ever shrink, so each row needs its own saved state. Without it the second row
        // would be cut against the first and nothing of it would show.
        Graphics::ScopedSaveState s(g);
        g.reduceClipRegion(0, static_cast<int>(bottom) + static_cast<int>(i), width, 1);
        g.setColour(Colour::fromRGBA(0, 0, 0, shadow[i]));
        // Moving the pill down by the number of shadow rows makes its rounded lower edge end on
        // the last of them. With three rows and a bottom of 24, rows 24, 25 and 26 are drawn, each
        // narrower than the one above.
        g.fillRoundedRectangle(0.5f, top + static_cast<float>(shadow.size()), width - 1.0f, bottom - top, radius);
    }
    Path pill;
    pill.addRoundedRectangle(0.5f, top, width - 1.0f, bottom - top, radius);
    Graphics::ScopedSaveState s(g);
    // The rows below are filled across the full width, and this clip alone gives them the rounded
    // ends.
    g.reduceClipRegion(pill);
    for (int row = d.rimTop; row < static_cast<int>(bottom); ++row)
    {
        Colour c = juce::Colours::white;
        // Rows outside the two face ranges stay white and form the rim. The blend starts one step
        // in and reaches the full graded colour on its last row: with 14 and 21, row 15 gets 1/7
        // and row 21 gets 7/7.
        if (row >= d.flatFrom && row <= d.flatTo)
            c = Colour(0xFFD4D4D4);
        else if (row > d.flatTo && row <= d.gradedTo)
            c = Colour(0xFFD4D4D4)
                    .interpolatedWith(Colour(d.gradedColour),
                                      static_cast<float>(row - d.flatTo) / static_cast<float>(d.gradedTo - d.flatTo));
        g.setColour(c);
        g.fillRect(0, row, width, 1);
    }
}

// Adds seven images: three slices for each of the two states, named like TextButtonUpLeft.png, and
// one overlay. The painters copy the design because the caller passes a temporary that is gone by
// the time they run.
void textButtonSet(std::vector<SkinImage>& images, const juce::String& prefix, const TextButtonDesign& d)
{
    const char* states[2] = { "Up", "Down" };
    for (int s = 0; s < 2; ++s)
    {
        const int offsets[3] = { 0, d.left, d.left + d.middle };
        const int widths[3] = { d.left, d.middle, d.right };
        const char* parts[3] = { "Left", "Middle", "Right" };
        for (int p = 0; p < 3; ++p)
        {
            const int offset = offsets[p];
            images.push_back(
                make(prefix + states[s] + parts[p] + ".png", widths[p], d.height, [d, s, offset](Graphics& g, int) {
                    // Shifts the whole pill left so that its slice starts at x = 0, and the image
                    // edges cut off the rest. For widths 15, 31 and 15 the offsets are 0, 15 and
                    // 46, so the slices join without a seam.
                    g.setOrigin(-offset, 0);
                    drawPill(g, d, s == 1);
                }));
        }
    }
    // The gloss is a separate transparent image, as wide as the middle slice and as high as the
    // button, so its row numbers match those of the pill.
    images.push_back(make(prefix + "Overlay.png", d.middle, d.height, [d](Graphics& g, int) {
        for (const auto& [row, alpha] : d.gloss)
        {
            g.setColour(Colour::fromRGBA(255, 255, 255, alpha));
            g.fillRect(0, row, d.middle, 1);
        }
    }));
}

// Both icons are drawn twice from the same shapes, in black and, for the "Selected" files, in
// white.
void browserIcons(std::vector<SkinImage>& images)
{
    for (int selected = 0; selected < 2; ++selected)
    {
        const Colour ink = selected != 0 ? juce::Colours::white : juce::Colours::black;
        const juce::String suffix = selected != 0 ? "Selected.png" : ".png";
        images.push_back(make("BrowserFolder" + suffix, 16, 16, [ink](Graphics& g, int) {
            g.setColour(ink);
            Path back;
            back.startNewSubPath(1.5f, 13.5f);
            back.lineTo(1.5f, 3.0f);
            back.lineTo(5.5f, 3.0f);
            back.lineTo(7.0f, 4.5f);
            back.lineTo(12.5f, 4.5f);
            back.lineTo(12.5f, 7.0f);
            g.strokePath(back, juce::PathStrokeType(1.2f));
            Path front;
            front.addQuadrilateral(3.5f, 7.5f, 15.0f, 7.5f, 12.5f, 13.5f, 1.5f, 13.5f);
            g.fillPath(front);
        }));
        images.push_back(make("BrowserNotes" + suffix, 16, 16, [ink](Graphics& g, int) {
            g.setColour(ink);
            g.fillEllipse(2.0f, 10.5f, 4.6f, 3.6f);
            g.fillEllipse(9.5f, 9.5f, 4.6f, 3.6f);
            g.fillRect(5.4f, 3.5f, 1.3f, 8.5f);
            g.fillRect(12.9f, 2.5f, 1.3f, 8.5f);
            Path beam;
            beam.addQuadrilateral(5.4f, 3.5f, 14.2f, 2.0f, 14.2f, 4.3f, 5.4f, 5.8f);
            g.fillPath(beam);
        }));
    }
}

void modulatorButtons(std::vector<SkinImage>& images)
{
    // The two arrays run in parallel, and the numbers are the cases of iconGlyph. Renumbering a
    // glyph there changes these buttons too.
    const char* names[5] = { "Add", "Remove", "Up", "Down", "Settings" };
    const int glyphs[5] = { 9, 10, 6, 5, 14 };
    for (int b = 0; b < 5; ++b)
        for (int down = 0; down < 2; ++down)
        {
            const int glyph = glyphs[b];
            // The pressed state appends "Down" to the name, so the down arrow yields
            // ModulatorDown.png at rest and ModulatorDownDown.png when pressed.
            images.push_back(make(juce::String("Modulator") + names[b] + (down != 0 ? "Down" : "") + ".png", 21, 21,
                                  [glyph, down](Graphics& g, int) {
                                      const Rectangle<float> box(0.5f, 0.5f, 20.0f, 20.0f);
                                      g.setColour(Colour(0xFFD8E8E8));
                                      g.fillRoundedRectangle(box, 4.0f);
                                      const Colour teal = down != 0 ? Colour(0xFF1E6E70) : Colour(0xFF3AA3A5);
                                      faceGradient(g, box.reduced(1.5f), teal.brighter(0.2f), teal, teal.darker(0.2f));
                                      g.fillRoundedRectangle(box.reduced(1.5f), 3.0f);
                                      g.setColour(Colour(0xFF101414));
                                      auto p = iconGlyph(glyph);
                                      // The box is 20 x 20 like the glyph, so no scaling is
                                      // needed, only the half pixel by which the box is inset.
                                      p.applyTransform(juce::AffineTransform::translation(0.5f, 0.5f));
                                      g.fillPath(p);
                                  }));
        }
}

SkinImage windowIcon()
{
    return make("WindowIcon.png", 24, 24, [](Graphics& g, int) {
        // A radial gradient: the light colour sits at (8, 5), up and to the left, and the dark one
        // is reached about 18.8 pixels away.
        g.setGradientFill(juce::ColourGradient(Colour(0xFFFF7A45), 8, 5, Colour(0xFFC8321C), 16, 22, true));
        g.fillEllipse(1.0f, 1.0f, 22.0f, 22.0f);
        g.setColour(Colour(0xFF7A1A0C));
        g.drawEllipse(1.0f, 1.0f, 22.0f, 22.0f, 1.0f);
        // The emblem: a drum head seen from above, struck in its middle.
        g.setColour(Colour(0xFF2A120C));
        g.drawEllipse(5.5f, 5.5f, 13.0f, 13.0f, 2.0f);
        g.fillEllipse(9.5f, 9.5f, 5.0f, 5.0f);
        for (int i = 0; i < 4; ++i)
        {
            // Starts at 45 degrees and goes on in quarter turns, so the four short strokes lie on
            // the diagonals. They run from radius 8 to 10 and, with their round caps, meet the
            // ring and stay inside the disc.
            const float a = 0.7853982f + 1.5707963f * static_cast<float>(i);
            strokeLine(g, 12.0f + 8.0f * std::sin(a), 12.0f - 8.0f * std::cos(a), 12.0f + 10.0f * std::sin(a),
                       12.0f - 10.0f * std::cos(a), 1.4f);
        }
    });
}

SkinImage pitchScalerBackground()
{
    return make("PitchScalerBackground.png", 897, 200, [](Graphics& g, int) {
        g.fillAll(Colour(0xFF0E3A3E));
        // Lines at every seventh pixel from 0 to 896 enclose 128 columns, which is why the width
        // is 128 * 7 + 1 = 897. Each twelfth line, at a multiple of 84, is brighter.
        for (int x = 0; x < 897; x += 7)
        {
            g.setColour(x % 84 == 0 ? Colour(0xFF3F8A8F) : Colour(0xFF17484D));
            g.fillRect(x, 0, 1, 200);
        }
        // Splits the height of 200 into eight bands of 25, with the brighter line at y = 100 in
        // the middle. These lines are painted after the vertical ones and so run across them
        // unbroken.
        for (int i = 1; i < 8; ++i)
        {
            g.setColour(i == 4 ? Colour(0xFF6FC0C4) : Colour(0xFF246167));
            g.fillRect(0, i * 25, 897, 1);
        }
    });
}
} // namespace

// File names must stay unique, because each becomes a file in one folder.
std::vector<SkinImage> buildWidgetImages()
{
    std::vector<SkinImage> images;
    images.push_back(checkBox("CheckBox.png", false));
    images.push_back(checkBox("CheckBoxTicked.png", true));
    images.push_back(radioButton("RadioButton.png", false));
    images.push_back(radioButton("RadioButtonSelected.png", true));

    // The position in this table is the glyph number passed to iconGlyph, so a new icon needs its
    // name here, a case there and a higher count in the array and the loop. Each entry gives four
    // files, such as IconClose27.png and IconClose27Down.png.
    const char* icons[17] = { "Close", "Copy",   "Cut",  "Paste", "DeleteEntry", "Down",     "Up",   "Left", "Right",
                              "Add",   "Remove", "Open", "Trash", "Refresh",     "Settings", "Load", "Save" };
    for (int i = 0; i < 17; ++i)
        for (int size : { 27, 43 })
            for (int down = 0; down < 2; ++down)
                images.push_back(iconButton(juce::String("Icon") + icons[i] + juce::String(size)
                                                + (down != 0 ? "Down" : "") + ".png",
                                            i, size, down != 0));

    // The pill is 15 + 31 + 15 = 61 wide. Its last shadow row is 26, inside the height of 28.
    textButtonSet(images, "TextButton",
                  { 28,
                    15,
                    31,
                    15,
                    4,
                    6,
                    14,
                    21,
                    0xFFE5E5E5,
                    { 0x80, 0x60, 0x20 },
                    { 0x60, 0x20 },
                    { { 6, 0x59 }, { 7, 0x59 }, { 8, 0x59 }, { 9, 0x59 }, { 10, 0x59 }, { 11, 0x59 }, { 12, 0x35 } } });
    // Here the pill is 15 + 44 + 14 = 73 wide and covers rows 5 to 27, and the shadow ends on row
    // 30 of 32.
    textButtonSet(images, "TextButton2",
                  { 32,
                    15,
                    44,
                    14,
                    5,
                    7,
                    16,
                    25,
                    0xFFEAEAEA,
                    { 0x79, 0x53, 0x1A },
                    { 0x53, 0x1A },
                    { { 6, 0x47 },
                      { 7, 0x59 },
                      { 8, 0x59 },
                      { 9, 0x59 },
                      { 10, 0x59 },
                      { 11, 0x59 },
                      { 12, 0x59 },
                      { 13, 0x59 },
                      { 14, 0x35 } } });

    images.push_back(windowIcon());
    browserIcons(images);
    modulatorButtons(images);
    images.push_back(pitchScalerBackground());
    return images;
}
} // namespace widgetart
