#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <map>
#include <utility>
#include <vector>

// One image the generator draws: a film strip of equal frames stacked top to
// bottom, each painted by `paint` with the frame's top-left at the origin.
struct SkinImage
{
    using Painter = std::function<void(juce::Graphics&, int frame)>;

    juce::String file;
    int width = 0;
    int height = 0; // of one frame
    int frames = 1;
    Painter paint;
};

using Attributes = std::vector<std::pair<juce::String, juce::String>>;

// One top-level control of the skin document.
struct SkinControl
{
    juce::String section; // the document comment above its group
    juce::String kind;    // the element tag
    juce::String name;
    juce::Rectangle<int> bounds; // position and size of one frame
    juce::String image;          // film strip; empty for the displays
    int frames = 0;              // the strip's "framesNum"
    juce::String param;          // link "connectedTo"
    juce::String onClick;
    juce::String onClickWithCtrl;
    Attributes attributes;         // the element's own attributes after "name"
    Attributes gfxAttributes;      // further attributes of `gfx`
    juce::StringArray digitImages; // a numeric display's `digits`
};

// Text and areas painted onto the background.
struct PanelLabel
{
    juce::Rectangle<float> area;
    juce::String text;
    float height;
    juce::Colour colour;
    juce::Justification justification;
};

struct PanelArea
{
    juce::Rectangle<float> area;
    juce::Colour fill;
    float corner;
    juce::Colour outline; // transparent for none
};

// Everything the panel is made of, from one table: the controls in document
// order, every image they name, and what the background shows around them.
struct SkinLayout
{
    static constexpr int width = 900;
    static constexpr int height = 575;

    std::vector<SkinControl> controls;
    std::map<juce::String, SkinImage> images;
    std::vector<PanelArea> areas;
    std::vector<PanelLabel> labels;
    std::vector<juce::Rectangle<float>> bezels; // sunken frames around displays
};

SkinLayout buildSkinLayout();

// The skin document: UTF-8 XML, the controls in document order with a comment
// before each section.
juce::String writeSkinDocument(const SkinLayout& layout);
