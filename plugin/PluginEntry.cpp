// The module's one exported symbol: makes one plug-in instance for the host.
#include "framework/BasePlugin.h"
#include "framework/VstAbi.h"
#include "framework/NumberText.h"
#include "framework/VstAdapter.h"
#include "framework/XmlHelpers.h"
#include "gui/skin/BasePluginEditor.h"

namespace
{
// Stands in for the product processor until the drum machine exists: the
// framework's processor with the product's identity, rendering silence; its
// state is the host parameters' values.
class StandInPlugin : public BasePlugin
{
public:
    void prepareToPlay(double, int) override {}
    void releaseResources() override {}
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override
    {
        buffer.clear();
        midi.clear();
    }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return true; }
    int getMaxNumOutputChannels() const override { return 24; }
    juce::String getProductName() const override { return "Talvoren"; }
    juce::String getProductPrefix() const override { return "TV"; }
    int getNumHostParameters() const override { return 111; }

    void initialise() override
    {
        buildHostParameterTable();
        BasePlugin::initialise();
    }

    std::unique_ptr<juce::XmlElement> createPluginState() override
    {
        auto root = createPluginDocument("PluginState");
        auto* values = root->createNewChildElement("ParametersState");
        for (int id = 0; id < getNumHostParameters(); ++id)
        {
            if (parameterManager.getParameterById(id) == nullptr)
                continue;
            auto* param = values->createNewChildElement("param");
            param->setAttribute("name", parameterManager.getNameOf(id));
            param->setAttribute("value", numbertext::formatG9(parameterManager.getValueOf(id)));
        }
        return root;
    }

    void readPluginState(const juce::XmlElement& root) override
    {
        if (!isPluginStateDocument(root))
            return;
        for (auto* values : xml::getChildren(root, "ParametersState"))
            for (auto* param : xml::getChildren(*values, "param"))
                if (auto* p = parameterManager.getParameterByName(xml::getAttribute(*param, "name")))
                    parameterManager.setNormalisedValueOf(p->getId(),
                                                          static_cast<float>(xml::getDoubleAttribute(*param, "value")));
    }
};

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
            processor = std::make_unique<StandInPlugin>();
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
