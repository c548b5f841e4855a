/*
 * Turns a skin element into a new control by searching a fixed table that pairs each tag with a
 * factory function. The element supplies its tag and its name attribute here, and nothing else of
 * it is read. An unknown tag and a kind refused outside a panel give the same empty result, so a
 * caller cannot tell them apart.
 */
#include "gui/skin/SkinControlFactory.h"

#include "framework/XmlHelpers.h"
#include "gui/skin/GFXAnimation.h"
#include "gui/skin/GFXButton.h"
#include "gui/skin/GFXDisplay.h"
#include "gui/skin/GFXKnob.h"
#include "gui/skin/GFXMultiStateButton.h"
#include "gui/skin/GFXPanel.h"
#include "gui/skin/GFXRocker.h"
#include "gui/skin/GFXSwitch.h"
#include "gui/skin/GFXToggleButton.h"
#include "gui/skin/MusicKeyboard.h"
#include "gui/skin/NoteDisplay.h"
#include "gui/skin/NumericDisplay.h"
#include "gui/skin/ParameterModulator.h"
#include "gui/skin/PatternNumberDisplay.h"

namespace
{
struct Kind
{
    const char* tag;
    // Points at a makeSkinControl instantiation, so the object it returns is a plain new without
    // an owner.
    SkinControl (*factory)(const juce::String&);
    bool panelOnly;
};

// In the order the tag is tested.
const Kind kinds[] = {
    { "Knob", &makeSkinControl<GFXKnob>, false },
    { "Switch", &makeSkinControl<GFXSwitch>, false },
    { "Animation", &makeSkinControl<GFXAnimation>, false },
    { "Button", &makeSkinControl<GFXButton>, false },
    { "ToggleButton", &makeSkinControl<GFXToggleButton>, false },
    { "MultiStateButton", &makeSkinControl<GFXMultiStateButton>, false },
    { "Display", &makeSkinControl<GFXDisplay>, false },
    { "DisplayFloat", &makeSkinControl<GFXDisplayFloat>, false },
    { "Rocker", &makeSkinControl<GFXRocker>, false },
    { "Panel", &makeSkinControl<GFXPanel>, false },
    { "NumericDisplay", &makeSkinControl<NumericDisplay>, false },
    { "NoteDisplay", &makeSkinControl<NoteDisplay>, true },
    { "PatternNumberDisplay", &makeSkinControl<PatternNumberDisplay>, false },
    { "MusicKeyboard", &makeSkinControl<MusicKeyboard>, true },
    { "PitchBender", &makeSkinControl<PitchBender>, true },
    { "ModWheel", &makeSkinControl<ModWheel>, true },
    { "ParameterModulator", &makeSkinControl<ParameterModulator>, true },
};
} // namespace

SkinControl createSkinControl(const juce::XmlElement& element, bool insidePanel)
{
    // The first matching row ends the search even when it is refused: a NoteDisplay at the top
    // level returns the empty pair at once, and its factory is not called.
    for (const auto& kind : kinds)
        if (xml::tagIs(element, kind.tag))
            return kind.panelOnly && !insidePanel ? SkinControl {} : kind.factory(xml::getAttribute(element, "name"));
    return {};
}
