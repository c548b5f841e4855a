// The product's skin as the editor reads it from the module: its controls by
// section and kind, the names and classes that code looks up, every binding
// against a running product, the geometry and every film strip.
#include "tests/drummachine/TestTalvoren.h"

#include "engine/InstrumentNames.h"
#include "framework/EmbeddedResources.h"
#include "framework/Resources.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>

namespace
{
// The panel is the size of the background image. The status bar adds 16 below it, which makes the
// editor 591 high where the menus have to fit.
constexpr int panelWidth = 900, panelHeight = 575, statusBarHeight = 16;

// Gives null for text that is not well formed, so callers check the pointer before they use it.
std::unique_ptr<juce::XmlElement> parse(const juce::String& text)
{
    return juce::XmlDocument::parse(text);
}

// The controls between one section comment and the next, as the editor
// would read them; the reader itself skips comments.
std::vector<std::pair<juce::String, std::unique_ptr<juce::XmlElement>>> sectionsOf(const juce::String& text)
{
    std::vector<std::pair<juce::String, std::unique_ptr<juce::XmlElement>>> sections;
    // Starts behind the opening tag, so a comment ahead of the root element does not count as a
    // section.
    auto rest = text.fromFirstOccurrenceOf("<PluginEditor", false, false).fromFirstOccurrenceOf(">", false, false);
    while (rest.contains("<!--"))
    {
        const auto name = rest.fromFirstOccurrenceOf("<!--", false, false).upToFirstOccurrenceOf("-->", false, false);
        // Moving past the comment's end is what makes the loop finish: the next pass looks for a
        // later comment. If the end mark is missing, the rest becomes empty and the loop stops.
        rest = rest.fromFirstOccurrenceOf("-->", false, false);
        // A section ends at the next comment or, for the last one, at the root's closing tag. A
        // mark that is not found leaves the text whole, so both cuts can be applied to every
        // section.
        const auto body =
            rest.upToFirstOccurrenceOf("<!--", false, false).upToFirstOccurrenceOf("</PluginEditor>", false, false);
        // The wrapper gives the loose controls the single root that XML needs. A section that cuts
        // a control in half fails to parse and is stored as null under its name.
        sections.emplace_back(name.trim(), parse("<Section>" + body + "</Section>"));
    }
    return sections;
}

// Parameter and event names contain the instrument's name with its blanks, control names contain
// it without them.
juce::String noBlanks(const juce::String& s)
{
    return s.removeCharacters(" ");
}

// Steps count from 0 in code and from 01 in names: 0 gives "01", 15 gives "16".
juce::String stepNumber(int step)
{
    return juce::String(step + 1).paddedLeft('0', 2);
}

// What one control is bound to; a binding that the control lacks stays an empty string, so whole
// links can be compared field by field.
struct Link
{
    juce::String param, onClick, onClickWithCtrl;
};

Link linkOf(const juce::XmlElement& e)
{
    Link l;
    if (auto* links = e.getChildByName("links"))
        for (auto* link : links->getChildWithTagNameIterator("link"))
            l.param = link->getStringAttribute("param");
    // Any type other than onClick lands in the ctrl field. That the skin has just these two types
    // is checked in the test that resolves every action.
    if (auto* actions = e.getChildByName("actions"))
        for (auto* action : actions->getChildWithTagNameIterator("action"))
            (action->getStringAttribute("type") == "onClick" ? l.onClick : l.onClickWithCtrl) =
                action->getStringAttribute("event");
    return l;
}

// A missing pos or size counts as zeros, so a control without a size comes out as an empty
// rectangle, which the geometry test rejects.
juce::Rectangle<int> boundsOf(const juce::XmlElement& e)
{
    auto* pos = e.getChildByName("pos");
    auto* size = e.getChildByName("size");
    return { pos ? pos->getIntAttribute("left") : 0, pos ? pos->getIntAttribute("top") : 0,
             size ? size->getIntAttribute("width") : 0, size ? size->getIntAttribute("height") : 0 };
}

juce::Image image(const juce::String& name)
{
    juce::Image i;
    loadResourceImage(name, i);
    return i;
}

class SkinDocumentTest : public TalvorenFixture
{
protected:
    void SetUp() override
    {
        TalvorenFixture::SetUp();
        text = loadResourceAsString("skin.xml");
        root = parse(text);
        // A fatal failure in SetUp() keeps the test body from running, so the tests can use root
        // without a check of their own.
        ASSERT_NE(root, nullptr);
        for (auto* c : root->getChildIterator())
        {
            // These pointers, and those in byName, belong to root and hold as long as it does.
            controls.push_back(c);
            // Keeps a list for each name instead of one element, so that a repeated name shows up
            // and does not overwrite the first.
            byName[c->getStringAttribute("name")].push_back(c);
        }
    }

