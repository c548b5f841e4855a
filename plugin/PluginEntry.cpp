// The module's one exported symbol: makes one plug-in instance for the host.
#include "drummachine/Talvoren.h"
#include "framework/ModuleMessageThread.h"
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
    // JUCE is made first (by the module's message thread), then the host asked.
    auto user = std::make_unique<ModuleMessageThread::User>();
    if (!*user)
        return nullptr;
    if (host == nullptr || host(nullptr, vst::audioMasterVersion, 0, 0, nullptr, 0.0f) == 0)
        return nullptr;

    // The processor and its adapter are made in one job on the message thread,
    // so nothing of the processor runs there before the adapter is complete.
    vst::AEffect* effect = nullptr;
    ModuleMessageThread::call([host, &user, &effect] {
        try
        {
            registerBasePluginEditor();
            registerTalvorenEditor();
            std::unique_ptr<BasePlugin> processor = std::make_unique<Talvoren>();
            processor->prepareInstance();
            processor->initialise();
            processor->buildEditor();
            auto* adapter = new VstAdapter(host, std::move(processor), identity, std::move(user),
                                           VstAdapter::MessageLoop::ownThread);
            effect = adapter->getEffect();
        }
        catch (...)
        {
            effect = nullptr;
        }
    });
    return effect;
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
