/*
 * Converts between MIDI note numbers and three-character names and answers keyboard questions
 * about a note. A note splits into a pitch class, note % 12, which indexes three parallel tables,
 * and an octave, note / 12; noteNameToNumber puts the two together again.
 */
#include "framework/MidiNoteNames.h"

namespace
{
// A sharp shares the letter of the natural below it; the naturals table tells them apart.
const char* const letters[12] = { "C", "C", "D", "D", "E", "F", "F", "G", "G", "A", "A", "B" };
const bool naturals[12] = { true, false, true, false, true, true, false, true, false, true, false, true };
// A black key takes the index of the white key to its left: C and C# both give 0.
const int whiteKeyIndexes[12] = { 0, 0, 1, 1, 2, 3, 3, 4, 4, 5, 5, 6 };

int pitchClassOf(int note)
{
    // The remainder keeps the sign, so -1 gives -1; callers test for that before indexing.
    return note % 12;
}
} // namespace

juce::String noteLetter(int note)
{
    const int pitchClass = pitchClassOf(note);
    return pitchClass < 0 ? juce::String() : juce::String(letters[pitchClass]);
}

juce::String noteOctaveText(int note)
{
    const int octave = note / 12;
    if (octave >= 0 && octave <= 9)
        return juce::String::charToString(static_cast<juce::juce_wchar>('0' + octave));
    if (octave == 10)
        return "X";
    return {};
}

bool isNaturalNote(int note)
{
    const int pitchClass = pitchClassOf(note);
    return pitchClass >= 0 && naturals[pitchClass];
}

int noteToWhiteKeyIndex(int note)
{
    const int pitchClass = pitchClassOf(note);
    return pitchClass < 0 ? 0 : whiteKeyIndexes[pitchClass];
}

juce::String noteNumberToName(int note)
{
    if (note < 0 || note >= 128)
        return {};
    // For 61, pitch class 1 and octave 5 give "C#5".
    return noteLetter(note) + (isNaturalNote(note) ? "-" : "#") + noteOctaveText(note);
}

int noteNameToNumber(const juce::String& name)
{
    if (name.length() != 3)
        return -1;

    const auto letter = name[0];
    const auto accidental = name[1];
    const auto octaveChar = name[2];

    if (accidental != '-' && accidental != '#')
        return -1;
    const bool sharp = accidental == '#';

    int pitchClass = 0;
    switch (letter)
    {
        case 'C': pitchClass = sharp ? 1 : 0; break;
        case 'D': pitchClass = sharp ? 3 : 2; break;
        case 'E': pitchClass = 4; break;
        case 'F': pitchClass = sharp ? 6 : 5; break;
        case 'G': pitchClass = sharp ? 8 : 7; break;
        case 'A': pitchClass = sharp ? 10 : 9; break;
        case 'B': pitchClass = 11; break;
        default: return -1;
    }

    int octave = 0;
    if (octaveChar >= '0' && octaveChar <= '9')
        octave = static_cast<int>(octaveChar - '0');
    else if (octaveChar == 'X')
        octave = 10;
    else
        return -1;

    // G-X is 7 + 120 = 127; higher names are held there, as A-X would be 129.
    return juce::jmin(127, pitchClass + 12 * octave);
}
