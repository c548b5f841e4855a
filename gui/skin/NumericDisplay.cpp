/*
 * Shows a number as a row of child components, one per digit and an optional sign, and lets the
 * mouse change it. loadFromXml derives the scaling from the skin, builds the children and sets the
 * minimum value. From then on parameter updates and drags both go through setValue, which clamps
 * and then has updateDigits split the value among the children. Only a drag asks setValue to write
 * to the parameter. mouseDown fixes the start value, step and pixel distance that mouseDrag uses
 * until mouseUp.
 */
#include "gui/skin/NumericDisplay.h"

#include "framework/XmlHelpers.h"
#include "gui/skin/SkinResources.h"

#include <cmath>

namespace
{
// A digit's text without a strip: black on white (grey for fractions).
void drawDigitText(juce::Graphics& g, juce::Component& c, const juce::String& text)
{
    g.setColour(juce::Colours::black);
    g.setFont(juce::Font(static_cast<float>(c.getHeight())));
    g.drawFittedText(text, c.getLocalBounds(), juce::Justification::centred, 1, 0.7f);
}

juce::Image loadStrip(const juce::String& name)
{
    juce::Image image;
    skinresources::loadImage(name, image);
    return image;
}
} // namespace

//==============================================================================
NumericDisplayDigit::NumericDisplayDigit(const juce::Image& s, bool isInteger) : strip(s), integerDigit(isInteger)
{
    // Clicks fall through to the NumericDisplay, which needs the mouse position across all its
    // digits.
    setInterceptsMouseClicks(false, false);
}

NumericDisplayDigit::~NumericDisplayDigit()
{
    strip = {};
}

void NumericDisplayDigit::setDigit(int newDigit, bool newBlank)
{
    if (newDigit == digit && newBlank == blank)
        return;
    digit = newDigit;
    blank = newBlank;
    repaint();
}

void NumericDisplayDigit::paint(juce::Graphics& g)
{
    if (strip.isValid())
    {
        // Frame 0 is blank, so digit 7 is frame 8. The source rectangle uses the component's own
        // size, which must therefore equal one frame, as loadFromXml sets it.
        const int frame = blank || !isEnabled() ? 0 : digit + 1;
        // A digit above 9 asks for a frame beyond the strip: nothing is drawn.
        if (frame < framesNum)
            g.drawImage(strip, 0, 0, getWidth(), getHeight(), 0, frame * getHeight(), getWidth(), getHeight());
        return;
    }
    if (!isEnabled())
    {
        g.fillAll(juce::Colours::black);
        return;
    }
    g.fillAll(juce::Colour::greyLevel(integerDigit ? 1.0f : 0.8f));
    if (!blank)
        drawDigitText(g, *this, juce::String(digit));
}

//==============================================================================
NumericDisplaySign::NumericDisplaySign(const juce::Image& s) : strip(s)
{
    setInterceptsMouseClicks(false, false);
}

NumericDisplaySign::~NumericDisplaySign()
{
    strip = {};
}

void NumericDisplaySign::setNegative(bool shouldBeNegative)
{
    if (shouldBeNegative == negative)
        return;
    negative = shouldBeNegative;
    repaint();
}

void NumericDisplaySign::paint(juce::Graphics& g)
{
    if (strip.isValid())
    {
        // A disabled sign shows the empty frame, even for a negative value.
        const int frame = negative && isEnabled() ? 1 : 0;
        g.drawImage(strip, 0, 0, getWidth(), getHeight(), 0, frame * getHeight(), getWidth(), getHeight());
        return;
    }
    if (!isEnabled())
    {
        g.fillAll(juce::Colours::black);
        return;
    }
    g.fillAll(juce::Colours::white);
    if (negative)
        drawDigitText(g, *this, "-");
}

//==============================================================================
NumericDisplay::NumericDisplay(const juce::String& name) : juce::Component(name) {}

NumericDisplay::~NumericDisplay()
{
    // Deleting a child component also takes it out of its parent, so the digits go while the
    // display still exists.
    for (int i = digits.size(); --i >= 0;)
        digits.remove(i);
    signImage = {};
    sign.reset();
}

void NumericDisplay::updateFromParameter(Parameter* parameter)
{
    // Without notify, a value that came from the parameter is not written back to it.
    if (parameter != nullptr)
        setValue(static_cast<double>(parameter->getValue()), false);
}

