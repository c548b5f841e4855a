/*
 * Keeps one rhythm within its ranges and turns it into XML and back. Values from outside are
 * clamped before they are stored, and steps are written through setStep, which accents the on
 * steps of the accent track, except in clearAllSteps and rotateTrack. Reading clears the steps
 * first, then takes length and scale, and last the track texts, since a text sets only as many
 * steps as it has letters. Writing gives one letter for each step below the length, so steps
 * beyond it are not saved.
 */
#include "sequencer/SimplePattern.h"

#include "framework/NumberText.h"
#include "framework/XmlHelpers.h"

#include <algorithm>
#include <cmath>

SimplePattern::SimplePattern()
{
    setTempo(120.0);
}

// An unknown value gives 4, not the nearest valid one: 7 becomes 4.
int SimplePattern::validStepsPerBeat(int value) noexcept
{
    return (value == 3 || value == 4 || value == 6 || value == 8) ? value : 4;
}

double SimplePattern::clampShuffle(double value) noexcept
{
    // Written so that NaN, which is not at least 0, becomes 0.
    if (!(value >= minShuffle))
        return minShuffle;
    return std::min(value, maxShuffle);
}

// 120.26 is 1203.1 once the half is added, is cut to 1203 and gives 120.3. NaN fails the first
// test and so takes the minimum.
double SimplePattern::roundTempo(double value) noexcept
{
    if (!(value >= minTempo))
        value = minTempo;
    else if (value > maxTempo)
        value = maxTempo;
    // The value is clamped positive above, where adding a half rounds.
    // NOLINTNEXTLINE(bugprone-incorrect-roundings)
    return static_cast<int>(value * 10.0 + 0.5) * 0.1;
}

double SimplePattern::readShuffleAttribute(const juce::XmlElement& element)
{
    return clampShuffle(xml::getDoubleAttribute(element, "shuffle", 0.0));
}

double SimplePattern::readTempoAttribute(const juce::XmlElement& element)
{
    // Older documents name the tempo "bpm".
    if (xml::hasAttribute(element, "tempo"))
        return xml::getDoubleAttribute(element, "tempo");
    if (xml::hasAttribute(element, "bpm"))
        return xml::getDoubleAttribute(element, "bpm");
    return 120.0;
}

void SimplePattern::setTempo(double newTempo) noexcept
{
    tempo = roundTempo(newTempo);
}

// The length is clamped by this pattern's own mayBeEmpty: a 0 from an empty part becomes 1 in a
// pattern that must not be empty. Steps beyond the length are copied too.
void SimplePattern::copyFrom(const SimplePattern& other)
{
    length = clampLength(other.length);
    name = other.name;
    stepsPerBeat = validStepsPerBeat(other.stepsPerBeat);
    shuffle = clampShuffle(other.shuffle);
    for (int t = 0; t < numTracks; ++t)
        for (int s = 0; s < numSteps; ++s)
            setStep(t, s, other.getStep(t, s));
}

void SimplePattern::clearAllSteps() noexcept
{
    for (auto& track : steps)
        for (auto& s : track)
        {
            s.on = 0;
            s.accent = 0;
        }
}

void SimplePattern::clearTrack(int track) noexcept
{
    if (!isTrack(track))
    {
        clearAllSteps();
        return;
    }
    for (int s = 0; s < numSteps; ++s)
        setStep(track, s, stepstate::off);
}

void SimplePattern::cycleStep(int track, int step) noexcept
{
    if (!isTrack(track) || !isStep(step))
        return;
    const auto& s = steps[track][step];
    // Accent is tested first, so an accent without on also goes to off. On the accent track the
    // last branch stores on with accent, and the next call clears it.
    if (s.accent.get() != 0)
        setStep(track, step, stepstate::off);
    else if (s.on.get() != 0)
        setStep(track, step, stepstate::onWithAccent);
    else
        setStep(track, step, stepstate::on);
}

juce::String SimplePattern::getTrackText(int track) const
{
    juce::String text;
    // Read once, so that the loop and the room set aside agree even if the length changes
    // meanwhile.
    const int n = length;
    text.preallocateBytes(static_cast<size_t>(std::max(n, 0)) + 1);
    for (int s = 0; s < n; ++s)
    {
        const auto state = getStep(track, s);
        text += state == stepstate::on ? "o" : state == stepstate::onWithAccent ? "O" : ".";
    }
    return text;
}

