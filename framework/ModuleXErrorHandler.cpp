#include "framework/ModuleXErrorHandler.h"

#include "framework/ModuleMessageThread.h"

#include <atomic>

#include <X11/Xlib.h>
#include <dlfcn.h>

namespace
{
using SetErrorHandler = XErrorHandler (*)(XErrorHandler);

// JUCE loads the X library at run time, and so do we: the module links none.
void* library = nullptr;
SetErrorHandler setErrorHandler = nullptr;
std::atomic<XErrorHandler> previousHandler { nullptr };

int handleError(Display* display, XErrorEvent* event)
{
    if (ModuleMessageThread::isThisTheMessageThread())
        return 0;
    const auto previous = previousHandler.load();
    return previous != nullptr ? previous(display, event) : 0;
}
} // namespace

bool ModuleXErrorHandler::install()
{
    if (setErrorHandler != nullptr)
        return true;
    library = ::dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
    if (library == nullptr)
        return false;
    setErrorHandler = reinterpret_cast<SetErrorHandler>(::dlsym(library, "XSetErrorHandler"));
    if (setErrorHandler == nullptr)
    {
        ::dlclose(library);
        library = nullptr;
        return false;
    }
    previousHandler = setErrorHandler(&handleError);
    return true;
}

void ModuleXErrorHandler::remove()
{
    if (setErrorHandler == nullptr)
        return;
    // Xlib only tells which handler was set by setting another one.
    const auto current = setErrorHandler(previousHandler.load());
    if (current != &handleError)
    {
        // Somebody set theirs over ours, perhaps chaining to ours: theirs stays,
        // and so does this library, whose handler may still be called.
        setErrorHandler(current);
        return;
    }
    previousHandler = nullptr;
    setErrorHandler = nullptr;
    ::dlclose(library);
    library = nullptr;
}
