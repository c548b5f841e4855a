/*
 * Saves native patterns to XML, restores them and copies one into another. ExtendedPattern handles
 * the name and passes each variation's element to PatternVariation, which handles shuffle and
 * tempo and leaves the steps to its two SimplePattern parts. Reading changes the existing object
 * in place, so whatever the document lacks can survive from before.
 */
#include "sequencer/ExtendedPattern.h"

#include "framework/NumberText.h"
#include "framework/XmlHelpers.h"

PatternVariation::PatternVariation()
{
    part2.mayBeEmpty = true;
    part2.length = 0;
    setTempo(120.0);
}

std::unique_ptr<juce::XmlElement> PatternVariation::writeXml(bool variationA) const
{
    auto element = std::make_unique<juce::XmlElement>(variationA ? "VariationA" : "VariationB");
    element->setAttribute("shuffle", numbertext::formatG9(shuffle));
    element->setAttribute("tempo", numbertext::formatG9(tempo));
    // addChildElement takes ownership, hence the release().
    element->addChildElement(part1.writePartXml(true).release());
    element->addChildElement(part2.writePartXml(false).release());
    return element;
}

void PatternVariation::readXml(const juce::XmlElement* element)
{
    // Either tag is accepted whichever variation this object is; the caller picks the matching
    // element.
    if (element == nullptr || !(xml::tagIs(*element, "VariationA") || xml::tagIs(*element, "VariationB")))
        return;

    shuffle = SimplePattern::readShuffleAttribute(*element);
    setTempo(SimplePattern::readTempoAttribute(*element));

    for (auto* child : xml::getChildren(*element, "Part1"))
        part1.readPartXml(child);
    for (auto* child : xml::getChildren(*element, "Part2"))
        part2.readPartXml(child);
}

namespace
{
void copyPart(SimplePattern& to, const SimplePattern& from)
{
    // The target clamps the length by its own rules, since mayBeEmpty is not copied.
    to.length = to.clampLength(from.length);
    to.stepsPerBeat = SimplePattern::validStepsPerBeat(from.stepsPerBeat);
    // Copies steps past the length too, so lengthening the copy later brings up the same steps as
    // in the source.
    for (int t = 0; t < numTracks; ++t)
        for (int s = 0; s < SimplePattern::numSteps; ++s)
            to.setStep(t, s, from.getStep(t, s));
}

void copyVariation(PatternVariation& to, const PatternVariation& from)
{
    to.shuffle = SimplePattern::clampShuffle(from.shuffle);
    copyPart(to.part1, from.part1);
    copyPart(to.part2, from.part2);
}
} // namespace

void ExtendedPattern::copyFrom(const ExtendedPattern& other)
{
    // A plain string, unlike the atomic shuffle and tempo, so callers need the state lock here.
    name = other.name;
    copyVariation(variationA, other.variationA);
    copyVariation(variationB, other.variationB);
}

void ExtendedPattern::writeXml(juce::XmlElement& element) const
{
    element.setAttribute("name", name);
    element.setAttribute("type", "nativePattern");
    element.addChildElement(variationA.writeXml(true).release());
    element.addChildElement(variationB.writeXml(false).release());
}

void ExtendedPattern::readXml(const juce::XmlElement& element)
{
    name = xml::getAttribute(element, "name");
    for (auto* child : xml::getChildren(element, "VariationA"))
        variationA.readXml(child);
    for (auto* child : xml::getChildren(element, "VariationB"))
        variationB.readXml(child);
}