    // A name that is missing or used twice gives a stand-by element with the tag "none" and no
    // attributes. The caller's comparison then fails with its own message, and nothing
    // dereferences null.
    const juce::XmlElement& named(const juce::String& name)
    {
        static const juce::XmlElement none("none");
        // Asking for an unknown name adds an empty list to the map, so a later walk over byName
        // meets it with a size of 0.
        return byName[name].size() == 1 ? *byName[name].front() : none;
    }

    juce::String text;
    std::unique_ptr<juce::XmlElement> root;
    std::vector<juce::XmlElement*> controls;
    std::map<juce::String, std::vector<juce::XmlElement*>> byName;
};

TEST_F(SkinDocumentTest, SectionsHoldTheirKindsInDocumentOrder)
{
    using Counts = std::map<juce::String, int>;
    // The sections are compared in document order, the kinds inside a section by count alone. A
    // per-instrument section has 18 controls where the accent track takes part and 17 where it
    // does not.
    const std::vector<std::pair<juce::String, Counts>> expected = {
        { "top bar", { { "Button", 4 }, { "MultiStateButton", 4 }, { "Animation", 1 }, { "Display", 1 } } },
        { "instrument mute buttons", { { "MultiStateButton", 17 } } },
        { "instrument solo buttons", { { "MultiStateButton", 17 } } },
        { "instrument activity LEDs", { { "MultiStateButton", 18 } } },
        { "instrument output numbers", { { "NumericDisplay", 17 } } },
        { "sound shaping", { { "Knob", 76 } } },
        { "level knob modes", { { "Animation", 18 } } },
        { "pattern control and edit panel",
          { { "PatternNumberDisplay", 1 },
            { "Display", 1 },
            { "NumericDisplay", 1 },
            { "Knob", 3 },
            { "Button", 11 },
            { "MultiStateButton", 8 },
            { "Switch", 3 },
            { "Animation", 4 } } },
        { "pattern scale", { { "MultiStateButton", 4 } } },
        { "pattern length LEDs", { { "Animation", 16 } } },
        { "pattern step buttons", { { "MultiStateButton", 16 } } },
        { "instrument select", { { "MultiStateButton", 18 } } },
    };

    EXPECT_EQ(root->getTagName(), "PluginEditor");
    EXPECT_EQ(root->getStringAttribute("background"), "Background.png");
    // The counts above add up to 259 as well, so a control placed before the first section
    // comment, which sectionsOf() would drop, makes this total differ.
    EXPECT_EQ(controls.size(), 259u);

    const auto sections = sectionsOf(text);
    // Has to stop the test on a mismatch, since the loop uses one index for both lists.
    ASSERT_EQ(sections.size(), expected.size());
    for (size_t s = 0; s < expected.size(); ++s)
    {
        EXPECT_EQ(sections[s].first, expected[s].first);
        ASSERT_NE(sections[s].second, nullptr) << sections[s].first;
        Counts counts;
        for (auto* c : sections[s].second->getChildIterator())
            ++counts[c->getTagName()];
        EXPECT_EQ(counts, expected[s].second) << expected[s].first;
    }
}

// A control of the wrong class is silently ignored by the editor, so every
// name that code looks up is checked with its kind, and found exactly once.
TEST_F(SkinDocumentTest, NamesThatCodeLooksUpHaveTheirKinds)
{
    // Fixed names first; the loops below add five names for each instrument and one for each of
    // the 16 steps.
    std::vector<std::pair<juce::String, juce::String>> lookedUp = {
        { "MidiLearnButton", "MultiStateButton" },
        { "MidiActivityLed", "Animation" },
        { "PresetNameDisplay", "Display" },
        { "PatternNumberDisplay", "PatternNumberDisplay" },
        { "PatternNameDisplay", "Display" },
        { "TempoDisplay", "NumericDisplay" },
        { "TempoKnob", "Knob" },
        { "ShuffleKnob", "Knob" },
        { "PattRandModeButton", "MultiStateButton" },
        { "PattLengthButton", "MultiStateButton" },
        { "PattPrevButton", "Button" },
        { "PattNextButton", "Button" },
    };
    for (const auto& track : instrumentNames)
    {
        const auto t = noBlanks(track);
        lookedUp.push_back({ t + "ActivityLed", "MultiStateButton" });
        lookedUp.push_back({ t + "LevelKnob", "Knob" });
        lookedUp.push_back({ t + "RandThresholdKnob", "Knob" });
        lookedUp.push_back({ t + "LevelModeLed", "Animation" });
        lookedUp.push_back({ t + "SelectButton", "MultiStateButton" });
    }
    for (int s = 0; s < 16; ++s)
        lookedUp.push_back({ "Step" + stepNumber(s) + "Button", "MultiStateButton" });

    // A missing or repeated name comes back with the tag "none" and fails here, next to one of the
    // wrong kind.
    for (const auto& [name, kind] : lookedUp)
        EXPECT_EQ(named(name).getTagName(), kind) << name;

    // Covers all names in the skin, also those that no code looks up. Names missing above have an
    // empty list by now and fail this count too.
    for (const auto& [name, elements] : byName)
        EXPECT_EQ(elements.size(), 1u) << "repeated name " << name;
}

TEST_F(SkinDocumentTest, EveryLinkAndActionResolvesInARunningProduct)
{
    int links = 0, clicks = 0, ctrlClicks = 0;
    for (auto* c : controls)
    {
        const auto name = c->getStringAttribute("name");
        if (auto* l = c->getChildByName("links"))
            for (auto* link : l->getChildIterator())
            {
                // Counted along the way, so that the totals at the end notice a binding that has
                // vanished from the skin, which no check inside the loop could see.
                ++links;
                EXPECT_EQ(link->getStringAttribute("as"), "connectedTo") << name;
                EXPECT_NE(tv.parameterManager.getParameterByName(link->getStringAttribute("param")), nullptr)
                    << name << " -> " << link->getStringAttribute("param");
            }
        if (auto* a = c->getChildByName("actions"))
            for (auto* action : a->getChildIterator())
            {
                const auto type = action->getStringAttribute("type");
                (type == "onClick" ? clicks : ctrlClicks)++;
                EXPECT_TRUE(type == "onClick" || type == "onClickWithCtrl") << name;
                // An event name that the product does not know yields the id -1.
                EXPECT_NE(tv.eventsMap.getIdOf(action->getStringAttribute("event")), -1)
                    << name << " -> " << action->getStringAttribute("event");
            }
    }
    // Whoever adds or removes a binding in the skin has to adjust these totals with it.
    EXPECT_EQ(links, 224);
    EXPECT_EQ(clicks, 117);
    EXPECT_EQ(ctrlClicks, 61);
}

TEST_F(SkinDocumentTest, PerInstrumentAndStepControlsFollowTheNamePatterns)
{
    struct Row
    {
        const char* suffix;
        bool accent; // the accent track has one too
        // Takes the instrument's name with its blanks and gives the bindings that its control must
        // have.
        std::function<Link(const juce::String&)> expected;
    };
    // For an instrument v, the mute button must show the parameter "v Mute", send "Toggle v Mute"
    // on a click and "Inverse v Mute" with ctrl. Empty fields are checked too: a level knob with a
    // click event would fail.
    const std::vector<Row> rows = {
        { "MuteButton", false,
          [](auto v) {
              return Link { v + " Mute", "Toggle " + v + " Mute", "Inverse " + v + " Mute" };
          } },
        { "SoloButton", false,
          [](auto v) {
              return Link { v + " Solo", "Toggle " + v + " Solo", "Inverse " + v + " Solo" };
          } },
        { "ActivityLed", true,
          [](auto v) {
              return Link { {}, "Select " + v, {} };
          } },
        { "OutNumDisplay", false,
          [](auto v) {
              return Link { v + " Output Number", {}, {} };
          } },
        { "LevelKnob", true,
          [](auto v) {
              return Link { v + " Level", {}, {} };
          } },
        { "RandThresholdKnob", true,
          [](auto v) {
              return Link { v + " Rand Threshold", {}, {} };
          } },
        { "LevelModeLed", true,
          [](auto v) {
              return Link { v + " Rand State", {}, {} };
          } },
        { "SelectButton", true,
          [](auto v) {
              return Link { v + " Selection", "Select " + v, "Toggle " + v + " Selection" };
          } },
    };
    for (const auto& row : rows)
        for (int t = 0; t < numTracks; ++t)
        {
            const auto name = noBlanks(instrumentNames[t]) + row.suffix;
            // The accent track must lack these controls altogether; one that is there by mistake
            // fails as much as a missing one elsewhere.
            if (t == Accent && !row.accent)
            {
                EXPECT_TRUE(byName[name].empty()) << name;
                continue;
            }
            // A control that is not found gives an empty link. Each row expects at least one
            // binding, so that can never pass as a match.
            const auto got = linkOf(named(name)), want = row.expected(instrumentNames[t]);
            EXPECT_EQ(got.param, want.param) << name;
            EXPECT_EQ(got.onClick, want.onClick) << name;
            EXPECT_EQ(got.onClickWithCtrl, want.onClickWithCtrl) << name;
        }
    for (int s = 0; s < 16; ++s)
    {
        // For step 0 this is "01": the LED shows "Step 01 Length State", while the button shows
        // "Step 01 State" and sends "Press Step 01".
        const auto n = stepNumber(s);
        EXPECT_EQ(linkOf(named("Step" + n + "Led")).param, "Step " + n + " Length State");
        const auto step = linkOf(named("Step" + n + "Button"));
        EXPECT_EQ(step.param, "Step " + n + " State");
        EXPECT_EQ(step.onClick, "Press Step " + n);
        EXPECT_EQ(step.onClickWithCtrl, "");
    }
}

TEST_F(SkinDocumentTest, ControlsLieInsideTheBackgroundAndOverlapOnlyWhereMeantTo)
{
    const auto background = image("Background.png");
    EXPECT_EQ(background.getWidth(), panelWidth);
    EXPECT_EQ(background.getHeight(), panelHeight);

    // Left, top, width and height of controls whose place is held to the exact pixel.
    const std::map<juce::String, juce::Rectangle<int>> fixed = {
        { "OptionsButton", { 37, 23, 37, 36 } },
        { "PresetNameDisplay", { 308, 27, 231, 13 } },
        { "PatternNameDisplay", { 270, 386, 112, 13 } },
        { "PatternNumberDisplay", { 271, 337, 110, 34 } },
    };
    for (const auto& [name, bounds] : fixed)
        EXPECT_EQ(boundsOf(named(name)), bounds) << name;
    EXPECT_EQ(boundsOf(named("MidiActivityLed")).getTopLeft(), juce::Point<int>(206, 26));

    for (size_t i = 0; i < controls.size(); ++i)
    {
        const auto a = boundsOf(*controls[i]);
        const auto an = controls[i]->getStringAttribute("name");
        EXPECT_FALSE(a.isEmpty()) << an;
        EXPECT_TRUE(background.getBounds().contains(a)) << an;
        // Starting behind i takes each pair once, 259 * 258 / 2 = 33411 in all.
        for (size_t j = i + 1; j < controls.size(); ++j)
        {
            const auto bn = controls[j]->getStringAttribute("name");
            // One track's level and random-threshold knobs share one place.
            const bool pair = an.endsWith("LevelKnob") && bn == an.replace("LevelKnob", "RandThresholdKnob");
            // Works both ways: the paired knobs must overlap and all others must not. Controls
            // that merely touch at an edge do not intersect.
            EXPECT_EQ(a.intersects(boundsOf(*controls[j])), pair) << an << " / " << bn;
        }
    }

    // The pattern menus open 30 px left of these buttons, level with them; two
    // items of 16 px and a width within 150 px must fit inside the editor.
    for (const auto* name : { "PattPrevButton", "PattNextButton" })
    {
        // The rectangle tested is 150 wide and 2 * 16 + 8 = 40 high, with 8 to spare around the
        // items. It may reach down over the status bar, to 575 + 16 = 591.
        const auto b = boundsOf(named(name));
        EXPECT_TRUE(juce::Rectangle<int>(0, 0, panelWidth, panelHeight + statusBarHeight)
                        .contains(juce::Rectangle<int>(b.getX() - 30, b.getY(), 150, 2 * 16 + 8)))
            << name;
    }
}

// How many frames a control's strip needs, worked out from its kind and attributes and not from
// the framesNum that the skin states, so that the two can be held against each other.
int framesFor(const juce::XmlElement& c)
{
    const auto kind = c.getTagName();
    if (kind == "Knob")
        return 31;
    // A 3D button has a second frame for each state. Three states make 6 frames in 3D and 3 in 2D.
    if (kind == "MultiStateButton")
        return c.getIntAttribute("states") * (c.getStringAttribute("style") == "3D" ? 2 : 1);
    // A switch has a frame for each position. Two of them are told apart by name, the rest have 2.
    if (kind == "Switch")
        return c.getStringAttribute("name") == "MeasuresAutoFillInKnob" ? 6
               : c.getStringAttribute("name") == "BasicVariationSwitch" ? 3
                                                                        : 2;
    return 2;
}

TEST_F(SkinDocumentTest, FilmStripsHoldWholeFramesOfTheControlsSize)
{
    for (auto* c : controls)
    {
        const auto kind = c->getTagName(), name = c->getStringAttribute("name");
        auto* gfx = c->getChildByName("gfx");
        // These draw characters from strips of their own, whose cells are not the size of the
        // control; the test of digit and font strips measures them.
        if (kind == "NumericDisplay" || kind == "PatternNumberDisplay" || kind == "Display")
            continue;
        ASSERT_NE(gfx, nullptr) << name;
        const auto strip = image(gfx->getStringAttribute("resource"));
        const int frames = gfx->getIntAttribute("framesNum");
        ASSERT_TRUE(strip.isValid()) << name;
        EXPECT_EQ(frames, framesFor(*c)) << name;
        // A remainder would mean that the last frame is cut off or that the frame count is wrong.
        EXPECT_EQ(strip.getHeight() % frames, 0) << name;
        // One frame must cover the control exactly: a control of 37 x 36 with 2 frames needs a
        // strip of 37 x 72. Only sizes count, so the position is taken out.
        EXPECT_EQ(juce::Rectangle<int>(strip.getWidth(), strip.getHeight() / frames), boundsOf(*c).withZeroOrigin())
            << name;
    }
}

// Frames lie below one another, so frame a begins at row a * frameHeight. One differing pixel is
// enough, and the search ends there.
bool framesDiffer(const juce::Image& strip, int frameHeight, int a, int b)
{
    for (int y = 0; y < frameHeight; ++y)
        for (int x = 0; x < strip.getWidth(); ++x)
            if (strip.getPixelAt(x, a * frameHeight + y) != strip.getPixelAt(x, b * frameHeight + y))
                return true;
    return false;
}

// Every state a control can be in shows: no two frames of a strip look alike,
// so a knob's pointer moves at each step and a pressed or lit frame differs.
TEST_F(SkinDocumentTest, NoTwoFramesOfAStripLookAlike)
{
    // Many controls share a strip; remembering the names spares comparing the same pixels again
    // for each of them.
    std::set<juce::String> seen;
    for (auto* c : controls)
    {
        auto* gfx = c->getChildByName("gfx");
        // The name is inserted last in this chain, so a resource used without a frame count is not
        // marked as seen, and another control that gives one still has it compared.
        if (gfx == nullptr || !gfx->hasAttribute("framesNum")
            || !seen.insert(gfx->getStringAttribute("resource")).second)
            continue;
        const auto strip = image(gfx->getStringAttribute("resource"));
        const int frames = gfx->getIntAttribute("framesNum");
        ASSERT_TRUE(strip.isValid());
        // Each pair once: a knob's 31 frames make 31 * 30 / 2 = 465 comparisons.
        for (int a = 0; a < frames; ++a)
            for (int b = a + 1; b < frames; ++b)
                EXPECT_TRUE(framesDiffer(strip, strip.getHeight() / frames, a, b))
                    << gfx->getStringAttribute("resource") << " frames " << a << " and " << b;
    }
}

TEST_F(SkinDocumentTest, KindsCarryTheAttributeValuesTheirReadersCompare)
{
    for (auto* c : controls)
    {
        const auto name = c->getStringAttribute("name");
        if (c->getTagName() == "MultiStateButton")
        {
            // The values are compared as text with their case, so "3d" would not do.
            EXPECT_TRUE(c->getStringAttribute("style") == "2D" || c->getStringAttribute("style") == "3D") << name;
            EXPECT_TRUE(c->getStringAttribute("clickEvent") == "onPress"
                        || c->getStringAttribute("clickEvent") == "onRelease")
                << name;
        }
        // The tempo has a range and digits of its own, checked further down. The others show 1 to
        // 12 in two digits, the first of which counts tens.
        if (c->getTagName() == "NumericDisplay" && name != "TempoDisplay")
        {
            EXPECT_EQ(c->getStringAttribute("minValue"), "1") << name;
            EXPECT_EQ(c->getStringAttribute("maxValue"), "12") << name;
            EXPECT_EQ(c->getStringAttribute("digitsNum"), "2") << name;
            EXPECT_EQ(c->getStringAttribute("firstDigitOrder"), "10") << name;
            // The skin has to carry the word in just this spelling to match.
            EXPECT_EQ(c->getStringAttribute("control"), "continous") << name;
        }
        if (c->getTagName() == "Display")
        {
            // Compared as strings, so the hex digits have to be upper case with the alpha first.
            EXPECT_EQ(c->getStringAttribute("caretColour"), "FFFF0D00") << name;
            EXPECT_EQ(c->getStringAttribute("backgroundColour"), "FF780F1D") << name;
            auto* gfx = c->getChildByName("gfx");
            ASSERT_NE(gfx, nullptr) << name;
            EXPECT_EQ(gfx->getStringAttribute("resource"), "Fonts.png");
            EXPECT_EQ(gfx->getStringAttribute("firstASCII"), " ");
            EXPECT_EQ(gfx->getIntAttribute("fontHeight"), 9);
        }
    }

    const auto& learn = named("MidiLearnButton");
    EXPECT_EQ(learn.getStringAttribute("style"), "2D");
    EXPECT_EQ(learn.getStringAttribute("clickEvent"), "onPress");
    EXPECT_EQ(linkOf(learn).onClick, "Toggle Midi Learn");
    const auto& step = named("Step01Button");
    // Three states in 3D style are what makes framesFor() ask for a strip of 6 frames.
    EXPECT_EQ(step.getIntAttribute("states"), 3);
    EXPECT_EQ(step.getStringAttribute("style"), "3D");
    EXPECT_EQ(step.getStringAttribute("clickEvent"), "onRelease");
    for (const auto* name : { "PattPrevButton", "PattNextButton" })
        EXPECT_EQ(named(name).getStringAttribute("autorepeat"), "yes") << name;
    EXPECT_EQ(linkOf(named("PattPrevButton")).onClickWithCtrl, "Load Patterns");
    EXPECT_EQ(linkOf(named("PattNextButton")).onClickWithCtrl, "Save Patterns");
    EXPECT_EQ(linkOf(named("OptionsButton")).onClick, "Options");
    EXPECT_EQ(linkOf(named("OptionsButton")).onClickWithCtrl, "About");

    const auto& tempo = named("TempoDisplay");
    EXPECT_EQ(tempo.getDoubleAttribute("minValue"), 30.0);
    EXPECT_EQ(tempo.getDoubleAttribute("maxValue"), 300.0);
    EXPECT_EQ(tempo.getIntAttribute("digitsNum"), 4);
    // Four digits from the hundreds down end at the tenths, so 120.5 would take 1, 2, 0 and 5.
    EXPECT_EQ(tempo.getIntAttribute("firstDigitOrder"), 100);
    EXPECT_EQ(linkOf(tempo).param, "Pattern Tempo");
}

TEST_F(SkinDocumentTest, DigitAndFontStripsHaveTheirSizes)
{
    // Collects a display's digit strips in document order. A control that is missing or has no
    // digits gives an empty list, which the size checks below turn into a failure.
    auto digitsOf = [this](const juce::String& name) {
        std::vector<juce::Image> strips;
        if (auto* digits = named(name).getChildByName("digits"))
            for (auto* gfx : digits->getChildWithTagNameIterator("gfx"))
                strips.push_back(image(gfx->getStringAttribute("resource")));
        return strips;
    };
    for (const auto& track : instrumentNames)
        if (track != instrumentNames[Accent])
        {
            const auto strips = digitsOf(noBlanks(track) + "OutNumDisplay");
            ASSERT_EQ(strips.size(), 2u) << track;
            // The display is as wide as its digits, which fill the bezel drawn round it.
            EXPECT_EQ(boundsOf(named(noBlanks(track) + "OutNumDisplay")).getWidth(), 2 * 9) << track;
            for (const auto& s : strips)
                EXPECT_EQ(s.getBounds(), juce::Rectangle<int>(9, 11 * 13)) << track;
        }
    const auto tempo = digitsOf("TempoDisplay");
    ASSERT_EQ(tempo.size(), 4u);
    // Four digits of 9 make 36. Their cells are 12 high and not 13, so these strips are 132 high.
    EXPECT_EQ(boundsOf(named("TempoDisplay")).getWidth(), 4 * 9);
    for (const auto& s : tempo)
        EXPECT_EQ(s.getBounds(), juce::Rectangle<int>(9, 11 * 12));

    auto* gfx = named("PatternNumberDisplay").getChildByName("gfx");
    ASSERT_NE(gfx, nullptr);
    // The four positions have strips of different widths and lengths, all with cells 34 high. The
    // widths 27 + 29 + 28 + 26 make 110, which with the 34 is the size the geometry test fixes for
    // this display.
    const struct
    {
        const char* attribute;
        int width, frames;
    } digits[] = {
        { "firstDigit", 27, 12 }, { "secondDigit", 29, 19 }, { "thirdDigit", 28, 13 }, { "fourthDigit", 26, 11 }
    };
    for (const auto& d : digits)
        EXPECT_EQ(image(gfx->getStringAttribute(d.attribute)).getBounds(), juce::Rectangle<int>(d.width, d.frames * 34))
            << d.attribute;

    // At the font height of 9 that the displays state, 1728 rows are 192 characters of 7 x 9,
    // beginning with the blank.
    EXPECT_EQ(image("Fonts.png").getBounds(), juce::Rectangle<int>(7, 1728));
}

// The module carries every image it embeds; one that the skin no longer names
// would only make it bigger.
TEST_F(SkinDocumentTest, EveryEmbeddedImageIsNamedByTheSkin)
{
    // The table has no count; an entry without a file name ends it.
    for (auto* r = getEmbeddedResources(); r->fileName != nullptr; ++r)
    {
        const juce::String file = r->fileName;
        if (file.endsWithIgnoreCase(".png"))
        {
            // Searches the skin's raw text, so a name counts in whichever attribute it stands, be
            // it a background, a strip or a digit. The quotes make it the whole value: "Knob.png"
            // is not found inside "BigKnob.png".
            EXPECT_TRUE(text.contains("\"" + file + "\"")) << file;
        }
    }
}
} // namespace
