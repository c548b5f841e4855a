#pragma once

// The ids the framework itself gives its parameters and events (the built-in
// events are in BuiltInEvents.h). Each is declared here once.
namespace frameworkids
{
// The presets layer's parameters: the current preset's number and name.
constexpr int currentPresetNumberId = 110000;
constexpr int currentPresetNameId = 110001;

// The debug panel's knobs and buttons, with their parameters and events.
constexpr int numDebugControls = 12;
constexpr int firstDebugParameterId = 300000;
constexpr int firstDebugEventId = 10000;
} // namespace frameworkids
