#pragma once

#include "gui/skin/GUIController.h"

// One digit of a numeric display: a strip of 11 frames (blank, then 0 to 9).
class NumericDisplayDigit : public juce::Component
{
public:
    NumericDisplayDigit(const juce::Image& strip, bool integerDigit);
    ~NumericDisplayDigit() override;

    void paint(juce::Graphics& g) override;
    // Stores the digit and its blank state, repainting when either changed.
    void setDigit(int newDigit, bool newBlank);
    int getDigit() const noexcept { return digit; }
    bool isBlank() const noexcept { return blank; }
    bool isIntegerDigit() const noexcept { return integerDigit; }

    static constexpr int framesNum = 11;

private:
    juce::Image strip;
    int digit = 0;
    bool blank = false;
    bool integerDigit = false;
};

// The minus sign in front of the digits: a strip of 2 frames (none, minus).
class NumericDisplaySign : public juce::Component
{
public:
    explicit NumericDisplaySign(const juce::Image& strip);
    ~NumericDisplaySign() override;

    void paint(juce::Graphics& g) override;
    void setNegative(bool shouldBeNegative);
    bool isNegative() const noexcept { return negative; }

private:
    juce::Image strip;
    bool negative = false;
};

// The skin's `NumericDisplay`: its parameter's value as a fixed-point
// decimal number in film-strip digits, with blank leading zeros, changed by
// dragging vertically: the digit under the mouse at mouse-down sets the
// step, and each step needs fewer pixels the further right the digit is.
class NumericDisplay : public GUIController, public juce::Component
{
public:
    explicit NumericDisplay(const juce::String& name);
    ~NumericDisplay() override;

    void updateFromParameter(Parameter* parameter) override;
    void loadFromXml(const juce::XmlElement& element, ParameterManager& parameters, NameIdMap& events,
                     BasePluginEditor* editor) override;

    // Clamps the value into the range and shows it; with notify, a changed
    // value is written to the parameter and told to the listeners.
    void setValue(double newValue, bool notify);
    double getValue() const noexcept { return value; }

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void enablementChanged() override;
    void paint(juce::Graphics& g) override;

    int getNumDigits() const noexcept { return digits.size(); }
    NumericDisplayDigit* getDigit(int index) const noexcept { return digits[index]; }
    NumericDisplaySign* getSign() const noexcept { return sign.get(); }
    double getDragStep() const noexcept { return dragStep; }
    int getDragPixelsPerStep() const noexcept { return dragPixelsPerStep; }
    bool isDragging() const noexcept { return dragging; }

    // The owner switches mouse editing at any time; it takes effect at the
    // next mouse event.
    bool mouseEditable = true;

private:
    void updateDigits();

    std::unique_ptr<NumericDisplaySign> sign;
    juce::Image signImage;
    juce::OwnedArray<NumericDisplayDigit> digits;
    int digitsNum = 1;
    double firstDigitOrder = 1.0;
    double displayScale = 1.0;
    double topDigitWeight = 1.0;
    int fixedDigits = 1;
    double minValue = 0.0;
    double maxValue = 0.0;
    double value = 0.0;
    double dragStartValue = 0.0;
    double dragStep = 0.0;
    int dragPixelsPerStep = 25;
    bool dragging = false;
    // A gesture was begun at mouse-down and is still open.
    bool gestureOpen = false;
    int digitWidth = 0;
    int digitHeight = 0;
    bool continuous = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(NumericDisplay)
};
