// The plug-in's editor in a host's X11 window on a private Xvfb server: it
// paints whether or not the host sends effEditIdle, and closes and opens
// again. The picture is taken with XGetImage and its pixels are looked at.

#include "tests/host/HostWindowFixture.h"

#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <thread>

namespace
{
using hostwindow::xErrors;

// The host window's own fill, 0xRRGGBB, which an open editor covers.
constexpr unsigned long magenta = 0xff00ff;

class EditorWindow : public hostwindow::HostWindowTest
{
protected:
    EditorWindow() : HostWindowTest(magenta) {}

    // The share of sampled pixels of the host's window that show the colour.
    double share(unsigned long rgb)
    {
        XSync(display, False);
        XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height),
                                  AllPlanes, ZPixmap);
        if (image == nullptr)
            return 0.0;
        int matching = 0, total = 0;
        for (int y = 2; y < height; y += 37)
            for (int x = 2; x < width; x += 41, ++total)
                matching += (XGetPixel(image, x, y) & 0xffffff) == rgb ? 1 : 0;
        XDestroyImage(image);
        return total > 0 ? static_cast<double>(matching) / total : 0.0;
    }

    // Waits for the window to show mostly the colour, idling the editor or not.
    bool waitFor(unsigned long rgb, bool idle)
    {
        return waitUntil([this, rgb] { return share(rgb) > 0.95; }, idle);
    }

    // The editor covers the window: no host colour left, and a picture
    // rather than one flat fill (the panel, or the generic editor's fill
    // around its controls and status bar).
    bool waitForEditor(bool idle)
    {
        return waitUntil([this] { return share(hostColour) < 0.01 && share(mostCommonColour()) < 0.95; }, idle);
    }

    unsigned long mostCommonColour()
    {
        XSync(display, False);
        XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height),
                                  AllPlanes, ZPixmap);
        if (image == nullptr)
            return hostColour;
        std::map<unsigned long, int> counts;
        for (int y = 2; y < height; y += 37)
            for (int x = 2; x < width; x += 41)
                ++counts[XGetPixel(image, x, y) & 0xffffff];
        XDestroyImage(image);
        auto best = counts.begin();
        for (auto it = counts.begin(); it != counts.end(); ++it)
            if (it->second > best->second)
                best = it;
        return best == counts.end() ? hostColour : best->first;
    }

    bool waitUntil(const std::function<bool()>& shown, bool idle)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline)
        {
            if (idle)
                plugin.dispatch(vst::effEditIdle);
            drainXEvents();
            if (shown())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    void openPaintCloseAndOpenAgain(bool idle)
    {
        for (int round = 0; round < 2; ++round)
        {
            ASSERT_EQ(plugin.dispatch(vst::effEditOpen, 0, 0, reinterpret_cast<void*>(window)), 1);
            EXPECT_TRUE(waitForEditor(idle)) << "round " << round << ": the editor did not paint";
            plugin.dispatch(vst::effEditClose);
            XClearWindow(display, window);
            EXPECT_TRUE(waitFor(hostColour, idle)) << "round " << round << ": the editor stayed after closing";
        }
        // Sound goes on while the editor comes and goes.
        plugin.scheduleNote(plugin.getSamplePosition(), 10, 36, 100, 100);
        plugin.processBlock(512);
        EXPECT_EQ(plugin.getNumOutputs(), 24);
    }
};
} // namespace

TEST_F(EditorWindow, PaintsWithAHostThatIdlesTheEditor)
{
    openPaintCloseAndOpenAgain(true);
}

TEST_F(EditorWindow, PaintsWithAHostThatNeverIdlesTheEditor)
{
    openPaintCloseAndOpenAgain(false);
}

TEST_F(EditorWindow, ClosingThePluginWithItsEditorOpenIsClean)
{
    ASSERT_EQ(plugin.dispatch(vst::effEditOpen, 0, 0, reinterpret_cast<void*>(window)), 1);
    EXPECT_TRUE(waitForEditor(false));
    plugin.close();
    XClearWindow(display, window);
    EXPECT_TRUE(waitFor(hostColour, false));
}

// Xlib's own handler ends the process on the first X error, and a missing
// window manager raises some (BadAtom). In a child process, since that end
// would take the test program with it; a hang there ends it too.
TEST_F(EditorWindow, AHostWithoutAnXErrorHandlerSurvivesTheEditor)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::thread([] {
                std::this_thread::sleep_for(std::chrono::seconds(30));
                std::_Exit(3);
            }).detach();
            // As loaded by a host that never set a handler.
            plugin.unload();
            XSetErrorHandler(nullptr);
            ASSERT_EQ(plugin.load(pluginPath), host::PluginHost::LoadResult::ok) << plugin.getError();
            plugin.open();
            plugin.resume();
            openPaintCloseAndOpenAgain(false);
            plugin.unload();
            std::_Exit(::testing::Test::HasFailure() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

// The module's handler passes errors of the host's own connection on to the
// host's handler.
TEST_F(EditorWindow, TheHostsOwnXErrorsStillReachItsHandler)
{
    ASSERT_EQ(plugin.dispatch(vst::effEditOpen, 0, 0, reinterpret_cast<void*>(window)), 1);
    EXPECT_TRUE(waitForEditor(false));
    const int before = xErrors;
    XMapWindow(display, window + 0x100000); // no such window
    XSync(display, False);
    EXPECT_EQ(xErrors, before + 1);
    plugin.dispatch(vst::effEditClose);
}
