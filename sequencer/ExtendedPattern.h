#pragma once

#include "sequencer/SimplePattern.h"

// Two parts that share one shuffle and one tempo. Only each part's steps,
// length and steps per beat are used; part 2 may be empty.
class PatternVariation
{
public:
    PatternVariation();

    void setTempo(double newTempo) noexcept { tempo = SimplePattern::roundTempo(newTempo); }

    // "VariationA" or "VariationB"; a missing element or another tag changes
    // nothing, and a part without its element keeps its content.
    void readXml(const juce::XmlElement* element);
    std::unique_ptr<juce::XmlElement> writeXml(bool variationA) const;

    SimplePattern part1;
    SimplePattern part2;
    RelaxedAtomic<double> shuffle { 0.0 };
    RelaxedAtomic<double> tempo { 120.0 };
};

// A native pattern: two variations and a name.
class ExtendedPattern
{
public:
    ExtendedPattern() = default;

    const juce::String& getName() const noexcept { return name; }

    // Takes the name, the shuffles and each part's length, steps per beat and
    // steps; the tempos stay.
    void copyFrom(const ExtendedPattern& other);

    // A variation without its element keeps its content.
    void readXml(const juce::XmlElement& element);
    void writeXml(juce::XmlElement& element) const;

    PatternVariation variationA;
    PatternVariation variationB;
    juce::String name;
};
