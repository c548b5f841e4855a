/*
 * Opens a top-level X11 window on a connection of its own, drains that connection's events and
 * reads the window's pixels back. A successful open sets the display, window, size and colour that
 * the other methods work from. A null display marks the closed state, in which event processing
 * does nothing and a grab comes back empty.
 */
#include "tools/host/HostWindow.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace host
{
namespace
{
// Xlib ignores the result; because the handler returns, a failed XGetImage can come back as null
// and end in an empty grab.
int ignoreXError(Display*, XErrorEvent*)
{
    return 0;
}

Display* asDisplay(void* d)
{
    return static_cast<Display*>(d);
}
} // namespace

HostWindow::~HostWindow()
{
    close();
}

bool HostWindow::open(int w, int h, std::uint32_t c, std::string& problem)
{
    // Runs before the size check, so a refused open also leaves an earlier window closed.
    close();
    if (w <= 0 || h <= 0)
    {
        problem = "the editor has no size";
        return false;
    }
    XInitThreads();
    auto* d = XOpenDisplay(nullptr);
    if (d == nullptr)
    {
        problem = "cannot open the X display (DISPLAY is not set or the server is not reachable)";
        return false;
    }
    // The handler is process-wide, so it also covers connections opened by others.
    XSetErrorHandler(&ignoreXError);
    display = d;
    width = w;
    height = h;
    // Dropping the top byte matches the masking in grabWindowPixels: 0xff202020 is kept as
    // 0x202020 and compares equal.
    colour = c & 0xffffff;
    window = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, static_cast<unsigned>(w), static_cast<unsigned>(h), 0,
                                 0, colour);
    XStoreName(d, window, "Talvoren host");
    // Must precede mapping, or MapNotify would not be delivered and the loop below would wait
    // forever.
    XSelectInput(d, window, StructureNotifyMask);
    XMapWindow(d, window);
    for (XEvent e {}; e.type != MapNotify;)
        XNextEvent(d, &e);
    return true;
}

void HostWindow::close()
{
    if (display == nullptr)
        return;
    if (window != 0)
        XDestroyWindow(asDisplay(display), window);
    XCloseDisplay(asDisplay(display));
    display = nullptr;
    window = 0;
}

void* HostWindow::getParentHandle() const
{
    return reinterpret_cast<void*>(window);
}

void HostWindow::processEvents()
{
    if (display == nullptr)
        return;
    auto* d = asDisplay(display);
    // XNextEvent blocks on an empty queue, hence the check each round.
    while (XPending(d) > 0)
    {
        XEvent e;
        XNextEvent(d, &e);
    }
}

std::vector<std::uint32_t> HostWindow::grab()
{
    if (display == nullptr)
        return {};
    return grabWindowPixels(display, window, width, height);
}

std::vector<std::uint32_t> grabWindowPixels(void* display, unsigned long window, int width, int height)
{
    std::vector<std::uint32_t> pixels;
    auto* d = asDisplay(display);
    XSync(d, False);
    XImage* image =
        XGetImage(d, window, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (image == nullptr)
        return pixels;
    pixels.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels.push_back(static_cast<std::uint32_t>(XGetPixel(image, x, y) & 0xffffff));
    XDestroyImage(image);
    return pixels;
}

double HostWindow::coveredShare()
{
    const auto pixels = grab();
    if (pixels.empty())
        return 0.0;
    int covered = 0, total = 0;
    // Samples every 19th column and 17th row from 2: a 100x50 window gives 6 x 3 = 18 points, and
    // 9 differing ones return 0.5.
    for (int y = 2; y < height; y += 17)
        for (int x = 2; x < width; x += 19, ++total)
            covered +=
                pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)]
                        != colour
                    ? 1
                    : 0;
    return total > 0 ? static_cast<double>(covered) / total : 0.0;
}
} // namespace host
