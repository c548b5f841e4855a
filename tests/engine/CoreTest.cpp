/*
 * Tests the core that owns the drum voices: how parameters, triggers and sample rate reach them,
 * and how the extra trigger pulse is shaped. The tests set parameters, trigger tracks and call
 * renderNextSample, which also takes over changes waiting from setParameter and fills one value
 * per instrument. The pulse is drawn by a separate call and needs its enable flag and source set
 * before the trigger. Several tests sweep sample rates and settings to show that the output stays
 * finite and bounded, and one changes parameters from a second thread while the first renders.
 */
#include "engine/DrumMachineCore.h"
#include "engine/ParameterIds.h"
#include "engine/TalvorenCore.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <random>
#include <thread>
#include <vector>

namespace
{
// An array cannot be the element type of a std::vector by itself, so one sample of all instruments
// is wrapped in a struct.
struct Frame
{
    double v[numInstruments];
};

// Rendering goes on from the core's present state, so successive calls continue the same sound.
std::vector<Frame> renderCore(TalvorenCore& core, int samples)
{
    std::vector<Frame> frames(static_cast<size_t>(samples));
    for (auto& f : frames)
        core.renderNextSample(f.v);
    return frames;
}

// This covers the levels and the main volume too, so a test that needs those at another value has
// to set them afterwards.
void setAll(TalvorenCore& core, float value)
{
    for (int id = 0; id < TalvorenCore::numParameters; ++id)
        core.setParameter(id, value);
}
} // namespace

// Exact equality pins the generator's sequence from its reset state. Any change to its seed, its
// order of steps or its scaling changes the sound of every voice that uses it and fails here.
TEST(TalvorenCore, NoiseStartsFromTheSameWords)
{
    TalvorenCore::NoiseGenerator noise;
    noise.reset();
    EXPECT_EQ(noise.next(), -0.06326797604560852);
    EXPECT_EQ(noise.next(), 0.4700653553009033);
    EXPECT_EQ(noise.next(), 0.4109640419483185);
    EXPECT_EQ(noise.next(), 0.012195399962365627);
}

// Both cores get the same calls in the same order and must agree to the last bit, so no state may
// be shared between cores or taken from outside. ASSERT stops at the first difference instead of
// reporting thousands.
TEST(TalvorenCore, RendersDeterministically)
{
    TalvorenCore a(nullptr), b(nullptr);
    for (auto* core : { &a, &b })
    {
        setAll(*core, 0.5f);
        core->setSampleRate(48000.0f);
        for (int i = 0; i < numInstruments; ++i)
            core->trigger(i, 1.0f);
    }
    const auto x = renderCore(a, 4800);
    const auto y = renderCore(b, 4800);
    for (size_t s = 0; s < x.size(); ++s)
        for (int i = 0; i < numInstruments; ++i)
            ASSERT_EQ(x[s].v[i], y[s].v[i]) << s << " " << i;
}

TEST(TalvorenCore, ParametersReachTheirVoices)
{
    TalvorenCore core(nullptr);
    core.setParameter(paramids::midCongaLevel, 0.25f);
    core.setParameter(paramids::bassDrumDecay, 1.0f);
    core.setParameter(paramids::midCongaDecay, 0.0f);
    core.setParameter(paramids::midCongaTunning, 1.0f);
    core.setParameter(paramids::lowTomDecay, 0.5f);
    core.setParameter(paramids::openHiHatDecay, 0.0f);
    core.setParameter(paramids::mainVolume, 0.75f);
    core.setParameter(-1, 1.0f);                          // ignored
    core.setParameter(TalvorenCore::numParameters, 1.0f); // ignored
    core.setParameter(1000, 1.0f);                        // ignored
    double frame[numInstruments];
    // One sample has to be rendered before the checks, because parameter changes are picked up
    // there.
    core.renderNextSample(frame);

    EXPECT_EQ(core.getVoice(3).getTargetLevel(), 0.25);
    // No call above sets this voice's level, so it must still be 1. A level sent to the wrong
    // voice would show here.
    EXPECT_EQ(core.getVoice(2).getTargetLevel(), 1.0);
    // The cast to a reference throws if the voice at this index has another type, so these lines
    // also check the order of the voices.
    EXPECT_NEAR(dynamic_cast<TalvorenBassDrum&>(core.getVoice(BassDrum)).getDamping(), 0.01, 1e-4);
    auto& mc = dynamic_cast<TalvorenConga&>(core.getVoice(MidConga));
    // Decay 0 multiplies the middle damping by 4, giving 0.112, and tuning 1 raises 285 Hz to
    // about 322.3 Hz.
    EXPECT_DOUBLE_EQ(mc.getDamping(), 4 * 0.028);
    EXPECT_DOUBLE_EQ(mc.getFrequency(), 285.0 * 1.131);
    EXPECT_DOUBLE_EQ(dynamic_cast<TalvorenTom&>(core.getVoice(LowTom)).getDamping(), 0.04);
    EXPECT_NEAR(core.getOpenHiHat().getDecayRate(), 0.00032, 1e-6);
    EXPECT_EQ(core.getMainVolumeTarget(), 0.75);
}

