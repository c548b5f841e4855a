#pragma once

// A private X server for tests that need real windows: an Xvfb on a display
// number it picks itself (-displayfd), which goes with the test process.

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace xvfb
{
// The program's full path when it is on PATH, else empty.
inline std::string findProgram(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::string paths = path != nullptr ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= paths.size())
    {
        const auto colon = std::min(paths.find(':', start), paths.size());
        const auto candidate = paths.substr(start, colon - start) + "/" + name;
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
    // screen is Xvfb's "WIDTHxHEIGHTxDEPTH"; without a cursor the pictures
    // taken show none.
    bool start(const std::string& program, const std::string& screen = "1280x1024x24", bool cursor = false)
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
            if (cursor)
                ::execl(program.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten",
                        "tcp", static_cast<char*>(nullptr));
            else
                ::execl(program.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten",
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
} // namespace xvfb
