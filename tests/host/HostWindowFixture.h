#pragma once

// What the real-window tests share: an Xvfb of the test's own on a display
// number it picks itself, an X error handler as real hosts install one, and a
// fixture that loads the built plug-in into our own host and maps a host
// window of the editor's size into which the editor opens.

#include "tools/host/Host.h"
#include "tools/host/HostWindow.h"
#include "tools/host/PngFile.h"
#include "tests/common/Xvfb.h"

#include <gtest/gtest.h>

// After gtest, whose names Xlib's macros (None, Bool) would rewrite.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstdint>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace hostwindow
{
inline int xErrors = 0;

// Without a window manager some atoms do not exist; Xlib's own handler would
// end the process, as it would in a host without one of its own.
inline int countXError(Display*, XErrorEvent*)
{
    ++xErrors;
    return 0;
}

using xvfb::findProgram;
using xvfb::Xvfb;

// The built plug-in in our own host, open and resumed, and a mapped host
// window of its editor's size on a private Xvfb. Skips without Xvfb.
class HostWindowTest : public ::testing::Test
{
protected:
    explicit HostWindowTest(unsigned long windowColour = 0x000000, host::HostSettings settings = {})
        : plugin(settings), hostColour(windowColour)
    {
    }

    void SetUp() override
    {
        const auto program = findProgram("Xvfb");
        // A real-window test fails without its server: scripts/deps.sh installs it.
        ASSERT_FALSE(program.empty()) << "no Xvfb";
        ASSERT_TRUE(server.start(program));
        ::setenv("DISPLAY", server.display.c_str(), 1);
        XInitThreads();
        XSetErrorHandler(&countXError);
        display = XOpenDisplay(server.display.c_str());
        ASSERT_NE(display, nullptr);

        ASSERT_EQ(plugin.load(pluginPath), host::PluginHost::LoadResult::ok) << plugin.getError();
        plugin.open();
        plugin.resume();
        vst::ERect* rect = nullptr;
        ASSERT_EQ(plugin.dispatch(vst::effEditGetRect, 0, 0, &rect), 1);
        ASSERT_NE(rect, nullptr);
        width = rect->right - rect->left;
        height = rect->bottom - rect->top;
        ASSERT_GT(width, 0);
        ASSERT_GT(height, 0);

        window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, static_cast<unsigned>(width),
                                     static_cast<unsigned>(height), 0, 0, hostColour);
        XSelectInput(display, window, StructureNotifyMask);
        XMapWindow(display, window);
        for (XEvent e {}; e.type != MapNotify;)
            XNextEvent(display, &e);
    }

    void TearDown() override
    {
        plugin.unload();
        if (display != nullptr)
        {
            if (window != 0)
                XDestroyWindow(display, window);
            XCloseDisplay(display);
        }
    }

    // Reads what the host's own connection has been sent, as a host's event loop would.
    void drainXEvents()
    {
        while (XPending(display) > 0)
        {
            XEvent e;
            XNextEvent(display, &e);
        }
    }

    // The host window's pixels as 0xRRGGBB, row by row.
    std::vector<std::uint32_t> grabWindow() { return host::grabWindowPixels(display, window, width, height); }

    // What the window shows, as a PNG in the test's working folder (the
    // build tree), for review and for finding out why a check failed.
    void writeSnapshot(const std::string& name)
    {
        std::string problem;
        const auto path = name + ".png";
        if (!host::writePng(path, width, height, grabWindow(), problem))
            ADD_FAILURE() << problem;
    }

    const std::string pluginPath = TALVOREN_PLUGIN_PATH;
    host::PluginHost plugin;
    const unsigned long hostColour; // 0xRRGGBB
    Xvfb server;
    Display* display = nullptr;
    Window window = 0;
    int width = 0, height = 0;
};
} // namespace hostwindow
