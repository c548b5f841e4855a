#pragma once

// The host's own X11 window for a plug-in's editor: a plain top-level window
// on the display that DISPLAY names, with an X error handler installed as
// real hosts install one (without a window manager some atoms an editor asks
// for do not exist, and Xlib's default handler would end the process).
// Xlib stays out of this header: its macros rewrite common names.

#include <cstdint>
#include <string>
#include <vector>

namespace host
{
// The pixels of a window of that size on that connection (a Display*),
// 0xRRGGBB row by row; empty when they cannot be read.
std::vector<std::uint32_t> grabWindowPixels(void* display, unsigned long window, int width, int height);

class HostWindow
{
public:
    HostWindow() = default;
    ~HostWindow();
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    // Connects, creates the window in the given colour (0xRRGGBB), maps it
    // and waits until it is shown.
    bool open(int width, int height, std::uint32_t colour, std::string& problem);
    void close();

    // The window as effEditOpen takes it.
    void* getParentHandle() const;
    // Reads the host connection's pending events, as a host's loop would.
    void processEvents();
    // The window's pixels, 0xRRGGBB row by row; empty when it cannot be read.
    std::vector<std::uint32_t> grab();
    // How much of the window (sampled) shows something else than its own colour.
    double coveredShare();

    int getWidth() const { return width; }
    int getHeight() const { return height; }

private:
    void* display = nullptr; // Display*
    unsigned long window = 0;
    int width = 0, height = 0;
    std::uint32_t colour = 0;
};
} // namespace host