void NumericDisplay::loadFromXml(const juce::XmlElement& element, ParameterManager& parameters, NameIdMap& events,
                                 BasePluginEditor* editor)
{
    GUIController::loadFromXml(element, parameters, events, editor);
    if (!xml::tagIs(element, "NumericDisplay"))
        return;

    // Fewer than one digit would leave the bands of a drag without width.
    digitsNum = juce::jlimit(1, 16, xml::getIntAttribute(element, "digitsNum", 1));
    firstDigitOrder = xml::getDoubleAttribute(element, "firstDigitOrder", 0.0);
    // Only a whole power of ten is accepted. Zero, a negative number, NaN or 50 falls back to the
    // order that makes every digit an integer digit, such as 1000 for 4 digits.
    if (!(firstDigitOrder > 0.0) || std::log10(firstDigitOrder) - std::trunc(std::log10(firstDigitOrder)) != 0.0)
        firstDigitOrder = std::pow(10.0, digitsNum - 1);
    // Example: 4 digits with a first digit of order 10 give order 1, displayScale 100,
    // topDigitWeight 1000 and fixedDigits 3. The value is shown in hundredths, and the last three
    // digits (units, tenths, hundredths) are never blanked.
    const double order = std::log10(firstDigitOrder);
    displayScale = std::pow(10.0, digitsNum - order - 1.0);
    topDigitWeight = std::pow(10.0, digitsNum - 1);
    fixedDigits = juce::jmax(0, digitsNum - static_cast<int>(std::trunc(order)));

    minValue = xml::getDoubleAttribute(element, "minValue", 0.0);
    maxValue = xml::getDoubleAttribute(element, "maxValue", 0.0);
    // Compared exactly as spelled here; with other text the drag step depends on the digit under
    // the mouse.
    continuous = xml::getAttribute(element, "control") == "continous";

    // The sign exists only when the range reaches below zero, and then takes one more share of the
    // width.
    const bool withSign = minValue < 0.0;
    if (auto* size = xml::getChild(element, "size"))
    {
        digitWidth = BaseGFXController::readExtent(*size, "width") / (withSign ? digitsNum + 1 : digitsNum);
        digitHeight = BaseGFXController::readExtent(*size, "height");
    }

    // The children are detached before their owners delete them, so loading again starts from an
    // empty display.
    removeAllChildren();
    digits.clear();
    sign.reset();
    int x = 0;
    if (withSign)
    {
        if (auto* signElement = xml::getChild(element, "sign"))
            if (auto* gfx = xml::getChild(*signElement, "gfx"))
                signImage = loadStrip(xml::getAttribute(*gfx, "resource"));
        sign = std::make_unique<NumericDisplaySign>(signImage);
        if (signImage.isValid())
            sign->setBounds(0, 0, signImage.getWidth(), signImage.getHeight() / 2);
        else
            sign->setBounds(0, 0, digitWidth, digitHeight);
        addAndMakeVisible(*sign, 0);
        x = sign->getWidth();
    }

    // The power of ten of the next digit, counted down by addDigit. Starting at 1, four digits get
    // 1, 0, -1 and -2: two integer digits, then two fractional ones.
    int order10 = static_cast<int>(std::trunc(order));
    auto addDigit = [&](const juce::Image& strip) {
        auto* digit = digits.add(new NumericDisplayDigit(strip, order10 >= 0));
        if (strip.isValid())
            digit->setBounds(x, 0, strip.getWidth(), strip.getHeight() / NumericDisplayDigit::framesNum);
        else
            digit->setBounds(x, 0, digitWidth, digitHeight);
        x += digit->getWidth();
        --order10;
        addAndMakeVisible(*digit);
    };

    if (auto* digitsElement = xml::getChild(element, "digits"))
    {
        // Child elements give each digit a strip of its own, and fewer of them than digitsNum make
        // fewer digits. A single resource is loaded once and shared by all digits.
        if (digitsElement->getNumChildElements() > 0)
        {
            for (auto* gfx : xml::getChildren(*digitsElement, "gfx"))
            {
                if (digits.size() >= digitsNum)
                    break;
                addDigit(loadStrip(xml::getAttribute(*gfx, "resource")));
            }
        }
        else if (xml::hasAttribute(*digitsElement, "resource"))
        {
            const auto strip = loadStrip(xml::getAttribute(*digitsElement, "resource"));
            for (int i = 0; i < digitsNum; ++i)
                addDigit(strip);
        }
    }
    else
    {
        for (int i = 0; i < digitsNum; ++i)
            addDigit({});
    }

    BaseGFXController::placeAtPosition(*this, element);

    int width = 0;
    int height = 0;
    // The children stand in a row, so widths add up and the tallest sets the height.
    for (auto* child : getChildren())
    {
        width += child->getWidth();
        height = juce::jmax(height, child->getHeight());
    }
    setSize(width, height);

    setValue(minValue, false);
}

