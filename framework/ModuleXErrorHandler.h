#pragma once

// X errors raised on the module's message thread (JUCE's display connection)
// are ignored: without a window manager some atoms JUCE asks for do not exist,
// and Xlib's default handler, which a host may have left in place, would end
// the process. Errors of other threads go on to the handler found at install.
namespace ModuleXErrorHandler
{
// Message thread. Answers false when no X library could be loaded.
bool install();
// Message thread; puts the earlier handler back when ours is still the one set.
void remove();
} // namespace ModuleXErrorHandler
