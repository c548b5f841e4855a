// The open front panel repaints only what changes: while the sequencer
// stands or plays, the editor's timers (25 ms for the lights, 175 ms for
// their return, the blinks) repaint single controls, never the panel.
//
// Every repaint of a control travels up to the editor; a recorder set as the
// editor's cached image sees each area on its way (no display needed).

#include "gui/editor/TalvorenEditor.h"
#include "gui/editor/PanelControlNames.h"
#include "gui/skin/GUIController.h"
#include "gui/skin/SkinControlNames.h"
#include "tests/common/TestSupport.h"
#include "tests/gui/ProductEditorFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace
{
class RepaintRecorder : public juce::CachedComponentImage
{
public:
    explicit RepaintRecorder(juce::Component& c) : owner(c) {}
    void paint(juce::Graphics&) override {}
    bool invalidateAll() override
    {
        areas.push_back(owner.getLocalBounds());
        return true;
    }
    bool invalidate(const juce::Rectangle<int>& area) override
    {
        areas.push_back(area);
        return true;
    }
    void releaseResources() override {}

    juce::Component& owner;
    std::vector<juce::Rectangle<int>> areas;
};

class PanelRepaintTest : public guitest::ProductEditorTest
{
protected:
    void SetUp() override
    {
        ProductEditorTest::SetUp();
        tv->prepareToPlay(44100.0, blockSize);
        tv->setPlayConfigDetails(0, tv->getMaxNumOutputChannels(), 44100.0, blockSize);
        editor->setVisible(true);
        editor->setShownByHost(true);
        testsupport::pumpMessages();
        // The editor owns its cached image.
        recorder = new RepaintRecorder(*editor);
        editor->setCachedComponentImage(recorder);
    }

    void TearDown() override
    {
        if (editor != nullptr)
            editor->setCachedComponentImage(nullptr);
        ProductEditorTest::TearDown();
    }

    // Blocks paced as a sound card paces them, with the message loop between.
    void play(int milliseconds)
    {
        const auto start = juce::Time::getMillisecondCounterHiRes();
        double audio = 0.0;
        while (juce::Time::getMillisecondCounterHiRes() < start + milliseconds)
        {
            juce::AudioBuffer<float> buffer(tv->getMaxNumOutputChannels(), blockSize);
            juce::MidiBuffer midi;
            {
                const juce::ScopedLock sl(tv->getCallbackLock());
                tv->processBlock(buffer, midi);
            }
            audio += 1000.0 * blockSize / 44100.0;
            testsupport::pumpMessagesFor(
                juce::jmax(0, static_cast<int>(start + audio - juce::Time::getMillisecondCounterHiRes())));
        }
    }

    // The repainted areas that lie inside no single control of the panel.
    std::vector<juce::Rectangle<int>> areasBeyondOneControl() const
    {
        std::vector<juce::Rectangle<int>> beyond;
        for (const auto& area : recorder->areas)
        {
            bool inside = false;
            for (auto* child : editor->getChildren())
                inside = inside || (child->isVisible() && child->getBounds().contains(area));
            if (!inside)
                beyond.push_back(area);
        }
        return beyond;
    }

    // Which controls the recorded areas belong to, by name, with their counts.
    std::map<juce::String, int> repaintedControls() const
    {
        std::map<juce::String, int> names;
        for (const auto& area : recorder->areas)
            for (auto* child : editor->getChildren())
                if (child->isVisible() && child->getBounds().contains(area))
                {
                    ++names[child->getName()];
                    break;
                }
        return names;
    }

    static constexpr int blockSize = 512;
    RepaintRecorder* recorder = nullptr;
};

std::string describe(const std::vector<juce::Rectangle<int>>& areas)
{
    juce::String text;
    for (const auto& a : areas)
        text << a.toString() << "; ";
    return text.toStdString();
}
} // namespace

TEST_F(PanelRepaintTest, AStandingSequencerRepaintsOnlyWhatBlinks)
{
    tv->storeInternalSequencerOn(true);
    tv->requestTransport(DrumMachine::stopRequest);
    play(100);
    recorder->areas.clear();
    testsupport::pumpMessagesFor(700);
    EXPECT_TRUE(areasBeyondOneControl().empty()) << describe(areasBeyondOneControl());
    for (const auto& [name, count] : repaintedControls())
    {
        auto* blinking = dynamic_cast<BlinkingComponent*>(BasePluginEditor::findChildByName(*editor, name));
        EXPECT_TRUE(blinking != nullptr && blinking->isBlinking()) << name << ": " << count << " repaints";
    }
}

TEST_F(PanelRepaintTest, APlayingSequencerRepaintsOnlyTheControlsThatChange)
{
    tv->storeInternalSequencerOn(true);
    tv->requestTransport(DrumMachine::startRequest);
    play(300);
    recorder->areas.clear();
    play(1000); // eight steps at the default pattern's 120 BPM
    EXPECT_TRUE(areasBeyondOneControl().empty()) << describe(areasBeyondOneControl());
    const auto controls = repaintedControls();
    // The playing step's mark walks over the step buttons and the triggered
    // tracks' lights flash; the rest of the panel stays as it is.
    int stepsMarked = 0;
    for (const auto& [name, count] : controls)
        stepsMarked += name.startsWith("Step") ? 1 : 0;
    EXPECT_GE(stepsMarked, 6) << "the playing step mark did not move";
    EXPECT_TRUE(controls.count(panelcontrols::trackControl("Bass Drum", panelcontrols::activityLed)) == 1)
        << "the bass drum's light did not flash";
    for (const auto& [name, count] : controls)
        EXPECT_TRUE(name.startsWith("Step") || name.endsWith(panelcontrols::activityLed)
                    || name == skincontrols::midiActivityLed)
            << name << ": " << count << " repaints";
}
