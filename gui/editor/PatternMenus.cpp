// The drum machine editor's pattern file menus: ctrl-clicks on the previous
// and next pattern buttons open them; their items load and save the edited
// pattern or the bank of the current pattern type.
#include "gui/editor/DrumMachineEditor.h"

#include "gui/skin/GFXButton.h"

void DrumMachineEditor::createPatternMenus()
{
    for (auto* menu : { &loadPatternMenu, &savePatternMenu })
    {
        // Hidden children, so that they open inside the editor.
        addChildComponent(menu->getComponent());
        menu->addListener(this);
    }
    // Both menus use the same two item ids, so an id alone does not tell loading from saving;
    // menuItemSelected also compares the menu's address.
    loadPatternMenu.addItem(patternItem, "Load pattern");
    loadPatternMenu.addItem(patternBankItem, "Load pattern bank");
    savePatternMenu.addItem(patternItem, "Save pattern");
    savePatternMenu.addItem(patternBankItem, "Save pattern bank");
}

void DrumMachineEditor::controllerEventTriggered(GUIController* controller, int eventId)
{
    // The two pattern events end here even when no menu opens, as when the internal sequencer is
    // off. Other events go on to the base class.
    if (eventId == drumids::evLoadPatterns || eventId == drumids::evSavePatterns)
    {
        const bool load = eventId == drumids::evLoadPatterns;
        if (drumMachine.isInternalSequencerOn())
            openPatternMenu(load ? loadPatternMenu : savePatternMenu, load ? previousPatternButton : nextPatternButton);
        return;
    }
    BasePluginEditorOldStyle::controllerEventTriggered(controller, eventId);
}

void DrumMachineEditor::openPatternMenu(PopupMenuEx& menu, juce::Component* anchor)
{
    auto* component = menu.getComponent();
    // While a pattern dialog is open the menu stays shut, because launch would ignore whatever was
    // picked from it.
    if (anchor == nullptr || component == nullptr || patternFileChooser.isPending())
        return;
    component->showAt(1, { patternMenuOffsetX, 0 }, anchor);
    // Beside a button near the editor's edge the menu is moved in, so that
    // all of it can be seen and reached.
    if (auto* window = component->getWindow(0))
        window->setBounds(window->getBounds().constrainedWithin(component->getLocalBounds()));
}

void DrumMachineEditor::menuItemSelected(PopupMenuEx* menu, int itemId, bool)
{
    // Past this test the item is one of two, so comparing with patternBankItem is enough to give
    // the bank flag.
    if (itemId != patternItem && itemId != patternBankItem)
        return;
    if (menu == &loadPatternMenu)
        loadPatterns(itemId == patternBankItem);
    else if (menu == &savePatternMenu)
        savePatterns(itemId == patternBankItem);
}

void DrumMachineEditor::loadPatterns(bool bank)
{
    auto* sequencer = drumMachine.getSequencer();
    if (sequencer == nullptr)
        return;
    // A load passes no extension, so the answer gets the chosen file under its own name. The
    // patterns come from the sequencer's plural wildcard calls, while a save uses the singular
    // ones.
    const EditorFileChooser::Request request { bank ? "Load pattern bank" : "Load single pattern",
                                               drumMachine.recentlyUsedDirectory,
                                               bank ? sequencer->getPatternBankFileWildcards()
                                                    : sequencer->getPatternFileWildcards(),
                                               false,
                                               {} };
    // The answer runs later, from the dialog. It may capture this because the chooser drops
    // answers once it is destroyed, and it asks for the sequencer again rather than keep the
    // pointer fetched before the dialog opened.
    patternFileChooser.launch(request, [this, bank](const juce::File& file) {
        auto* seq = drumMachine.getSequencer();
        if (seq == nullptr)
            return;
        // A file of the other kind of pattern is refused by the loader and reported.
        const bool readable = bank ? seq->loadPatternBankFile(file) : seq->loadPatternFile(file);
        // Comes before the result is tested, so the pattern states are updated after a failed load
        // as well.
        drumMachine.updatePatternStates();
        // A folder is remembered only when its file could be loaded; a failed load leaves the
        // start folder of the next dialog alone.
        if (readable)
            drumMachine.setRecentlyUsedDirectory(file.getParentDirectory());
        else
            showFileProblem((bank ? "Could not load the pattern bank " : "Could not load the pattern ")
                            + file.getFileName());
    });
}

void DrumMachineEditor::savePatterns(bool bank)
{
    auto* sequencer = drumMachine.getSequencer();
    if (sequencer == nullptr)
        return;
    // With saving set and an extension given, launch completes the file name and has any
    // replacement confirmed before the answer below runs.
    const EditorFileChooser::Request request {
        bank ? "Save pattern bank" : "Save current pattern", drumMachine.recentlyUsedDirectory,
        bank ? sequencer->getPatternBankFileWildcard() : sequencer->getPatternFileWildcard(), true,
        bank ? sequencer->getPatternBankFileExtension() : sequencer->getPatternFileExtension()
    };
    patternFileChooser.launch(request, [this, bank](const juce::File& chosen) {
        auto* seq = drumMachine.getSequencer();
        if (seq == nullptr)
            return;
        // launch has already done this once. A name that ends in the extension comes back
        // unchanged, so the second pass does not move the save away from the name the user agreed
        // to.
        const auto file = EditorFileChooser::withEnforcedExtension(chosen, bank ? seq->getPatternBankFileExtension()
                                                                                : seq->getPatternFileExtension());
        const bool written = bank ? seq->savePatternBankFile(file) : seq->savePatternFile(file);
        // Unlike a load, a save remembers the folder even when writing failed, so the next dialog
        // starts where the user last tried.
        drumMachine.setRecentlyUsedDirectory(file.getParentDirectory());
        if (!written)
            showFileProblem((bank ? "Could not save the pattern bank " : "Could not save the pattern ")
                            + file.getFileName());
    });
}

void DrumMachineEditor::showFileProblem(const juce::String& text)
{
    // Load and save failures share this one priority in the status bar.
    getStatusBar().setMessage(text, fileProblemPriority, true);
}
