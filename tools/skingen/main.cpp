// The skin generator: draws the front panel's background and film strips and
// the toolkit's built-in images, and writes the skin document, all from the
// layout table of SkinLayout.cpp and the painters of WidgetArt.cpp.
//
//   skingen write <resources folder>     writes every file
//   skingen verify <resources folder> [<snapshot folder>]
//                                        fails unless the files are exactly
//                                        what the generator writes now; writes
//                                        the previews into the snapshot folder
//   skingen sheet <png>                  the toolkit's images, enlarged
//   skingen preview <png> [lit] [x y w h zoom]
//                                        the panel with every control's rest
//                                        frame (or its lit frame) in place,
//                                        or a part of it enlarged
#include "tools/skingen/PanelFonts.h"
#include "tools/skingen/SkinArt.h"
#include "tools/skingen/SkinLayout.h"
#include "tools/skingen/WidgetArt.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdio>
#include <cstdlib>

namespace
{
struct OutputFile
{
    // Uses "/" between folder and name; verify builds the paths it finds on disk in the same form
    // to compare them.
    juce::String path; // relative to the resources folder
    juce::MemoryBlock bytes;
};

// Encodes in memory, so that write and verify work from the same bytes and verify needs no files
// of its own.
juce::MemoryBlock pngBytes(const juce::Image& image)
{
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream(image, out);
    return out.getMemoryBlock();
}

// The one source of the file list for both write and verify, so a new kind of output belongs here.
// The layout's images are saved under their key in the map, the toolkit's under their own `file`
// in a subfolder.
std::vector<OutputFile> generate(const SkinLayout& layout)
{
    std::vector<OutputFile> files;
    const auto document = writeSkinDocument(layout).toStdString();
    files.push_back({ "skin.xml", juce::MemoryBlock(document.data(), document.size()) });
    files.push_back({ "Background.png", pngBytes(skinart::renderBackground(layout)) });
    for (const auto& [name, image] : layout.images)
        files.push_back({ name, pngBytes(skinart::renderStrip(image)) });
    for (const auto& image : widgetart::buildWidgetImages())
        files.push_back({ widgetart::folder + "/" + image.file, pngBytes(skinart::renderStrip(image)) });
    return files;
}

// The digits a numeric display spells for a value, as strip frames.
std::vector<int> numericFrames(double value, int digitsNum, double firstDigitOrder)
{
    // Scales the value so that its last visible digit becomes the units. Four digits starting at
    // the hundreds give 10^(4 - 2 - 1) = 10, so 98.5 becomes 985.
    const double scale = std::pow(10.0, digitsNum - std::log10(firstDigitOrder) - 1);
    // The number of rightmost digits shown even when zero: 4 - 2 = 2 for the tempo, its units and
    // tenths, and 2 - 1 = 1 for a two-digit display.
    const int fixedDigits = juce::jmax(0, digitsNum - static_cast<int>(std::log10(firstDigitOrder)));
    // The sign is dropped and the value rounded to the nearest step. It must fit the digits, since
    // a larger one would give a first digit above 9 and a frame past the end of the strip.
    double s = std::floor(std::abs(value) * scale + 0.5), w = std::pow(10.0, digitsNum - 1);
    std::vector<int> frames;
    bool shown = false;
    for (int i = 0; i < digitsNum; ++i)
    {
        const int d = static_cast<int>(s / w);
        // Once a digit is shown, all those after it are too, so zeros inside a number stay while
        // leading ones are blank.
        shown = shown || d != 0 || i == digitsNum - fixedDigits;
        // Frame 0 is the blank and digit d is frame d + 1. The tempo 120.0 gives 2, 3, 1, 1 and
        // 98.5 gives 0, 10, 9, 6.
        frames.push_back(shown ? d + 1 : 0);
        s -= d * w;
        w *= 0.1;
    }
    return frames;
}

// Copies one frame without scaling. `frames` must be at least 1 and the strip's height a multiple
// of it, or the frames would be cut in the wrong places.
void drawFrame(juce::Graphics& g, const juce::Image& strip, int frames, int frame, juce::Point<int> at)
{
    const int h = strip.getHeight() / frames;
    g.drawImage(strip, at.x, at.y, strip.getWidth(), h, 0, frame * h, strip.getWidth(), h);
}

void drawText(juce::Graphics& g, const juce::Image& font, const SkinControl& c, const juce::String& text, int caret)
{
    g.setColour(juce::Colour(skinart::displayBackground));
    g.fillRect(c.bounds);
    // Only whole cells of 7 pixels are used and the rest is shared between both sides: a width of
    // 100 holds 14 cells and starts 1 pixel in. Text beyond the last cell is dropped.
    const int cells = c.bounds.getWidth() / 7, x0 = c.bounds.getX() + (c.bounds.getWidth() % 7) / 2;
    const int y = c.bounds.getY() + (c.bounds.getHeight() - 9) / 2;
    for (int k = 0; k < cells; ++k)
    {
        // Cells after the end of the text become spaces, and characters outside 32 to 127 are
        // forced to the nearer end, so the glyph number cannot leave the font strip.
        const int code = k < text.length() ? juce::jlimit(32, 127, static_cast<int>(text[k])) : 32;
        // The strip holds 96 plain glyphs followed by the same 96 for the caret cell. An "A", code
        // 65, is glyph 33, or 129 under the caret. A caret of -1 matches no cell.
        const int glyph = (k == caret ? 96 : 0) + code - 32;
        g.drawImage(font, x0 + k * 7, y, 7, 9, 0, glyph * 9, 7, 9);
    }
}

// What the editor would show: lit shows lamps on, knobs turned and the random
// threshold knobs in place of the level knobs.
juce::Image preview(const SkinLayout& layout, bool lit)
{
    auto image = skinart::renderBackground(layout).convertedToFormat(juce::Image::ARGB);
    // Every strip is rendered once and looked up by name, as many controls can share one.
    std::map<juce::String, juce::Image> strips;
    for (const auto& [name, strip] : layout.images)
        strips[name] = skinart::renderStrip(strip);

    juce::Graphics g(image);
    // Earlier controls lie on top, so the document is drawn from its end.
    for (auto it = layout.controls.rbegin(); it != layout.controls.rend(); ++it)
    {
        const auto& c = *it;
        const bool randomKnob = c.name.endsWith("RandThresholdKnob");
        // The two knobs of a pair take turns: at rest the random threshold knobs are left out, and
        // when lit the level knobs are. Other controls pass in both cases.
        if (randomKnob != lit && (randomKnob || c.name.endsWith("LevelKnob")))
            continue;
        if (c.kind == "NumericDisplay")
        {
            // Four digit strips mean the tempo, with one decimal; any other display is taken as a
            // two-digit number. At rest that number is derived from the x position, so x = 100
            // gives 1 + 2 = 3, always within 1 to 12.
            const bool tempo = c.digitImages.size() == 4;
            const auto frames = tempo ? numericFrames(lit ? 98.5 : 120.0, 4, 100.0)
                                      : numericFrames(lit ? 12 : 1 + c.bounds.getX() / 48 % 12, 2, 10.0);
            g.setColour(juce::Colours::black);
            g.fillRect(c.bounds);
            for (size_t i = 0; i < frames.size(); ++i)
                drawFrame(g, strips[c.digitImages[static_cast<int>(i)]], 11, frames[i],
                          c.bounds.getTopLeft().translated(static_cast<int>(i) * 9, 0));
            continue;
        }
        if (c.kind == "PatternNumberDisplay")
        {
            // Native mode shows bank 1, slot 01; host mode the key C#5.
            const int frames[4] = { lit ? 11 : 2, lit ? 11 : 18, lit ? 11 : 1, lit ? 6 : 2 };
            // Frame counts of the four strips, in the order of the control's first four gfx
            // attributes, whose values name the strips. Each frame above must stay below its
            // count.
            const int counts[4] = { 12, 19, 13, 11 };
            int x = c.bounds.getX();
            for (int i = 0; i < 4; ++i)
            {
                const auto& strip = strips[c.gfxAttributes[static_cast<size_t>(i)].second];
                drawFrame(g, strip, counts[i], frames[i], { x, c.bounds.getY() });
                // The strips can differ in width, so each one starts where the last ended.
                x += strip.getWidth();
            }
            continue;
        }
        if (c.kind == "Display")
        {
            const bool preset = c.name.startsWith("Preset");
            // The caret positions 20 and 5 equal the lengths of the two lit texts, which puts the
            // caret in the blank cell right after the last letter.
            drawText(g, strips["Fonts.png"], c, preset ? "Deep Jungle Kit (gy)" : (lit ? "Break" : "Basic A"),
                     lit ? (preset ? 20 : 5) : -1);
            continue;
        }
        int frame = 0;
        if (lit)
        {
            if (c.kind == "Knob")
                frame = 22;
            else if (c.kind == "Switch" || c.kind == "Animation")
                frame = c.frames - 1;
            else if (c.name.startsWith("Step") && c.frames == 6)
            {
                // A pattern of off, on and accented steps, the fifth one playing.
                const int step = c.name.substring(4, 6).getIntValue() - 1;
                const int state = step % 4 == 0 ? 2 : (step % 2 == 0 ? 1 : 0);
                // The three states sit two frames apart. The first eight steps get frames 4, 0, 2,
                // 0, 0, 0, 2, 0: the fifth would be accented but shows frame 0, as a playing step
                // is drawn the other way round.
                frame = 2 * (step == 4 ? (state > 0 ? 0 : 2) : state);
            }
            else if (c.kind == "MultiStateButton")
                frame = c.frames == 2 ? 1 : c.frames - 2;
            else
                frame = 1;
        }
        else if (c.kind == "Knob")
            frame = c.name.startsWith("MainVolume") || c.name.endsWith("LevelKnob") ? 15 : 10;
        drawFrame(g, strips[c.image], c.frames, frame, c.bounds.getTopLeft());
    }
    return image;
}

// The toolkit's images side by side, enlarged, for review.
juce::Image widgetSheet(int zoom)
{
    const auto images = widgetart::buildWidgetImages();
    const int width = 900 * zoom;
    int x = 0, y = 0, rowHeight = 0;
    std::vector<juce::Point<int>> places;
    for (const auto& i : images)
    {
        // Images wider than 300 show only their left 300 pixels, which keeps the 897 wide
        // pitch-scaler background from taking a row for itself.
        const int w = juce::jmin(i.width, 300) * zoom, h = i.height * zoom;
        // Starts a new row below the tallest image of the last one, with a gap of 4.
        if (x + w > width)
        {
            x = 0;
            y += rowHeight + 4;
            rowHeight = 0;
        }
        places.push_back({ x, y });
        x += w + 4;
        rowHeight = juce::jmax(rowHeight, h);
    }
    juce::Image sheet(juce::Image::ARGB, width, y + rowHeight, true);
    juce::Graphics g(sheet);
    g.fillAll(juce::Colour(0xFFB8B8B8));
    // Keeps the enlarged pixels as hard squares instead of blurring them into each other.
    g.setImageResamplingQuality(juce::Graphics::lowResamplingQuality);
    for (size_t n = 0; n < images.size(); ++n)
    {
        const auto strip = skinart::renderStrip(images[n]);
        const int w = juce::jmin(images[n].width, 300);
        g.drawImage(strip, places[n].x, places[n].y, w * zoom, strip.getHeight() * zoom, 0, 0, w, strip.getHeight());
    }
    return sheet;
}

// Writes to a temporary file beside the target and then swaps it in, so a failed write leaves the
// old file as it was. Missing folders are created first.
bool writeFile(const juce::File& file, const juce::MemoryBlock& bytes)
{
    if (!file.getParentDirectory().createDirectory())
        return false;
    juce::TemporaryFile temp(file);
    return temp.getFile().replaceWithData(bytes.getData(), bytes.getSize()) && temp.overwriteTargetFileWithTemporary();
}

// Stops at the first failure and leaves the files already written in place. It deletes nothing, so
// an image that is no longer generated stays until someone removes it; verify reports it.
int write(const juce::File& folder)
{
    for (const auto& f : generate(buildSkinLayout()))
        if (!writeFile(folder.getChildFile(f.path), f.bytes))
        {
            std::fprintf(stderr, "skingen: cannot write %s\n", f.path.toRawUTF8());
            return 1;
        }
    return 0;
}

// Counts faults and carries on, so that one run lists every difference.
int verify(const juce::File& folder, const juce::File& snapshots)
{
    int faults = 0;
    juce::StringArray generated;
    const auto layout = buildSkinLayout();
    // An empty File means no snapshot folder was given. The previews are written before the
    // comparison, so they are there even when it fails. They must not go into the resources folder
    // itself, where the last check would report them as unknown images.
    if (snapshots != juce::File())
        for (const bool lit : { false, true })
            if (!writeFile(snapshots.getChildFile(lit ? "skin-preview-lit.png" : "skin-preview.png"),
                           pngBytes(preview(layout, lit))))
                ++faults;
    for (const auto& f : generate(layout))
    {
        generated.add(f.path);
        juce::MemoryBlock present;
        // A missing or unreadable file counts as different. The comparison is byte for byte, so
        // even changed line endings in skin.xml fail.
        if (!folder.getChildFile(f.path).loadFileAsData(present) || present != f.bytes)
        {
            std::fprintf(stderr, "skingen: %s differs from what the generator draws\n", f.path.toRawUTF8());
            ++faults;
        }
    }
    // An image nobody draws any more would still be compiled into the module.
    for (const auto& sub : { juce::String(), widgetart::folder })
        for (const auto& file : folder.getChildFile(sub).findChildFiles(juce::File::findFiles, false, "*.png"))
        {
            const auto path = sub.isEmpty() ? file.getFileName() : sub + "/" + file.getFileName();
            if (!generated.contains(path))
            {
                std::fprintf(stderr, "skingen: %s is not drawn by the generator\n", path.toRawUTF8());
                ++faults;
            }
        }
    return faults == 0 ? 0 : 1;
}

// Returns the exit code: 0 for success, 1 when a file could not be written or verify found faults,
// and 2 for a call it does not understand. Relative paths are resolved against the working
// directory.
int run(int argc, char** argv)
{
    const juce::String command = argc > 1 ? argv[1] : "";
    if (argc > 2 && command == "write")
        return write(juce::File::getCurrentWorkingDirectory().getChildFile(argv[2]));
    if (argc > 2 && command == "verify")
        return verify(juce::File::getCurrentWorkingDirectory().getChildFile(argv[2]),
                      argc > 3 ? juce::File::getCurrentWorkingDirectory().getChildFile(argv[3]) : juce::File());
    if (argc > 2 && command == "preview")
    {
        const bool lit = argc > 3 && juce::String(argv[3]) == "lit";
        auto image = preview(buildSkinLayout(), lit);
        if (argc > 8)
        {
            const juce::Rectangle<int> part(std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6]),
                                            std::atoi(argv[7]));
            // Text that is not a number reads as 0 and is raised to 1, so the enlarged image never
            // gets a zoom of zero.
            const int zoom = juce::jlimit(1, 8, std::atoi(argv[8]));
            juce::Image enlarged(juce::Image::ARGB, part.getWidth() * zoom, part.getHeight() * zoom, true);
            juce::Graphics g(enlarged);
            g.setImageResamplingQuality(juce::Graphics::lowResamplingQuality);
            g.drawImage(image.getClippedImage(part), enlarged.getBounds().toFloat());
            image = enlarged;
        }
        return writeFile(juce::File::getCurrentWorkingDirectory().getChildFile(argv[2]), pngBytes(image)) ? 0 : 1;
    }
    if (argc > 2 && command == "sheet")
        return writeFile(juce::File::getCurrentWorkingDirectory().getChildFile(argv[2]), pngBytes(widgetSheet(3))) ? 0
                                                                                                                   : 1;
    std::fprintf(stderr, "usage: skingen write|verify <resources folder> [<snapshot folder>] | skingen preview <png> "
                         "[lit] [x y w h zoom] | skingen sheet <png>\n");
    return 2;
}
} // namespace

int main(int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI gui;
    const int result = run(argc, argv);
    // Runs whatever the result was, and while JUCE is still initialised, since `gui` is destroyed
    // only when main returns.
    panelfonts::release();
    return result;
}
