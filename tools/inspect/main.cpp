// Prints what the module holds: the parameters and the events read from its
// embedded resources.
#include "framework/BoolParameter.h"
#include "framework/EnumParameter.h"
#include "framework/FloatParameter.h"
#include "framework/IntParameter.h"
#include "framework/NameIdMap.h"
#include "framework/NoteParameter.h"
#include "framework/ParameterManager.h"
#include "framework/StringParameter.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdio>

namespace
{
// The first cast that succeeds names the kind, so a type deriving from another one tested here has
// to come before it. A null pointer fails each cast and ends up as "?".
const char* kindOf(Parameter* p)
{
    if (dynamic_cast<BoolParameter*>(p) != nullptr)
        return "bool";
    if (dynamic_cast<EnumParameter*>(p) != nullptr)
        return "enum";
    if (dynamic_cast<NoteParameter*>(p) != nullptr)
        return "note";
    if (dynamic_cast<IntParameter*>(p) != nullptr)
        return "int";
    if (dynamic_cast<FloatParameter*>(p) != nullptr)
        return "float";
    if (dynamic_cast<StringParameter*>(p) != nullptr)
        return "string";
    return "?";
}
} // namespace

int main()
{
    // Declared first so that it is destroyed last, which keeps JUCE running until the manager and
    // the map are gone.
    juce::ScopedJuceInitialiser_GUI juce;

    ParameterManager manager;
    manager.loadDefinitionsFromResource("parameters.xml");
    std::printf("%d parameters\n", manager.getNumParameters());
    for (int i = 0; i < manager.getNumParameters(); ++i)
    {
        auto* p = manager.getParameter(i);
        // Temporaries in the arguments live until printf returns, so the raw UTF-8 pointers stay
        // valid for the call.
        std::printf("  %4d  %-36s %-6s %-16s%s\n", p->getId(), p->getName().toRawUTF8(), kindOf(p),
                    p->getText().toRawUTF8(), p->isAutomatable() ? " auto" : "");
    }

    NameIdMap events;
    events.loadEventsResource("events.xml");
    std::printf("%d events\n", events.size());
    // Probes ids 0 to 110 and skips one without a name, so gaps in the numbering print nothing.
    for (int id = 0; id < 111; ++id)
        if (events.getNameOf(id).isNotEmpty())
            std::printf("  %4d  %s\n", id, events.getNameOf(id).toRawUTF8());
    return 0;
}
