#pragma once

// What the real-window tests share: the private server's state, xdotool
// commands, and pictures of the real screen. The program's main (in
// PresetBrowserX11Test.cpp) starts the server before JUCE opens its display.
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <string>

// After gtest and JUCE, whose names Xlib's macros (None, Bool) would rewrite.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <dlfcn.h>

namespace x11test
{
inline bool haveServer = false;
inline std::string xdotool;

// Without a window manager some atoms JUCE asks for are missing, and Xlib's
// default handler would end the process; hosts install handlers of their own.
inline int ignoreXError(void*, void*)
{
    return 0;
}

inline void installQuietXErrorHandler()
{
    if (auto* x11 = dlopen("libX11.so.6", RTLD_NOW))
    {
        using Handler = int (*)(void*, void*);
        if (auto setHandler = reinterpret_cast<Handler (*)(Handler)>(dlsym(x11, "XSetErrorHandler")))
            setHandler(&ignoreXError);
    }
}

// One xdotool command; JUCE handles the events when the test pumps.
inline void xdo(const juce::String& arguments)
{
    const auto command = juce::String(xdotool) + " " + arguments;
    EXPECT_EQ(std::system(command.toRawUTF8()), 0) << command;
}

inline void moveTo(juce::Point<int> p, int settleMs = 30)
{
    xdo("mousemove " + juce::String(p.x) + " " + juce::String(p.y));
    testsupport::pumpMessagesFor(settleMs);
}

// Moves in small steps, as a hand does, so that the library sees a drag.
inline void glideTo(juce::Point<int> from, juce::Point<int> to, int steps = 8)
{
    for (int i = 1; i <= steps; ++i)
        moveTo(from + (to - from) * i / steps, 20);
}

inline void clickAt(juce::Point<int> p, const juce::String& modifiers = {}, int settleMs = 250)
{
    moveTo(p, 80);
    if (modifiers.isNotEmpty())
        xdo("keydown " + modifiers + " click 1 keyup " + modifiers);
    else
        xdo("click 1");
    testsupport::pumpMessagesFor(settleMs);
}

inline void clickOn(juce::Component& c, int settleMs = 250)
{
    clickAt(c.getScreenBounds().getCentre(), {}, settleMs);
}

// Keys as typed, to whatever window has the server's focus.
inline void typeKeys(const juce::String& text, int settleMs = 200)
{
    xdo("type --delay 30 '" + text + "'");
    testsupport::pumpMessagesFor(settleMs);
}

inline void pressKey(const juce::String& key, int settleMs = 200)
{
    xdo("key " + key);
    testsupport::pumpMessagesFor(settleMs);
}

// What the server shows in the area (screen coordinates), as a PNG in the
// build tree for review: the real screen, with the windows floating on the
// desktop, which a component snapshot would not show.
inline void writeScreenSnapshot(const juce::String& name, juce::Rectangle<int> area)
{
    auto* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return;
    area = area.getIntersection({ 0, 0, DisplayWidth(display, 0), DisplayHeight(display, 0) });
    auto* x = area.isEmpty() ? nullptr
                             : XGetImage(display, DefaultRootWindow(display), area.getX(), area.getY(),
                                         (unsigned) area.getWidth(), (unsigned) area.getHeight(), AllPlanes, ZPixmap);
    if (x != nullptr)
    {
        juce::Image image(juce::Image::RGB, area.getWidth(), area.getHeight(), false);
        for (int py = 0; py < area.getHeight(); ++py)
            for (int px = 0; px < area.getWidth(); ++px)
                image.setPixelAt(px, py, juce::Colour((juce::uint32)(XGetPixel(x, px, py) | 0xff000000u)));
        XDestroyImage(x);
        const auto folder = juce::File(TV_GUI_SNAPSHOTS);
        folder.createDirectory();
        const auto file = folder.getChildFile(name + ".png");
        file.deleteFile();
        juce::FileOutputStream out(file);
        if (out.openedOk())
            juce::PNGImageFormat().writeImageToStream(image, out);
    }
    XCloseDisplay(display);
}

// A fixture's SetUp fails (ASSERT_TRUE(haveServer) << noServer) without the
// server: CI installs it (scripts/deps.sh), so a missing one is a broken
// machine, never a reason to skip.
inline constexpr const char* noServer = "no Xvfb or xdotool: scripts/deps.sh installs them";
} // namespace x11test