void NumericDisplay::setValue(double newValue, bool notify)
{
    // Written as a negation so that NaN, which fails every comparison, also becomes the minimum.
    if (!(newValue >= minValue))
        newValue = minValue;
    else if (newValue > maxValue)
        newValue = maxValue;

    if (newValue != value)
    {
        value = newValue;
        if (notify && connectedParameter != nullptr)
        {
            connectedParameter->setValue(static_cast<float>(value), true);
            notifyValueChanged();
        }
    }
    // Done even for an unchanged value, because loadFromXml may just have created new digits.
    updateDigits();
}

void NumericDisplay::updateDigits()
{
    // Scaled to a whole number and rounded half up, so the loop below deals in whole units of the
    // last digit.
    double s = std::trunc(std::abs(value) * displayScale + 0.5);
    double w = topDigitWeight;
    const int numDigits = digits.size();
    bool shown = false;
    for (int i = 0; i < numDigits; ++i)
    {
        // With the scale 100 and weight 1000 of the example in loadFromXml, 3.14 becomes 314 and
        // gives 0, 3, 1, 4, the leading 0 blank. A value too large stays in the first digit: 123.4
        // gives 12 there.
        const double d = std::trunc(s / w);
        // With only fractional digits (fixedDigits beyond the count) all are shown.
        shown = shown || d != 0.0 || i >= numDigits - fixedDigits;
        digits[i]->setDigit(static_cast<int>(d), !shown);
        s -= d * w;
        w *= 0.1;
    }
    if (sign != nullptr)
        sign->setNegative(value < 0.0);
}

void NumericDisplay::mouseDown(const juce::MouseEvent& e)
{
    if (!mouseEditable)
        return;
    beginChangeGesture();
    gestureOpen = true;
    dragStartValue = value;
    dragging = true;
    // The index of the digit that sets the step. Continuous control takes 1 wherever the mouse is:
    // a tenth of firstDigitOrder, at 20 pixels per step.
    int k = 1;
    // The whole width is cut into digitsNum equal bands. At x = 50 of 80 with 4 digits, k is 2; a
    // first digit of order 10 then gives steps of 0.1 at 15 pixels each.
    if (!continuous)
        k = getWidth() > 0 ? static_cast<int>(std::trunc(static_cast<double>(e.x) / getWidth() * digitsNum)) : 0;
    k = juce::jmax(0, k);
    dragStep = firstDigitOrder / std::pow(10.0, k);
    // From the sixth digit on the rule would give 0 pixels or fewer per step.
    dragPixelsPerStep = juce::jmax(5, 25 - 5 * k);
}

void NumericDisplay::mouseDrag(const juce::MouseEvent& e)
{
    if (!mouseEditable || !dragging)
        return;
    // Counted from the mouse-down position, so moving back restores the start value. At 15 pixels
    // per step, 32 pixels up are 2 steps: 3.14 becomes 3.34 with a step of 0.1.
    const int steps = -((e.y - e.getMouseDownY()) / dragPixelsPerStep);
    setValue(dragStartValue + steps * dragStep, true);
}

void NumericDisplay::mouseUp(const juce::MouseEvent&)
{
    // A gesture begun is always ended, even when editing was switched off
    // during the drag: the host would otherwise record for ever.
    if (gestureOpen)
    {
        gestureOpen = false;
        endChangeGesture();
    }
    dragging = false;
}

void NumericDisplay::enablementChanged()
{
    // Repainting the display covers its children, which check isEnabled when they paint.
    repaint();
}

void NumericDisplay::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour::greyLevel(0.0f));
}
