#pragma once

#include "framework/BuiltInEvents.h"
#include "gui/editor/EditorFileChooser.h"
#include "gui/editor/TalvorenEditor.h"
#include "gui/toolkit/PathComponent.h"
#include "tests/common/TestSupport.h"
#include "tests/gui/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace guitest
{
// The product with its editor, built as at start-up, keeping its user
// settings in a folder of its own so that what one instance writes at its
// end is what the next one starts with. The file dialogs are answered by the
// test.
class ProductEditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        registerBasePluginEditor();
        registerTalvorenEditor();
        restart();
    }

    void TearDown() override
    {
        EditorFileChooser::setLauncher(nullptr);
        PathComponent::setChooserLauncher(nullptr);
        tv.reset();
        Talvoren::setEditorFactory(nullptr);
        setDefaultEditorFactory(nullptr);
        testsupport::pumpMessages();
    }

    // Ends the instance (which writes the settings) and starts a fresh one.
    void restart()
    {
        editor = nullptr;
        tv.reset();
        tv = std::make_unique<Talvoren>();
        tv->settingsFolder = settings.folder;
        tv->initialise();
        tv->buildEditor();
        testsupport::pumpMessages();
        editor = dynamic_cast<TalvorenEditor*>(tv->getEditorComponent());
        ASSERT_NE(editor, nullptr);
    }

    // The next dialogs choose file (a null File cancels); their requests are kept.
    void answerDialogs(const juce::File& file)
    {
        EditorFileChooser::setLauncher(
            [this, file](const EditorFileChooser::Request& request, std::function<void(const juce::File&)> answer) {
                requests.push_back(request);
                answer(file);
            });
    }

    void click(juce::Button& button)
    {
        button.triggerClick();
        testsupport::pumpMessages();
    }

    // Opens the Options window on the named tab.
    juce::Component* showTab(const juce::String& name)
    {
        auto& options = editor->getOptionsWindow();
        if (!options.isOpen())
            editor->controllerEventTriggered(nullptr, builtinevents::options);
        auto& tabs = options.getTabs();
        const int index = tabs.getTabNames().indexOf(name);
        tabs.setCurrentTabIndex(index);
        testsupport::pumpMessages();
        return index >= 0 ? tabs.getTabContentComponent(index) : nullptr;
    }

    juce::String statusText() const { return editor->getStatusBar().getText(); }

    testsupport::TempFolder settings;
    testsupport::TempFolder files;
    std::unique_ptr<Talvoren> tv;
    TalvorenEditor* editor = nullptr;
    std::vector<EditorFileChooser::Request> requests;
};
} // namespace guitest
