// The module's one exported symbol: makes one plug-in instance for the host.
#include "drummachine/Talvoren.h"
#include "framework/VstAbi.h"
#include "framework/VstAdapter.h"
#include "gui/editor/TalvorenEditor.h"
#include "gui/skin/BasePluginEditor.h"

namespace
{
const VstAdapter::Identity identity { vst::fourCharCode('T', 'L', 'V', '2'), (1 << 16) | (5 << 8) | 1,
                                      "Talvoren developers" };

vst::AEffect* createInstance(vst::audioMasterCallback host)
{
    auto juceLifetime = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
    juce::MessageManager::getInstance();

    if (host == nullptr || host(nullptr, vst::audioMasterVersion, 0, 0, nullptr, 0.0f) == 0)
        return nullptr;

    // The first instance is made here, on the thread that made the message
    // manager; later ones on the module's message thread, which then runs.
    std::unique_ptr<BasePlugin> processor;
    VstAdapter::callOnMessageThread([&processor] {
        try
        {
            registerBasePluginEditor();
            registerTalvorenEditor();
            processor = std::make_unique<Talvoren>();
            processor->prepareInstance();
            processor->initialise();
            processor->buildEditor();
        }
        catch (...)
        {
            processor.reset();
        }
    });
    if (processor == nullptr)
        return nullptr;

    auto* adapter = new VstAdapter(host, std::move(processor), identity, std::move(juceLifetime),
                                   VstAdapter::MessageLoop::ownThread);
    return adapter->getEffect();
}
} // namespace

extern "C" __attribute__((visibility("default"))) vst::AEffect* VSTPluginMain(vst::audioMasterCallback host)
{
    try
    {
        return createInstance(host);
    }
    catch (...)
    {
        return nullptr;
    }
}
