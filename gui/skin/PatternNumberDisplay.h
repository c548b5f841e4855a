#pragma once

#include "gui/skin/GFXAnimation.h"

// The skin's `PatternNumberDisplay`: four seven-segment digits that show the
// pattern number as a note name (mode 0), as a two-digit number (mode 1) or
// as a bank digit and a two-digit slot (mode 2), the number kept inside the
// mode's range. The owning editor switches the mode by writing displayMode
// and then calling clampToModeRange and updateDigits.
class PatternNumberDisplay : public GUIController, public juce::Component
{
public:
    enum
    {
        notePattern = 0,
        numericPattern = 1,
        bankAndSlotPattern = 2
    };

    // One digit: an animation whose frame the display assigns.
    class PatternNumberDisplayDigit : public GFXAnimation
    {
    public:
        PatternNumberDisplayDigit(int framesNum, int x, const juce::Image& strip, int defaultWidth, int defaultHeight);

        // Stores the frame, repainting when it changed.
        void setValue(int newValue);
        int getValue() const noexcept { return value; }

        void paint(juce::Graphics& g) override;

    protected:
        // The fallback look without a strip: a grey box with the text.
        void paintFallback(juce::Graphics& g, const juce::String& text);
        virtual juce::String getFallbackText() const = 0;

        int value = 0;
    };

    class PatternNumberDisplayFirstDigit : public PatternNumberDisplayDigit
    {
    public:
        using PatternNumberDisplayDigit::PatternNumberDisplayDigit;
        juce::String getFallbackText() const override;
    };

    class PatternNumberDisplaySecondDigit : public PatternNumberDisplayDigit
    {
    public:
        using PatternNumberDisplayDigit::PatternNumberDisplayDigit;
        juce::String getFallbackText() const override;
    };

    class PatternNumberDisplayThirdDigit : public PatternNumberDisplayDigit
    {
    public:
        using PatternNumberDisplayDigit::PatternNumberDisplayDigit;
        juce::String getFallbackText() const override;
    };

    class PatternNumberDisplayFourthDigit : public PatternNumberDisplayDigit
    {
    public:
        using PatternNumberDisplayDigit::PatternNumberDisplayDigit;
        juce::String getFallbackText() const override;
    };

    explicit PatternNumberDisplay(const juce::String& name);
    ~PatternNumberDisplay() override;

    void updateFromParameter(Parameter* parameter) override;
    void loadFromXml(const juce::XmlElement& element, ParameterManager& parameters, NameIdMap& events,
                     BasePluginEditor* editor) override;
    void enablementChanged() override;

    void setPatternNumber(int n);
    int getPatternNumber() const noexcept { return patternNumber; }
    int clampToModeRange();
    void updateDigits();

    int getNumDigits() const noexcept { return digits.size(); }
    PatternNumberDisplayDigit* getDigit(int index) const noexcept { return digits[index]; }

    int notePatternMin = 0;
    int notePatternMax = 127;
    int numericPatternMin = 1;
    int numericPatternMax = 16;
    int bankAndSlotPatternMin = 1;
    int bankAndSlotPatternMax = 96;
    int slotMax = 12;
    int displayMode = notePattern;

private:
    juce::OwnedArray<PatternNumberDisplayDigit> digits;
    int patternNumber = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PatternNumberDisplay)
};
