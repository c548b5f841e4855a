#pragma once

#include "gui/skin/GUIController.h"

// A MIDI note shown as letter, sharp or natural mark and octave, each part
// from its own strip (or as text), and changed by dragging up or down.
class NoteDisplay : public GUIController, public juce::Component
{
public:
    explicit NoteDisplay(const juce::String& name);
    ~NoteDisplay() override;

    void updateFromParameter(Parameter* parameter) override;
    void loadFromXml(const juce::XmlElement& element, ParameterManager& parameters, NameIdMap& events,
                     BasePluginEditor* editor) override;
    void blinkStateChanged() override;

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void paint(juce::Graphics& g) override;

    // The strip frames of the three parts for the note (blank: all 0).
    struct Frames
    {
        int letter, mark, octave;
    };
    static Frames framesFor(int note, bool blank);

    int getNote() const noexcept { return note; }
    juce::Rectangle<int> notesArea { 0, 0, 10, 16 };
    juce::Rectangle<int> tonesArea { 0, 0, 10, 16 };
    juce::Rectangle<int> octavesArea { 0, 0, 10, 16 };

private:
    bool isBlank() const;

    juce::Image notesImage;
    juce::Image tonesImage;
    juce::Image octavesImage;
    int partWidth = 10;
    int partHeight = 16;
    int note = 0;
    int dragStartNote = 0;
    double dragStep = 1.0;
    int dragPixelsPerStep = 20;
    bool dragging = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(NoteDisplay)
};