// The main volume glides instead of jumping, starting from 0 in a new core. Muting acts on the
// output alone, so the voice below runs on unheard.
TEST(TalvorenCore, MainVolumeFadesInAndScalesEveryVoice)
{
    TalvorenCore core(nullptr);
    EXPECT_EQ(core.getMainVolume(), 0.0);
    core.setParameter(paramids::mainVolume, 0.0f);
    core.trigger(BassDrum, 1.0f);
    for (const auto& f : renderCore(core, 2000))
        ASSERT_LT(std::abs(f.v[BassDrum]), 1e-15);   // only the anti-denormal offset remains
    EXPECT_TRUE(core.getVoice(BassDrum).isActive()); // silenced, still running

    core.setParameter(paramids::mainVolume, 1.0f);
    double frame[numInstruments];
    core.renderNextSample(frame);
    // Each sample covers 0.002 of the distance to the target, so the first step from 0 towards 1
    // lands on 0.002.
    EXPECT_NEAR(core.getMainVolume(), 0.002, 1e-12);
    // Together with the sample above that makes 2300 steps: 1 - 0.998^2300 is about 0.99.
    renderCore(core, 2299);
    EXPECT_NEAR(core.getMainVolume(), 0.99, 0.001);
}

// The choke is a state of the open hat set by the closed hat's trigger, and the open hat's own
// trigger takes it back.
TEST(TalvorenCore, ClosedHiHatChokesTheOpenOne)
{
    TalvorenCore core(nullptr);
    core.trigger(ClosedHiHat, 1.0f); // the open hat is silent: it is marked all the same
    EXPECT_EQ(core.getOpenHiHat().getMode(), 8.0);
    EXPECT_FALSE(core.getVoice(OpenHiHat).isActive());
    core.trigger(OpenHiHat, 1.0f);
    EXPECT_EQ(core.getOpenHiHat().getMode(), 1.0);
    renderCore(core, 100);
    // After 100 samples the hat is in its normal decay, which gives the later check something to
    // differ from: without the choke this rate would simply continue.
    EXPECT_NEAR(core.getOpenHiHat().getEnvelopeRate(), core.getOpenHiHat().getDecayRate(), 1e-15);
    core.trigger(ClosedHiHat, 1.0f);
    // The new rate takes effect when the next sample is rendered, so one is needed before the
    // check.
    renderCore(core, 1);
    EXPECT_EQ(core.getOpenHiHat().getEnvelopeRate(), 0.001);

    // the choke shortens the open hat
    const auto ringLength = [](float chokeAfter) {
        // A new core for each run keeps the choked ring from influencing the free one.
        TalvorenCore c(nullptr);
        setAll(c, 0.5f);
        c.setSampleRate(44100.0f);
        c.trigger(OpenHiHat, 1.0f);
        int last = 0;
        for (int s = 0; s < 3 * 44100; ++s)
        {
            // The value 1e9 lies far beyond the 132300 samples of the loop, so that run is never
            // choked.
            if (s == static_cast<int>(chokeAfter))
                c.trigger(ClosedHiHat, 1.0f);
            double f[numInstruments];
            c.renderNextSample(f);
            // The last sample above a fixed threshold marks the end of the ring. Both runs share
            // the same levels, so the threshold need not follow the peak.
            if (std::abs(f[OpenHiHat]) > 1e-4)
                last = s;
        }
        return last;
    };
    EXPECT_LT(ringLength(2000.0f), ringLength(1e9f) / 2);
}

