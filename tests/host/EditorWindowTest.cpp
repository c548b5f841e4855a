// The plug-in's editor in a host's X11 window on a private Xvfb server: it
// paints whether or not the host sends effEditIdle, and closes and opens
// again. The picture is taken with XGetImage and its pixels are looked at.

#include "tools/host/Host.h"

#include <gtest/gtest.h>

// After gtest, whose names Xlib's macros (None, Bool) would rewrite.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
const std::string pluginPath = TALVOREN_PLUGIN_PATH;
// The plain editor's fallback fill, 0xRRGGBB, behind its generic controls.
constexpr unsigned long hostColour = 0xff00ff;

int xErrors = 0;
// Without a window manager some atoms do not exist; Xlib's own handler would
// end the process, as it would in a host without one of its own.
int countXError(Display*, XErrorEvent*)
{
    ++xErrors;
    return 0;
}

std::string findXvfb()
{
    const char* path = std::getenv("PATH");
    std::string paths = path != nullptr ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= paths.size())
    {
        const auto colon = std::min(paths.find(':', start), paths.size());
        const auto candidate = paths.substr(start, colon - start) + "/Xvfb";
        if (::access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = colon + 1;
    }
    return {};
}

// An Xvfb of our own on a display number it picks itself (-displayfd).
class Xvfb
{
public:
    bool start(const std::string& program)
    {
        int fds[2];
        if (::pipe(fds) != 0)
            return false;
        pid = ::fork();
        if (pid == 0)
        {
            // The server goes with the test process, and holds none of its
            // descriptors (a death test waits for its pipe to close).
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            for (int fd = 3; fd < 1024; ++fd)
                if (fd != fds[1])
                    ::close(fd);
            const std::string fd = std::to_string(fds[1]);
            const int devNull = ::open("/dev/null", O_WRONLY);
            ::dup2(devNull, 2);
            ::execl(program.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten",
                    "tcp", "-nocursor", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        std::string number;
        pollfd p { fds[0], POLLIN, 0 };
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline && ::poll(&p, 1, 100) >= 0)
        {
            char c = 0;
            if ((p.revents & POLLIN) == 0)
                continue;
            if (::read(fds[0], &c, 1) != 1 || c == '\n')
                break;
            number += c;
        }
        ::close(fds[0]);
        if (number.empty())
            return false;
        display = ":" + number;
        return true;
    }

    ~Xvfb()
    {
        if (pid > 0)
        {
            ::kill(pid, SIGTERM);
            ::waitpid(pid, nullptr, 0);
        }
    }

    std::string display;

private:
    pid_t pid = -1;
};

class EditorWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const auto program = findXvfb();
        if (program.empty())
            GTEST_SKIP() << "no Xvfb";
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
            while (XPending(display) > 0)
            {
                XEvent e;
                XNextEvent(display, &e);
            }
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

    Xvfb server;
    Display* display = nullptr;
    Window window = 0;
    int width = 0, height = 0;
    host::PluginHost plugin;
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
