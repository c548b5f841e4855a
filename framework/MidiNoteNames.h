#pragma once

#include <juce_core/juce_core.h>

// Three-character MIDI note names: letter, "-" for a natural or "#" for a
// sharp, octave "0" to "9" or "X"; note 0 is C-0, 60 is C-5, 127 is G-X.

// Empty when note is outside 0..127.
juce::String noteNumberToName(int note);

// 0..127, or -1 when the text is no note name.
int noteNameToNumber(const juce::String& name);

// For negative notes, the pitch class is negative and these give the empty
// letter, false and 0.
juce::String noteLetter(int note);
juce::String noteOctaveText(int note);
bool isNaturalNote(int note);
int noteToWhiteKeyIndex(int note);