// The filter position is set before the rate changes, so its coefficients must be worked out again
// for 96000 Hz.
TEST(TalvorenCore, MetalBandsKeepTheirFrequencyAcrossRateChanges)
{
    TalvorenCore core(nullptr);
    core.setParameter(paramids::hiHatFiltersFreq, 0.2f);
    core.setSampleRate(96000.0f);
    EXPECT_DOUBLE_EQ(core.getHiHatFilterPosition(), static_cast<double>(0.2f));
    synth::Biquad expected;
    // The position 0.2 gives 7117 * 0.7, about 4982 Hz. The literal is a float widened to double,
    // just as the core receives it; a plain 0.2 would differ in the last digits and break the
    // exact comparison.
    const double w = synth::twoPi * (7117.0 * (static_cast<double>(0.2f) + 0.5)) / 96000.0;
    expected.setBandPass(w, std::sin(w) * 0.125);
    EXPECT_EQ(core.getMetalBandA().b0, expected.b0);
    EXPECT_EQ(core.getMetalBandA().a1, expected.a1);
    EXPECT_EQ(core.getMetalBandA().a2, expected.a2);
}

TEST(TalvorenCore, AccentTrackStartsNoVoiceButCanDriveThePulse)
{
    TalvorenCore core(nullptr);
    core.triggerOutputEnabled = true;
    core.triggerOutputSource = Accent;
    // The reset comes before the triggers; after them it would stop the pulse that is expected
    // below.
    core.resetTriggerOutput();
    // Accent is a valid track without a voice, the others lie outside the range. The loop shows
    // that none of them starts a voice, and the pulse can come only from Accent.
    for (int index : { int { Accent }, -1, 18, 100 })
        core.trigger(index, 1.0f);
    for (int i = 0; i < numInstruments; ++i)
        EXPECT_FALSE(core.getVoice(i).isActive()) << i;
    EXPECT_TRUE(core.isPulseRunning());
}

// The period equals 44100 / 1.1 samples, and the pulse stops after half of it instead of
// repeating.
TEST(DrumMachineCore, TriggerPulseShapeAt44100)
{
    DrumMachineCore core(nullptr);
    core.setSampleRate(44100.0f);
    EXPECT_DOUBLE_EQ(core.getPulsePeriod(), 40090.90909090909);
    EXPECT_EQ(core.getPulseHarmonics(), 40091.0);
    EXPECT_EQ(core.getPulseWidth(), 39369.0);

    // disabled, or another track: nothing happens
    core.trigger(0, 1.0f);
    // The pulse needs both conditions, enabled and the right source, so each is withheld once
    // while the other calls stay the same.
    EXPECT_FALSE(core.isPulseRunning());
    core.triggerOutputEnabled = true;
    core.triggerOutputSource = 5;
    core.trigger(4, 1.0f);
    EXPECT_FALSE(core.isPulseRunning());

    core.trigger(5, 1.0f);
    EXPECT_TRUE(core.isPulseRunning());
    std::vector<double> out;
    int runningFor = 0;
    for (int i = 0; i < 44100; ++i)
    {
        out.push_back(core.renderTriggerOutputSample());
        // The stored value is the number of samples after which the pulse was still running, one
        // less than the number needed to finish it.
        if (core.isPulseRunning())
            runningFor = i + 1;
    }
    // from phase -60.1 to half a period (20045.45): 20106 samples, about 0.456 s
    EXPECT_EQ(runningFor, 20105);
    // The phase starts near -60, so the positive spike falls about 60 samples in. Period minus
    // width is about 722 samples, and the negative spike follows at 783. By sample 5000 the signal
    // is almost flat.
    EXPECT_NEAR(out[60], 0.256, 0.001);
    EXPECT_NEAR(out[783], -0.267, 0.001);
    EXPECT_NEAR(out[5000], 0.0009, 0.0001);
    for (double v : out)
        ASSERT_TRUE(std::isfinite(v));
    EXPECT_FALSE(core.isPulseRunning()); // half a period later it holds

    // the plain core renders no voices: the buffer keeps its contents
    double frame[numInstruments];
    // A marker value shows that the buffer is really left alone; zeros could also have been
    // written by the call.
    for (auto& v : frame)
        v = 7.0;
    core.renderNextSample(frame);
    for (double v : frame)
        EXPECT_EQ(v, 7.0);
}

