// Cost of creating a plug-in instance with its editor built, as a host pays
// it when it loads the plug-in into a project.
//
// EntryPoint: through VSTPluginMain of the built module, effClose after each
// (another instance stays open, so the module and its message thread stay
// up). The editor reads the product's own skin from the module.
//
// WholeSkin: in process, the product processor's start-up with the editor
// reading a skin of the product's size: 259 controls and 232 distinct film
// strips (six named twice) over a 900 x 575 background. "cold" decodes every
// strip, as the first instance does; "shared" finds them decoded by an earlier
// instance. Both include the processor's own start-up.

#include "drummachine/Talvoren.h"
#include "gui/editor/TalvorenEditor.h"
#include "gui/skin/SkinResources.h"
#include "tools/host/Host.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace
{
void createThroughEntry(benchmark::State& state)
{
    host::PluginHost anchor;
    if (anchor.load(TALVOREN_PLUGIN_PATH) != host::PluginHost::LoadResult::ok)
    {
        state.SkipWithError("the plug-in does not load");
        return;
    }
    for (auto _ : state)
    {
        host::PluginHost instance;
        if (instance.load(TALVOREN_PLUGIN_PATH) != host::PluginHost::LoadResult::ok)
        {
            state.SkipWithError("the plug-in does not load");
            return;
        }
        state.PauseTiming();
        instance.unload();
        state.ResumeTiming();
    }
}

// A strip of rendered-looking frames: shading with a little noise, so that
// the PNG data is of a real strip's size rather than a flat colour's.
juce::MemoryBlock makeStrip(int width, int frameHeight, int frames, int seed)
{
    juce::Image image(juce::Image::ARGB, width, frameHeight * frames, true);
    juce::Random random(seed);
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < width; ++x)
        {
            const auto base = static_cast<juce::uint8>((x * 3 + y * 5 + seed) & 0xff);
            const auto noise = static_cast<juce::uint8>(random.nextInt(24));
            image.setPixelAt(x, y, juce::Colour(base, static_cast<juce::uint8>(base / 2 + noise), noise, 1.0f));
        }
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream(image, out);
    return out.getMemoryBlock();
}

struct Kind
{
    const char* tag;
    int count, width, frameHeight, frames;
};

// The product skin's controls by kind.
const Kind kinds[] = {
    { "Knob", 79, 44, 44, 31 },     { "MultiStateButton", 102, 34, 24, 4 },
    { "Animation", 39, 14, 14, 2 }, { "Button", 15, 36, 36, 2 },
    { "Switch", 3, 30, 40, 3 },     { "NumericDisplay", 18, 0, 0, 0 },
    { "Display", 2, 0, 0, 0 },      { "PatternNumberDisplay", 1, 0, 0, 0 },
};

std::map<juce::String, juce::MemoryBlock> makeWholeSkin(size_t& imageBytes)
{
    std::map<juce::String, juce::MemoryBlock> resources;
    resources["Background.png"] = makeStrip(900, 575, 1, 1);
    juce::String skin = "<PluginEditor application=\"Talvoren\" background=\"Background.png\">\n";
    int control = 0, strips = 0;
    for (const auto& kind : kinds)
        for (int i = 0; i < kind.count; ++i, ++control)
        {
            const auto name = juce::String(kind.tag) + juce::String(i);
            skin << "<" << kind.tag << " name=\"" << name << "\">"
                 << "<links><link as=\"connectedTo\" param=\"Bass Drum Level\"/></links>"
                 << "<actions><action type=\"onClick\" event=\"Options\"/></actions>";
            if (kind.frames > 0)
            {
                // Six strips are named twice, as in the product's skin.
                const int strip = strips < 232 ? strips : strips - 232;
                ++strips;
                const auto file = "Strip" + juce::String(strip) + ".png";
                if (resources.count(file) == 0)
                    resources[file] = makeStrip(kind.width, kind.frameHeight, kind.frames, strip + 2);
                skin << "<gfx resource=\"" << file << "\" framesNum=\"" << kind.frames << "\"/>";
            }
            skin << "<pos left=\"" << (control * 37) % 860 << "\" top=\"" << (control * 53) % 540 << "\"/>"
                 << "</" << kind.tag << ">\n";
        }
    skin << "</PluginEditor>\n";
    resources["skin.xml"] = juce::MemoryBlock(skin.toRawUTF8(), skin.getNumBytesAsUTF8());
    imageBytes = 0;
    for (auto& [name, block] : resources)
        if (name.endsWith(".png"))
            imageBytes += block.getSize();
    return resources;
}

void createWithWholeSkin(benchmark::State& state, bool shared)
{
    size_t imageBytes = 0;
    const auto resources = makeWholeSkin(imageBytes);
    registerBasePluginEditor();
    registerTalvorenEditor();
    skinresources::setOverlay(resources);
    int controls = 0;
    {
        // The earlier instance whose strips a shared start-up finds.
        Talvoren first;
        first.initialise();
        first.buildEditor();
        if (auto* editor = dynamic_cast<BasePluginEditor*>(first.getEditorComponent()))
            controls = editor->getSkinComponents().size();
        for (auto _ : state)
        {
            if (!shared)
            {
                state.PauseTiming();
                skinresources::setOverlay(resources);
                state.ResumeTiming();
            }
            auto tv = std::make_unique<Talvoren>();
            tv->initialise();
            tv->buildEditor();
            benchmark::DoNotOptimize(tv->getEditorComponent());
            state.PauseTiming();
            tv.reset();
            state.ResumeTiming();
        }
    }
    skinresources::clearOverlay();
    juce::ImageCache::releaseUnusedImages();
    state.counters["controls"] = controls;
    state.counters["png_MB"] = static_cast<double>(imageBytes) / 1.0e6;
}
} // namespace

BENCHMARK(createThroughEntry)->Name("EntryPoint")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(createWithWholeSkin, cold, false)->Name("WholeSkin/cold")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(createWithWholeSkin, shared, true)->Name("WholeSkin/shared")->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
