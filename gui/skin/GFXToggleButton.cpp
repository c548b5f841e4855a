/*
 * A skinned on/off button, together with the registry that lets one drag set several of them. A
 * press stores its screen position in the button's group, a click stores the resulting state
 * there, and every drag event passes the pointer's x to the group, which sets the buttons it has
 * reached. Those buttons run their own click handlers, so a bound parameter is written the same
 * way by a drag as by a direct click. Buttons hold a plain pointer to the registry and take
 * themselves out of it when destroyed.
 */
#include "gui/skin/GFXToggleButton.h"

#include "framework/XmlHelpers.h"

#include <algorithm>

JUCE_IMPLEMENT_SINGLETON(GFXToggleButtonDragGroup)

GFXToggleButtonDragGroup::~GFXToggleButtonDragGroup()
{
    groups.clear();
    // From here on getInstanceWithoutCreating() returns null, so a button destroyed after the
    // registry does not call into it.
    clearSingletonInstance();
}

// Looks up without creating: a drag call for an unknown owner and name finds null and does
// nothing.
GFXToggleButtonDragGroup::Group* GFXToggleButtonDragGroup::find(Owner owner, const juce::String& name)
{
    const auto it = groups.find({ owner, name });
    return it == groups.end() ? nullptr : &it->second;
}

const GFXToggleButtonDragGroup::Group* GFXToggleButtonDragGroup::findGroup(Owner owner, const juce::String& name) const
{
    const auto it = groups.find({ owner, name });
    return it == groups.end() ? nullptr : &it->second;
}

void GFXToggleButtonDragGroup::addButton(Owner owner, const juce::String& name, GFXToggleButton* button)
{
    if (button == nullptr)
        return;
    // operator[] creates the group for its first button. The null check comes before it, so no
    // group starts out empty.
    auto& buttons = groups[{ owner, name }].buttons;
    if (std::find(buttons.begin(), buttons.end(), button) == buttons.end())
        buttons.push_back(button);
}

void GFXToggleButtonDragGroup::removeButton(GFXToggleButton* button)
{
    // The caller gives no key, so all groups are searched. erase() returns the following entry,
    // which is why the loop header does not advance the iterator.
    for (auto it = groups.begin(); it != groups.end();)
    {
        auto& buttons = it->second.buttons;
        buttons.erase(std::remove(buttons.begin(), buttons.end(), button), buttons.end());
        it = buttons.empty() ? groups.erase(it) : std::next(it);
    }
}

void GFXToggleButtonDragGroup::setDragStart(Owner owner, const juce::String& name, int x, int y)
{
    if (auto* group = find(owner, name))
    {
        group->startX = x;
        group->startY = y;
    }
}

void GFXToggleButtonDragGroup::setDragState(Owner owner, const juce::String& name, bool state)
{
    if (auto* group = find(owner, name))
        group->dragState = state;
}

void GFXToggleButtonDragGroup::dragTo(Owner owner, const juce::String& name, int x)
{
    auto* group = find(owner, name);
    if (group == nullptr)
        return;
    // The drag may run either way: a start at 100 and x at 40 give the range 40 to 100.
    const int lo = juce::jmin(group->startX, x);
    const int hi = juce::jmax(group->startX, x);
    // Read before the walk, because a click handler below can write the group's state or make the
    // group disappear.
    const bool state = group->dragState;
    // A button's click handler may change the group (a listener deleting a
    // button): walk a copy and skip buttons that have left meanwhile.
    const auto buttons = group->buttons;
    for (auto* button : buttons)
    {
        // Looked up afresh on each turn: removing its last button erases the group, which would
        // leave the earlier pointer dangling.
        auto* current = find(owner, name);
        if (current == nullptr)
            return;
        if (std::find(current->buttons.begin(), current->buttons.end(), button) == current->buttons.end())
            continue;
        // A button is hit when its first or last pixel column lies in the range. One at 100 with
        // width 30 covers 100 to 129: a drag from 110 to 120 touches neither edge and leaves it
        // alone, and reaching 129 sets it. setToggleState does nothing when the state already
        // matches, so repeated drag events do not click a button again.
        const int left = button->getScreenX();
        const int right = left + button->getWidth() - 1;
        if ((lo <= left && left <= hi) || (lo <= right && right <= hi))
            button->setToggleState(state, juce::sendNotificationSync);
    }
}

GFXToggleButton::GFXToggleButton(const juce::String& name) : juce::Button(name)
{
    setButtonText(name);
    // The library flips the state before it calls clicked(), which therefore reads the new state.
    setClickingTogglesState(true);
    // A skin control never holds the keyboard: a library button with the focus
    // would take Return and space typed elsewhere (a host's transport key, the
    // end of a name typed where nothing is editable) as a click.
    setWantsKeyboardFocus(false);
}

GFXToggleButton::~GFXToggleButton()
{
    // The member only tells whether the button ever joined a group. The registry itself is asked
    // for again, since it may already be gone at shutdown.
    if (dragGroup != nullptr)
        if (auto* registry = GFXToggleButtonDragGroup::getInstanceWithoutCreating())
            registry->removeButton(this);
}

void GFXToggleButton::updateFromParameter(Parameter* parameter)
{
    // Without a notification clicked() does not run, so a value coming from the parameter is not
    // written back to it.
    if (parameter != nullptr)
        setToggleState(parameter->getBoolValue(), juce::dontSendNotification);
}

