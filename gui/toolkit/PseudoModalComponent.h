#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The base of the dialogs that open inside the editor. This is the face the
// editor needs of it; showing over a covering layer comes with the windows,
// and until then show() leaves the dialog hidden.
class PseudoModalComponent : public juce::Component
{
public:
    // The component into which dialogs are placed: the editor.
    class Desktop
    {
    public:
        virtual ~Desktop() = default;
    };

    PseudoModalComponent() = default;
    ~PseudoModalComponent() override = default;

    virtual void show() {}

private:
    JUCE_DECLARE_NON_COPYABLE(PseudoModalComponent)
};