// The pulse is recomputed for each rate, so low and very high ones are tried as well. The bounds
// show that it is neither lost nor runs away.
TEST(DrumMachineCore, PulseStaysFiniteAtEveryRate)
{
    for (float rate : { 8000.0f, 11025.0f, 22050.0f, 44100.0f, 48000.0f, 88200.0f, 96000.0f, 192000.0f, 384000.0f })
    {
        DrumMachineCore core(nullptr);
        core.setSampleRate(rate);
        core.triggerOutputEnabled = true;
        core.triggerOutputSource = 0;
        core.resetTriggerOutput();
        double peak = 0.0;
        const int length = static_cast<int>(rate);
        for (int i = 0; i < length; ++i)
        {
            // Triggers come every third of a second, sooner than the pulse of about 0.456 s ends,
            // so restarts really meet a running pulse.
            if (i % (length / 3) == 0)
                core.trigger(0, 1.0f); // restarts while running add to the old pulse
            const double v = core.renderTriggerOutputSample();
            ASSERT_TRUE(std::isfinite(v)) << rate << " " << i;
            peak = std::max(peak, std::abs(v));
        }
        EXPECT_GT(peak, 0.1) << rate;
        EXPECT_LT(peak, 1.0) << rate;
    }
}

// Every rate is combined with the lowest, middle and highest settings, as filters tend to become
// unstable at extremes.
TEST(TalvorenCore, OutputStaysFiniteAndBoundedAtEveryRate)
{
    const float settings[] = { 0.0f, 0.5f, 1.0f };
    const float velocities[] = { 0.0f, 0.3779527559055118f, 1.0f, 1.3779527559055118f };
    for (float rate : { 8000.0f, 44100.0f, 48000.0f, 96000.0f, 192000.0f, 384000.0f })
    {
        for (float setting : settings)
        {
            TalvorenCore core(nullptr);
            setAll(core, setting);
            // The ids below numInstruments are the voice levels. They go back to full, since a
            // setting of 0 would otherwise mute everything and hide a filter that runs away.
            for (int level = 0; level < numInstruments; ++level)
                core.setParameter(level, 1.0f);
            core.setParameter(paramids::mainVolume, 1.0f);
            core.setSampleRate(rate);
            const int length = static_cast<int>(rate * 1.0);
            // A trigger every 0.2 s makes five hits in the second rendered, and the fifth takes
            // the first velocity again. Voices still ringing are retriggered along the way.
            const int spacing = static_cast<int>(rate * 0.2);
            double peak = 0.0;
            double frame[numInstruments];
            for (int s = 0; s < length; ++s)
            {
                if (s % spacing == 0)
                {
                    const float velocity = velocities[(s / spacing) % 4];
                    for (int i = 0; i < numTracks; ++i)
                        core.trigger(i, velocity);
                }
                core.renderNextSample(frame);
                for (int i = 0; i < numInstruments; ++i)
                {
                    ASSERT_TRUE(std::isfinite(frame[i])) << rate << " " << setting << " voice " << i << " at " << s;
                    peak = std::max(peak, std::abs(frame[i]));
                }
            }
            // Full levels, full main volume and the highest accented level are loud
            // by design (the clap reaches about 7 at 44100 Hz and louder below);
            // what must not happen is a filter running away.
            EXPECT_LT(peak, rate >= 44100.0f ? 12.0 : 128.0) << rate << " " << setting;
            // The lower bound keeps the test from passing on silence.
            EXPECT_GT(peak, 0.01) << rate << " " << setting;
        }
    }
}

