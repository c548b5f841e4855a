// The plug-in played from its own front panel as a musician plays it: the
// built module in our own host, its editor in the host's X11 window on a
// private Xvfb, clicks and keys sent by xdotool at the controls' places as
// the product's skin gives them. What changes is read back as a host sees
// it: the state chunk, the host parameters and the rendered sound.
//
// The editor runs on the module's own message thread; this thread renders
// audio while it waits for each click's effect, as a host's audio thread
// goes on while the musician plays.

#include "tests/host/HostWindowFixture.h"

#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <spawn.h>

extern char** environ;

namespace
{
const std::string skinPath = TALVOREN_SKIN_PATH;

// A control's place in the skin document.
struct ControlBox
{
    bool found = false;
    int left = 0, top = 0, width = 0, height = 0;
};

int attributeOf(const std::string& element, const std::string& name)
{
    const auto at = element.find(" " + name + "=\"");
    return at == std::string::npos ? -1 : std::atoi(element.c_str() + at + name.size() + 3);
}

// The product's skin is flat (no panels nest controls), so a control's
// <pos> and <size> are its place in the editor.
ControlBox findControl(const std::string& skin, const std::string& name)
{
    ControlBox box;
    const auto named = skin.find("name=\"" + name + "\"");
    if (named == std::string::npos)
        return box;
    const auto open = skin.rfind('<', named);
    const auto tagEnd = skin.find_first_of(" >", open);
    const auto tag = skin.substr(open + 1, tagEnd - open - 1);
    const auto close = skin.find("</" + tag + ">", named);
    const auto element = skin.substr(open, close == std::string::npos ? std::string::npos : close - open);
    const auto pos = element.find("<pos ");
    const auto size = element.find("<size ");
    if (pos == std::string::npos || size == std::string::npos)
        return box;
    const auto posText = element.substr(pos, element.find('>', pos) - pos);
    const auto sizeText = element.substr(size, element.find('>', size) - size);
    box.left = attributeOf(posText, "left");
    box.top = attributeOf(posText, "top");
    box.width = attributeOf(sizeText, "width");
    box.height = attributeOf(sizeText, "height");
    box.found = box.left >= 0 && box.top >= 0 && box.width > 0 && box.height > 0;
    return box;
}

// The text of one attribute of the first element that the marker finds.
std::string attributeText(const std::string& xml, const std::string& marker, const std::string& attribute)
{
    const auto at = xml.find(marker);
    if (at == std::string::npos)
        return {};
    const auto end = xml.find('>', at);
    const auto key = xml.find(" " + attribute + "=\"", at);
    if (key == std::string::npos || key > end)
        return {};
    const auto start = key + attribute.size() + 3;
    return xml.substr(start, xml.find('"', start) - start);
}

// The text between <tag> and </tag> of the first such element after the marker.
std::string elementText(const std::string& xml, const std::string& marker, const std::string& tag)
{
    const auto at = xml.find(marker);
    if (at == std::string::npos)
        return {};
    const auto open = xml.find("<" + tag + ">", at);
    if (open == std::string::npos)
        return {};
    const auto start = open + tag.size() + 2;
    return xml.substr(start, xml.find("</" + tag + ">", start) - start);
}

class FrontPanel : public hostwindow::HostWindowTest
{
protected:
    // The transport stopped: the panel's Start is what makes the sound.
    static host::HostSettings stoppedHost()
    {
        host::HostSettings settings;
        settings.playing = false;
        return settings;
    }

    FrontPanel() : HostWindowTest(0x000000, stoppedHost()) {}

    void SetUp() override
    {
        xdotool = hostwindow::findProgram("xdotool");
        ASSERT_FALSE(xdotool.empty()) << "no xdotool: scripts/deps.sh installs it";
        HostWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        std::ifstream file(skinPath);
        std::stringstream text;
        text << file.rdbuf();
        skin = text.str();
        ASSERT_FALSE(skin.empty()) << skinPath;

        ASSERT_EQ(plugin.dispatch(vst::effEditOpen, 0, 0, reinterpret_cast<void*>(window)), 1);
        ASSERT_TRUE(waitFor([this] { return editorHasPainted(); })) << "the editor did not paint";
    }

    void TearDown() override
    {
        if (plugin.isOpen())
            plugin.dispatch(vst::effEditClose);
        HostWindowTest::TearDown();
    }

