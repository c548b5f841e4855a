#pragma once

// The state of one step: bit 0 on, bit 1 accent. On the accent track "on"
// always means on with accent. A state of 2 (accent without on) counts as off.
using StepState = int;

namespace stepstate
{
constexpr StepState off = 0;
constexpr StepState on = 1;
constexpr StepState accentBit = 2;
constexpr StepState onWithAccent = 3;
} // namespace stepstate

// The kind of a pattern.
using PatternType = int;

namespace patterntype
{
constexpr PatternType native = 0;  // an extended pattern, "nativePattern", file suffix "N"
constexpr PatternType host = 1;    // a simple pattern, "hostPattern", file suffix "H"
constexpr PatternType generic = 2; // a sequencer without host patterns: no type, no suffix
} // namespace patterntype