void GFXToggleButton::loadFromXml(const juce::XmlElement& element, ParameterManager& parameters, NameIdMap& events,
                                  BasePluginEditor* editor)
{
    // Past BaseGFXController on purpose: the strip's frame count follows
    // from the style here, not from "framesNum".
    // NOLINTNEXTLINE(bugprone-parent-virtual-call)
    GUIController::loadFromXml(element, parameters, events, editor);
    // Position and size come before the strip, so that a strip that loads replaces the size from
    // the element with its own frame size.
    loadPosition(element);
    loadSize(element);
    if (xml::tagIs(element, "ToggleButton"))
    {
        loadStyle(element, style);

        // The count follows from the style; the skin's "framesNum" is not used.
        if (auto* gfx = xml::getChild(element, "gfx"))
            loadFilmStrip(*gfx, style == 1 ? 4 : 2);

        loadClickEvent(element, *this);
        setRadioGroupId(xml::getIntAttribute(element, "radioGroupId", 0));

        if (xml::hasAttribute(element, "dragGroup"))
        {
            auto* registry = GFXToggleButtonDragGroup::getInstance();
            // On a second load the button first leaves its old group, or it would be painted by
            // drags of both.
            if (dragGroup != nullptr)
                registry->removeButton(this);
            dragGroupName = xml::getAttribute(element, "dragGroup");
            dragGroup = registry;
            dragGroupOwner = editor;
            registry->addButton(dragGroupOwner, dragGroupName, this);
        }
    }
    repaint();
}

void GFXToggleButton::frameSizeChanged()
{
    setSize(frameWidth, frameHeight);
}

void GFXToggleButton::positionChanged()
{
    setTopLeftPosition(left, top);
}

void GFXToggleButton::blinkStateChanged()
{
    repaint();
}

void GFXToggleButton::mouseDown(const juce::MouseEvent& event)
{
    // The base goes first: a button that fires on the press runs clicked() in here, so the group
    // has its drag state before the first drag event.
    juce::Button::mouseDown(event);
    if (dragGroup != nullptr)
    {
        // Screen coordinates, because dragTo() compares them with the screen positions of other
        // buttons.
        const auto screen = event.getScreenPosition();
        dragGroup->setDragStart(dragGroupOwner, dragGroupName, screen.x, screen.y);
    }
}

void GFXToggleButton::mouseDrag(const juce::MouseEvent& event)
{
    juce::Button::mouseDrag(event);
    if (dragGroup != nullptr)
        dragGroup->dragTo(dragGroupOwner, dragGroupName, event.getScreenPosition().x);
}

// Runs for the user's clicks and for those made by dragTo(). An unbound button still records its
// state for the group.
void GFXToggleButton::clicked()
{
    const bool on = getToggleState();
    if (connectedParameter != nullptr)
    {
        connectedParameter->setBoolValue(on, true);
        notifyValueChanged();
    }
    if (dragGroup != nullptr)
        dragGroup->setDragState(dragGroupOwner, dragGroupName, on);
}

// Off, disabled and blank all show frame 0. An on button shows frame 1 of two, or of four frame 2,
// and 3 while pressed under the mouse.
int GFXToggleButton::frameFor(bool mouseOver, bool buttonDown) const
{
    if (!isEnabled() || isBlankPhase() || !getToggleState())
        return 0;
    if (framesNum == 2)
        return 1;
    if (framesNum == 4)
        return mouseOver && buttonDown ? 3 : 2;
    return 0;
}

void GFXToggleButton::paintButton(juce::Graphics& g, bool mouseOver, bool buttonDown)
{
    if (filmStrip.isValid())
    {
        // Frames are stacked downwards: frame 3 of height 24 is read from y = 72.
        const int frame = frameFor(mouseOver, buttonDown);
        g.drawImage(filmStrip, 0, 0, frameWidth, frameHeight, 0, frame * frameHeight, frameWidth, frameHeight);
        return;
    }
    const bool on = getToggleState();
    const int width = getWidth();
    const int height = getHeight();
    g.setColour(juce::Colour(0xFFB2B2B2));
    g.drawRect(0, 0, width, height, 1);
    g.setColour(juce::Colour(0xFF000000));
    g.drawFittedText(on ? "On" : "Off", 0, 0, width, height, juce::Justification::centredTop, 2, 0.7f);
    const juce::String nameText = connectedParameter != nullptr ? connectedParameter->getName() : juce::String();
    g.drawFittedText(nameText, 0, 0, width, height, juce::Justification::centredBottom, 2, 0.7f);
    // A button too small for the square draws only its frame and texts.
    const float side = 0.75f * static_cast<float>(juce::jmax(0, juce::jmin(height - 32, width)));
    // A button 60 wide and 72 high gives 0.75 * min(40, 60) = 30, placed at x = 15, y = 21. At
    // height 33 the side of 0.75 truncates to 0 and no square is drawn.
    const int s = static_cast<int>(side);
    if (s <= 0)
        return;
    const int x = static_cast<int>(static_cast<float>(width) * 0.5f - side * 0.5f);
    const int y = static_cast<int>(static_cast<float>(height) * 0.5f - side * 0.5f);
    // Filled under the same conditions that give a frame other than 0 in frameFor(), so blinking
    // shows without a strip too.
    if (on && isEnabled() && !isBlankPhase())
        g.fillRect(x, y, s, s);
    else
        g.drawRect(x, y, s, s, 1);
}
