/*
 * Checks the conversion between note numbers and three-character names in both directions, then
 * the helpers for letter, octave and white key. The octave is the number divided by 12, with X
 * standing for ten: 127 is 10 * 12 + 7, so G-X.
 */
#include "framework/MidiNoteNames.h"

#include <gtest/gtest.h>

TEST(MidiNoteNames, NumbersToNames)
{
    const struct
    {
        int note;
        const char* name;
    } cases[] = { { 0, "C-0" },   { 1, "C#0" },  { 4, "E-0" },  { 5, "F-0" },   { 59, "B-4" },
                  { 60, "C-5" },  { 61, "C#5" }, { 70, "A#5" }, { 119, "B-9" }, { 120, "C-X" },
                  { 127, "G-X" }, { 128, "" },   { -1, "" },    { 1000, "" } };
    for (const auto& c : cases)
        EXPECT_EQ(noteNumberToName(c.note), c.name) << c.note;

    for (int note = 0; note < 128; ++note)
        EXPECT_EQ(noteNameToNumber(noteNumberToName(note)), note);
}

TEST(MidiNoteNames, NamesToNumbers)
{
    // A sharp on B or E is ignored, so B#3 is 3 * 12 + 11 = 47, like B-3. Names above the range
    // stop at 127: A-X would be 129.
    const struct
    {
        const char* name;
        int note;
    } cases[] = { { "C-5", 60 },  { "C#5", 61 },  { "B#3", 47 },  { "B-3", 47 }, { "E#0", 4 },  { "G-X", 127 },
                  { "A-X", 127 }, { "G#X", 127 }, { "F#2", 30 },  { "c-5", -1 }, { "C-x", -1 }, { "H-3", -1 },
                  { "C 5", -1 },  { "C-", -1 },   { "C-10", -1 }, { "Cb5", -1 }, { "", -1 } };
    for (const auto& c : cases)
        EXPECT_EQ(noteNameToNumber(c.name), c.note) << c.name;

    // three characters, not three bytes
    EXPECT_EQ(noteNameToNumber(juce::String::fromUTF8("C-\xc3\xa9")), -1);
    // The accented letter takes two bytes, so this is three characters in four bytes.
    EXPECT_EQ(noteNameToNumber(juce::String::fromUTF8("\xc3\xa9-5")), -1);
}

TEST(MidiNoteNames, PitchClassQuestions)
{
    const char* letters[] = { "C", "C", "D", "D", "E", "F", "F", "G", "G", "A", "A", "B" };
    const bool naturals[] = { true, false, true, false, true, true, false, true, false, true, false, true };
    const int whiteKeys[] = { 0, 0, 1, 1, 2, 3, 3, 4, 4, 5, 5, 6 };
    for (int pc = 0; pc < 12; ++pc)
    {
        // 36 is a multiple of 12, so pc is the pitch class.
        const int note = 36 + pc;
        EXPECT_EQ(noteLetter(note), letters[pc]);
        EXPECT_EQ(isNaturalNote(note), naturals[pc]);
        // A black key shares the index of the white key below it.
        EXPECT_EQ(noteToWhiteKeyIndex(note), whiteKeys[pc]);
    }

    EXPECT_EQ(noteLetter(-1), "");
    EXPECT_EQ(noteToWhiteKeyIndex(-1), 0);
    EXPECT_FALSE(isNaturalNote(-1));

    // The octaves fit division that truncates towards zero: -11 / 12 is 0, but -12 / 12 is -1 and
    // has no text.
    const struct
    {
        int note;
        const char* octave;
    } octaves[] = { { -5, "0" },  { -11, "0" }, { -12, "" },  { 0, "0" },
                    { 119, "9" }, { 120, "X" }, { 131, "X" }, { 132, "" } };
    for (const auto& o : octaves)
        EXPECT_EQ(noteOctaveText(o.note), o.octave) << o.note;
}
