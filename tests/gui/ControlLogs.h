#pragma once

#include "framework/Parameter.h"
#include "gui/skin/GUIController.h"

#include <functional>
#include <vector>

namespace guitest
{
using Log = std::vector<juce::String>;

// The processor's side of a parameter: its synchronous listener, logging
// each value as the test writes it.
struct SyncLog : Parameter::Listener
{
    using Format = std::function<juce::String(Parameter*)>;
    SyncLog(Log& log, Format format) : log(log), format(std::move(format)) {}
    void parameterChanged(Parameter* p) override { log.push_back("sync " + format(p)); }
    void parameterChangeGestureBegin(Parameter*) override { log.push_back("sync begin"); }
    void parameterChangeGestureEnd(Parameter*) override { log.push_back("sync end"); }
    Log& log;
    Format format;
};

// The editor's side of a control.
struct ControlLog : GUIController::Listener
{
    explicit ControlLog(Log& log) : log(log) {}
    void controllerChangeGestureBegin(GUIController*) override { log.push_back("control begin"); }
    void controllerChangeGestureEnd(GUIController*) override { log.push_back("control end"); }
    void controllerValueChanged(GUIController*) override { log.push_back("control value"); }
    void controllerEventTriggered(GUIController*, int id) override { log.push_back("event " + juce::String(id)); }
    Log& log;
};
} // namespace guitest