// The first part checks when a change lands, the middle part runs both threads at full speed, and
// the last part checks that changes made while nothing renders are not lost.
TEST(TalvorenCore, ParameterChangesFromAnotherThreadLandWithoutBlocking)
{
    TalvorenCore core(nullptr);
    setAll(core, 0.5f);
    core.setSampleRate(44100.0f);
    double frame[numInstruments];
    core.renderNextSample(frame);

    // on the thread that rendered last, too, a change waits for the next
    // sample: the host's next block may come on another thread
    core.setParameter(paramids::bassDrumLevel, 0.3f);
    EXPECT_NE(core.getVoice(0).getTargetLevel(), static_cast<double>(0.3f));
    core.renderNextSample(frame);
    EXPECT_EQ(core.getVoice(0).getTargetLevel(), static_cast<double>(0.3f));
    core.triggerOutputEnabled = true;
    core.triggerOutputSource = 0;
    core.trigger(0, 1.0f);
    // The reset is a request too: the pulse is still running right after the call and has stopped
    // once the next sample is rendered.
    core.resetTriggerOutput();
    EXPECT_TRUE(core.isPulseRunning());
    core.renderNextSample(frame);
    EXPECT_FALSE(core.isPulseRunning());
    core.triggerOutputEnabled = false;

    std::atomic<bool> stop { false };
    std::thread writer([&] {
        // The fixed seed repeats the sequence of values, while its timing against the rendering
        // thread differs from run to run.
        std::mt19937 gen(42);
        std::uniform_real_distribution<float> value(0.0f, 1.0f);
        std::uniform_int_distribution<int> id(0, TalvorenCore::numParameters - 1);
        while (!stop.load())
        {
            core.setParameter(id(gen), value(gen));
            core.triggerOutputSource = id(gen) % numTracks;
            core.triggerOutputEnabled = (id(gen) & 1) != 0;
            core.resetTriggerOutput();
        }
    });
    // With a trigger every 2000 samples the loop makes 100 of them, going round all tracks while
    // the writer keeps changing parameters, pulse source and enable flag.
    for (int s = 0; s < 200000; ++s)
    {
        if (s % 2000 == 0)
            core.trigger((s / 2000) % numTracks, 1.0f);
        core.renderNextSample(frame);
        // The writer may flip the flag between this test and the call, so the pulse must be finite
        // whichever value the core sees.
        if (core.triggerOutputEnabled)
        {
            ASSERT_TRUE(std::isfinite(core.renderTriggerOutputSample()));
        }
        for (double v : frame)
            ASSERT_TRUE(std::isfinite(v));
    }
    stop = true;
    // The writer has to be finished before the next part, or its random values could overwrite the
    // ones checked there.
    writer.join();

    // from another thread the value waits for the next sample
    std::thread([&] {
        // The thread is joined at once, so all three values are stored before the checks, yet none
        // has reached a voice until a sample is rendered.
        core.setParameter(paramids::bassDrumLevel, 0.8f);
        core.setParameter(paramids::mainVolume, 0.25f);
        core.setParameter(paramids::bassDrumDecay, 1.0f);
    }).join();
    EXPECT_NE(core.getVoice(0).getTargetLevel(), static_cast<double>(0.8f));
    core.renderNextSample(frame);
    EXPECT_EQ(core.getVoice(0).getTargetLevel(), static_cast<double>(0.8f));
    EXPECT_EQ(core.getMainVolumeTarget(), 0.25);
    EXPECT_NEAR(dynamic_cast<TalvorenBassDrum&>(core.getVoice(BassDrum)).getDamping(), 0.01, 1e-4);
}

// Each voice gets a new core, so the sound measured belongs to it alone.
TEST(TalvorenCore, EveryVoiceIsAudibleAndBelowClippingAtDefaultSettings)
{
    for (float rate : { 44100.0f, 96000.0f })
    {
        for (int voice = 0; voice < numInstruments; ++voice)
        {
            TalvorenCore core(nullptr);
            setAll(core, 0.5f);
            core.setSampleRate(rate);
            double frame[numInstruments];
            for (int s = 0; s < static_cast<int>(rate * 0.1); ++s)
                core.renderNextSample(frame); // the main volume fades in
            core.trigger(voice, 1.0f);
            double peak = 0.0, others = 0.0;
            for (int s = 0; s < static_cast<int>(rate); ++s)
            {
                core.renderNextSample(frame);
                for (int i = 0; i < numInstruments; ++i)
                {
                    // The reference picks the meter to raise: the triggered voice has its own, and
                    // all the rest share one.
                    double& meter = i == voice ? peak : others;
                    meter = std::max(meter, std::abs(frame[i]));
                }
            }
            EXPECT_GT(peak, 0.03) << instrumentShortNames[voice] << " at " << rate; // about -30 dBFS
            EXPECT_LT(peak, 0.5) << instrumentShortNames[voice] << " at " << rate;
            // A silent voice may give no more than the tiny offset against denormals; anything
            // larger would be sound leaking from the triggered one.
            EXPECT_LT(others, 1e-15) << instrumentShortNames[voice] << " at " << rate;
        }
    }
}
