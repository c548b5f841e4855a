/*
 * Splits one control into two press areas and shows which is held. A press picks the zone, fires
 * that zone's event at once and repaints; dragging and releasing only change the picture. Zone
 * values double as strip frame numbers, so getShownFrame can return them directly.
 */
#include "gui/skin/GFXRocker.h"

#include "framework/XmlHelpers.h"

GFXRocker::GFXRocker(const juce::String& name) : juce::Component(name) {}

GFXRocker::~GFXRocker() = default;

// Other action types are ignored, and an id left at -1 means that mouseDown fires nothing for that
// combination.
void GFXRocker::setAction(const juce::String& type_, int eventId, const juce::String&)
{
    if (type_ == "onLessClick")
        lessClickEventId = eventId;
    else if (type_ == "onMoreClick")
        moreClickEventId = eventId;
    else if (type_ == "onLessClickWithCtrl")
        lessCtrlClickEventId = eventId;
    else if (type_ == "onMoreClickWithCtrl")
        moreCtrlClickEventId = eventId;
}

void GFXRocker::loadFromXml(const juce::XmlElement& element, ParameterManager& parameters, NameIdMap& events,
                            BasePluginEditor* editor)
{
    BaseGFXController::loadFromXml(element, parameters, events, editor);
    if (xml::tagIs(element, "Rocker"))
    {
        const auto typeText = xml::getAttribute(element, "type", "vertical");
        // A type other than these two leaves the current orientation in place.
        if (typeText == "vertical")
            type = 0;
        else if (typeText == "horizontal")
            type = 1;
    }
    setTopLeftPosition(left, top);
    setSize(frameWidth, frameHeight);
    repaint();
}

GFXRocker::Zone GFXRocker::zoneAt(juce::Point<int> position) const
{
    // More is the upper half or the right half. The middle belongs to Less: at height 40, y = 19
    // is More and y = 20 is Less; at width 40, x = 20 is Less and x = 21 is More.
    const bool more = type == 0 ? position.y < getHeight() / 2 : position.x > getWidth() / 2;
    return more ? More : Less;
}

void GFXRocker::mouseDown(const juce::MouseEvent& event)
{
    dragFlag = false;
    zone = zoneAt(event.getPosition());
    const bool ctrl = event.mods.isCtrlDown();
    // A ctrl press looks only at the ctrl ids, so without one it fires nothing, even if the half
    // has a plain event.
    const int eventId = zone == More ? (ctrl ? moreCtrlClickEventId : moreClickEventId)
                                     : (ctrl ? lessCtrlClickEventId : lessClickEventId);
    if (eventId != -1)
        triggerEvent(eventId);
    repaint();
}

void GFXRocker::mouseDrag(const juce::MouseEvent& event)
{
    // The zone itself is kept, so coming back inside shows the half pressed at mouse-down again,
    // even when the pointer returns over the other half.
    dragFlag = !getLocalBounds().contains(event.getPosition());
    repaint();
}

void GFXRocker::mouseUp(const juce::MouseEvent&)
{
    dragFlag = false;
    zone = Neutral;
    repaint();
}

int GFXRocker::getShownFrame() const
{
    return dragFlag ? Neutral : zone;
}

void GFXRocker::paint(juce::Graphics& g)
{
    if (filmStrip.isValid())
    {
        const int frame = getShownFrame();
        g.drawImage(filmStrip, 0, 0, frameWidth, frameHeight, 0, frame * frameHeight, frameWidth, frameHeight);
        return;
    }
    const juce::Colour pressed(0xFF7F7F7F);
    const juce::Colour released(0xFFB2B2B2);
    const int width = getWidth();
    const int height = getHeight();
    const int hw = width / 2;
    const int hh = height / 2;
    g.fillAll(juce::Colour(0xFFE5E5E5));
    if (type == 1)
    {
        g.setColour(zone == Less ? pressed : released);
        // The halves leave a gap of two pixels at even sizes: at width 40 they cover 0..18 and
        // 21..39.
        g.fillRect(0, 0, hw - 1, height);
        g.setColour(zone == More ? pressed : released);
        g.fillRect(hw + 1, 0, hw - 1, height);
    }
    else
    {
        // More is on top here, matching zoneAt for the vertical type.
        g.setColour(zone == More ? pressed : released);
        g.fillRect(0, 0, width, hh - 1);
        g.setColour(zone == Less ? pressed : released);
        g.fillRect(0, hh + 1, width, hh - 1);
    }
    g.setColour(juce::Colour(0xFF000000));
    g.drawRect(0, 0, width, height, 1);
}