void SimplePattern::rotateTrack(int count, int track) noexcept
{
    const int n = length;
    // An empty part has nothing to rotate, and the modulo must not divide by 0.
    if (!isTrack(track) || count == 0 || n <= 0)
        return;

    // A copy, because the loop below writes to steps it has yet to read. It holds numSteps states,
    // so the length must lie within clampLength's range.
    StepState states[numSteps];
    for (int s = 0; s < n; ++s)
        states[s] = getStep(track, s);

    // Rotating right by k moves step s to (s + k) mod n; left by k is right by n - k.
    const long long k = static_cast<long long>(count) % n;
    // The remainder takes the sign of count, so n is added first: with 16 steps a count of -1
    // gives 15, and step 0 moves to step 15.
    const int shift = static_cast<int>((k + n) % n);
    for (int s = 0; s < n; ++s)
    {
        const auto& from = states[s];
        auto& to = steps[track][(s + shift) % n];
        // Written without setStep, so that the states move unchanged.
        to.on = static_cast<std::uint8_t>(from & 1);
        to.accent = static_cast<std::uint8_t>((from >> 1) & 1);
    }
}

void SimplePattern::writeTracksXml(juce::XmlElement& element) const
{
    for (int t = 0; t < numTracks; ++t)
    {
        auto* child = element.createNewChildElement(instrumentShortNames[t]);
        const auto text = getTrackText(t);
        if (text.isNotEmpty())
            child->addTextElement(text);
    }
}

// A letter other than o and O turns its step off. Steps after the end of the text keep their
// state, which is why the callers clear first. Up to 16 letters are taken, whatever the length.
void SimplePattern::readTracksXml(const juce::XmlElement& element)
{
    for (auto* child : element.getChildIterator())
    {
        if (child->isTextElement())
            continue;
        for (int t = 0; t < numTracks; ++t)
        {
            if (!xml::tagIs(*child, instrumentShortNames[t]))
                continue;
            const auto text = child->getAllSubText();
            auto p = text.getCharPointer();
            for (int s = 0; s < numSteps && !p.isEmpty(); ++s)
            {
                const auto c = p.getAndAdvance();
                setStep(t, s, c == 'O' ? stepstate::onWithAccent : c == 'o' ? stepstate::on : stepstate::off);
            }
        }
    }
}

void SimplePattern::readLengthAndScale(const juce::XmlElement& element)
{
    length = clampLength(xml::getIntAttribute(element, "length", numSteps));

    // "scale" wins when both attributes are present; with neither the value is 4.
    int scale = 4;
    if (xml::hasAttribute(element, "scale"))
        scale = xml::getIntAttribute(element, "scale");
    else if (xml::hasAttribute(element, "stepsPerBeat"))
        scale = xml::getIntAttribute(element, "stepsPerBeat");
    stepsPerBeat = validStepsPerBeat(scale);
}

void SimplePattern::writeXml(juce::XmlElement& element) const
{
    element.setAttribute("name", name);
    element.setAttribute("type", "hostPattern");
    element.setAttribute("length", juce::String(length.get()));
    element.setAttribute("scale", juce::String(stepsPerBeat.get()));
    element.setAttribute("shuffle", numbertext::formatG9(shuffle));
    element.setAttribute("tempo", numbertext::formatG9(tempo));
    writeTracksXml(element);
}

void SimplePattern::readXml(const juce::XmlElement& element)
{
    clearAllSteps();
    name = xml::getAttribute(element, "name");
    readLengthAndScale(element);
    shuffle = readShuffleAttribute(element);
    setTempo(readTempoAttribute(element));

    readTracksXml(element);
}

// Leaves out name, shuffle and tempo; the sequencer keeps the last two per variation, shared by
// both parts.
std::unique_ptr<juce::XmlElement> SimplePattern::writePartXml(bool firstPart) const
{
    auto element = std::make_unique<juce::XmlElement>(firstPart ? "Part1" : "Part2");
    element->setAttribute("length", juce::String(length.get()));
    element->setAttribute("scale", juce::String(stepsPerBeat.get()));
    writeTracksXml(*element);
    return element;
}

// Either tag is accepted, so the caller must pick the right element for the part. The test comes
// before the clearing, so a missing part keeps its steps.
void SimplePattern::readPartXml(const juce::XmlElement* element)
{
    if (element == nullptr || !(xml::tagIs(*element, "Part1") || xml::tagIs(*element, "Part2")))
        return;
    clearAllSteps();
    readLengthAndScale(*element);
    readTracksXml(*element);
}