    bool editorHasPainted()
    {
        XSync(display, False);
        XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height),
                                  AllPlanes, ZPixmap);
        if (image == nullptr)
            return false;
        int coloured = 0, total = 0;
        for (int y = 2; y < height; y += 37)
            for (int x = 2; x < width; x += 41, ++total)
                coloured += (XGetPixel(image, x, y) & 0xffffff) != hostColour ? 1 : 0;
        XDestroyImage(image);
        return total > 0 && coloured > total * 9 / 10;
    }

    // xdotool as a child process on our display; true when it ran cleanly.
    bool runXdotool(const std::vector<std::string>& arguments)
    {
        std::vector<std::string> all { "xdotool" };
        all.insert(all.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (auto& a : all)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t child = -1;
        if (::posix_spawn(&child, xdotool.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
            return false;
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR)
        {
        }
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    // Moves the pointer to the middle of the control and clicks it, with
    // the ctrl key held when asked.
    void click(const std::string& name, bool withCtrl = false)
    {
        const auto box = findControl(skin, name);
        ASSERT_TRUE(box.found) << name << " is not in the skin";
        std::vector<std::string> arguments { "mousemove", "--window", std::to_string(window),
                                             std::to_string(box.left + box.width / 2),
                                             std::to_string(box.top + box.height / 2) };
        if (withCtrl)
            arguments.insert(arguments.end(), { "keydown", "ctrl", "click", "1", "keyup", "ctrl" });
        else
            arguments.insert(arguments.end(), { "click", "1" });
        ASSERT_TRUE(runXdotool(arguments)) << "xdotool failed on " << name;
    }

    // Renders audio until the effect shows, or 20 seconds have passed (a
    // sanitized debug build renders slowly).
    bool waitFor(const std::function<bool()>& effect)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline)
        {
            for (int i = 0; i < 4; ++i)
                plugin.processBlock(blockSize);
            drainXEvents();
            if (effect())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    // The state as the host saves it: JUCE's binary XML, "VC2!", the text's
    // size, then the text.
    std::string stateXml()
    {
        const auto chunk = plugin.getChunk(false);
        if (chunk.size() < 8 || std::memcmp(chunk.data(), "VC2!", 4) != 0)
            return {};
        std::uint32_t size = 0;
        std::memcpy(&size, chunk.data() + 4, 4);
        if (size > chunk.size() - 8)
            return {};
        return std::string(chunk.data() + 8, size);
    }

    std::string modeState(const std::string& mode) { return attributeText(stateXml(), "<" + mode + " ", "state"); }

    int parameterIndex(const std::string& name)
    {
        for (int i = 0; i < plugin.getEffect()->numParams; ++i)
            if (plugin.getParameterName(i) == name)
                return i;
        ADD_FAILURE() << "no host parameter " << name;
        return 0;
    }

    bool parameterOn(const std::string& name) { return plugin.getParameter(parameterIndex(name)) >= 0.5f; }

    // The energy of the mix over two bars of the default pattern (each
    // pattern's two parts once): the sum of squares of a periodic sound over
    // whole periods, wherever they start. One bar is rendered first so that
    // what sounded before has faded.
    double twoBarsEnergy()
    {
        const int bar = static_cast<int>(plugin.getSettings().sampleRate * 2.0); // 4/4 at 120 BPM
        auto render = [this](int frames, bool measure) {
            double sum = 0.0;
            for (int done = 0; done < frames; done += blockSize)
            {
                const int n = std::min(blockSize, frames - done);
                plugin.processBlock(n);
                if (measure)
                    for (int c = 0; c < 2; ++c)
                        for (int i = 0; i < n; ++i)
                            sum += static_cast<double>(plugin.getOutput(c)[i]) * plugin.getOutput(c)[i];
            }
            return sum;
        };
        render(bar, false);
        return render(2 * bar, true);
    }

    bool silentForABar() { return twoBarsEnergy() == 0.0; }

    static constexpr int blockSize = 512;
    std::string xdotool;
    std::string skin;
};
} // namespace

// Start plays the default pattern; the write mode button, a step button and
// the internal sequencer's button change the state and the sound.
TEST_F(FrontPanel, StartStepsAndModeButtonsChangeWhatPlays)
{
    ASSERT_TRUE(silentForABar()) << "the stopped sequencer sounds";
    click("StartButton");
    ASSERT_TRUE(waitFor([this] { return twoBarsEnergy() > 0.0; })) << "Start did not start the sequencer";
    const double playing = twoBarsEnergy();

    click("PattWriteModeButton");
    ASSERT_TRUE(waitFor([this] { return modeState("PattWriteMode") == "on"; }));
    EXPECT_EQ(modeState("IntSeq"), "on");

    // The bass drum is the selected track. Clear empties it in the part
    // that plays; a step button then writes one hit into that part.
    // The bass drum's steps in the two parts of the first native pattern, the
    // one that plays, as "part 1|part 2".
    auto bassDrumParts = [this] {
        const auto xml = stateXml();
        const auto bank = xml.find("<PatternBank type=\"nativePattern\"");
        if (bank == std::string::npos)
            return std::string();
        const auto patterns = xml.substr(bank);
        return elementText(patterns, "<Part1 ", "BD") + "|" + elementText(patterns, "<Part2 ", "BD");
    };
    const auto before = bassDrumParts();
    ASSERT_EQ(before.size(), 33u) << before;
    const std::string empty(16, '.');
    click("PattClearButton");
    ASSERT_TRUE(waitFor([&] {
        const auto now = bassDrumParts();
        return now.size() == 33 && (now.substr(0, 16) == empty || now.substr(17) == empty);
    })) << "Clear cleared nothing: "
        << bassDrumParts();
    const bool firstPart = bassDrumParts().substr(0, 16) == empty;
    const double cleared = twoBarsEnergy();
    EXPECT_LT(cleared, playing * 0.98) << "the cleared bass drum is still heard";

    click("Step05Button");
    ASSERT_TRUE(waitFor([&] {
        const auto now = bassDrumParts();
        return now.size() == 33 && now[firstPart ? 4 : 21] != '.';
    })) << "the step button wrote nothing: "
        << bassDrumParts();
    EXPECT_GT(twoBarsEnergy(), cleared * 1.02) << "the new bass drum hit is not heard";

    click("IntSeqButton");
    ASSERT_TRUE(waitFor([this] { return modeState("IntSeq") == "off"; }));
    EXPECT_TRUE(waitFor([this] { return silentForABar(); })) << "the sequencer plays on after its button";
    click("IntSeqButton");
    ASSERT_TRUE(waitFor([this] { return modeState("IntSeq") == "on"; }));
}

// A click on a mute button mutes its instrument; a ctrl-click fires the
// button's second event, "Inverse Bass Drum Mute", which here leaves the bass
// drum alone playing; one more click mutes it too, and the panel is silent.
TEST_F(FrontPanel, MuteClicksAndTheirCtrlClicks)
{
    click("StartButton");
    ASSERT_TRUE(waitFor([this] { return twoBarsEnergy() > 0.0; })) << "Start did not start the sequencer";
    const double all = twoBarsEnergy();

    click("BassDrumMuteButton");
    ASSERT_TRUE(waitFor([this] { return parameterOn("Bass Drum Mute"); }));
    EXPECT_FALSE(parameterOn("Snare Drum Mute"));
    // The panel's change is the user's own: the host hears it as automation.
    const int bassDrumMute = parameterIndex("Bass Drum Mute");
    EXPECT_TRUE(waitFor([this, bassDrumMute] {
        const auto automated = plugin.getCounts().lastAutomatedValue;
        return automated.count(bassDrumMute) == 1 && automated.at(bassDrumMute) == 1.0f;
    }));
    const double withoutBassDrum = twoBarsEnergy();
    EXPECT_LT(withoutBassDrum, all * 0.98);
    EXPECT_GT(withoutBassDrum, 0.0);

    click("BassDrumMuteButton", true);
    ASSERT_TRUE(waitFor([this] { return !parameterOn("Bass Drum Mute"); })) << "the ctrl-click did nothing";
    for (const char* other : { "Snare Drum Mute", "Closed Hi Hat Mute", "Hand Clap Mute" })
        EXPECT_TRUE(parameterOn(other)) << other << ": not the inverse mute";
    const double bassDrumAlone = twoBarsEnergy();
    EXPECT_GT(bassDrumAlone, 0.0);
    EXPECT_LT(bassDrumAlone, all * 0.98);

    click("BassDrumMuteButton");
    ASSERT_TRUE(waitFor([this] { return parameterOn("Bass Drum Mute"); }));
    EXPECT_TRUE(waitFor([this] { return silentForABar(); })) << "every instrument is muted, yet the panel sounds";
}

// The pattern name is edited in place only in an edit mode: typed while the
// sequencer merely plays patterns it changes nothing; in write mode the
// typed name is stored in the pattern.
TEST_F(FrontPanel, ThePatternNameTypedInPlaceIsStored)
{
    const std::string native = "type=\"nativePattern\"";
    auto firstNativeName = [this] {
        const auto xml = stateXml();
        const auto bank = xml.find("<PatternBank type=\"nativePattern\"");
        return bank == std::string::npos ? std::string() : attributeText(xml.substr(bank), "<Pattern ", "name");
    };
    const auto original = firstNativeName();
    ASSERT_FALSE(original.empty());

    auto typeName = [this](const std::string& name) {
        click("PatternNameDisplay");
        ASSERT_TRUE(
            runXdotool({ "key",       "--delay",   "10",        "End",       "BackSpace", "BackSpace", "BackSpace",
                         "BackSpace", "BackSpace", "BackSpace", "BackSpace", "BackSpace", "BackSpace", "BackSpace",
                         "BackSpace", "BackSpace", "BackSpace", "BackSpace", "BackSpace", "BackSpace" }));
        ASSERT_TRUE(runXdotool({ "type", "--delay", "10", name }));
        ASSERT_TRUE(runXdotool({ "key", "Return" }));
    };

    typeName("Nope");
    // The window's events come in order: once the write mode shows, the keys
    // typed before it have been handled.
    click("PattWriteModeButton");
    const bool writing = waitFor([this] { return modeState("PattWriteMode") == "on"; });
    if (!writing)
        writeSnapshot("front-panel-write-mode-failed");
    ASSERT_TRUE(writing);
    EXPECT_EQ(firstNativeName(), original) << "renamed outside an edit mode";

    typeName("Groove 7");
    EXPECT_TRUE(waitFor([&] { return firstNativeName() == "Groove 7"; }))
        << "the typed name was not stored: " << firstNativeName();
}

// A ctrl-click on the pattern Prev or Next button opens its file menu (the
// internal sequencer is on by default) at the button's top, reaching out to
// its left; a plain click only steps the pattern. The menu is seen in the
// window's pixels, in a strip left of the button that the open menu covers.
TEST_F(FrontPanel, CtrlClicksOnThePatternButtonsOpenTheirFileMenus)
{
    for (const std::string name : { "PattPrevButton", "PattNextButton" })
    {
        SCOPED_TRACE(name);
        const auto box = findControl(skin, name);
        ASSERT_TRUE(box.found);
        ASSERT_GE(box.left, 30);
        auto strip = [&] {
            const auto pixels = grabWindow();
            std::vector<std::uint32_t> part;
            if (pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
                return part;
            for (int y = box.top + 2; y < std::min(height, box.top + 36); ++y)
                for (int x = box.left - 28; x < box.left - 2; ++x)
                    part.push_back(pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width)
                                          + static_cast<std::size_t>(x)]);
            return part;
        };
        auto changedShare = [&](const std::vector<std::uint32_t>& before) {
            const auto now = strip();
            if (now.size() != before.size() || now.empty())
                return 0.0;
            std::size_t changed = 0;
            for (std::size_t i = 0; i < now.size(); ++i)
                changed += now[i] != before[i] ? 1 : 0;
            return static_cast<double>(changed) / static_cast<double>(now.size());
        };
        auto settle = [this] {
            const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
            waitFor([until] { return std::chrono::steady_clock::now() >= until; });
        };
        const auto closed = strip();
        ASSERT_FALSE(closed.empty());

        click(name);
        settle();
        EXPECT_LT(changedShare(closed), 0.02) << "a plain click opened something";

        click(name, true);
        const bool opened = waitFor([&] { return changedShare(closed) > 0.5; });
        writeSnapshot("front-panel-menu-" + name);
        ASSERT_TRUE(opened) << "the ctrl-click opened no menu";

        // A click beside the menu, on the pattern number (which takes no
        // clicks itself), closes it.
        click("PatternNumberDisplay");
        EXPECT_TRUE(waitFor([&] { return changedShare(closed) < 0.02; })) << "the menu stayed open";
    }
}
