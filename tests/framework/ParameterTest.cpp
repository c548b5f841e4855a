/*
 * Pins down how the parameter types store, convert, clamp and print their values, and how they
 * notify listeners. A set goes through conversion and clamping first, then comparison with the
 * held value; when the value differs and the notify flag is true, synchronous listeners run at
 * once on the setting thread, while asynchronous ones run later from the message queue. The
 * listener tests record texts or tags to check the number and order of calls. The type tests
 * mostly pass false for the flag and drive tables of inputs with expected results.
 */
#include "framework/BoolParameter.h"
#include "framework/EnumParameter.h"
#include "framework/FloatParameter.h"
#include "framework/IntParameter.h"
#include "framework/NoteParameter.h"
#include "framework/StringParameter.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace
{
// The text is stored before onChange runs, so when onChange writes to the parameter again, the
// nested text follows the one that triggered it.
struct RecordingListener : Parameter::Listener
{
    std::vector<juce::String> texts; // the parameter's text at each call
    int begins = 0;
    int ends = 0;
    std::function<void(Parameter*)> onChange;

    void parameterChanged(Parameter* p) override
    {
        texts.push_back(p->getText());
        if (onChange)
            onChange(p);
    }
    void parameterChangeGestureBegin(Parameter*) override { ++begins; }
    void parameterChangeGestureEnd(Parameter*) override { ++ends; }
    // Counts value changes; gestures have their own counters.
    int calls() const { return static_cast<int>(texts.size()); }
};

// Several of these share one log, so the tags in it show the order in which different listeners
// ran.
struct OrderListener : Parameter::Listener
{
    // Must be set before the listener is registered, since a call writes through it unchecked.
    std::vector<int>* log = nullptr;
    int tag = 0;
    std::function<void()> onChange;
    void parameterChanged(Parameter*) override
    {
        log->push_back(tag);
        if (onChange)
            onChange();
    }
};

// NaN compares false with everything, so a plain pair of min and max comparisons would let it
// through; the tests below check that it is replaced by a definite value.
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
} // namespace

TEST(Parameter, UnchangedValueOrSilentSetNotifiesNobody)
{
    testsupport::pumpMessages();
    FloatParameter p(1, "p", 0.0f, 1.0f, 0.25f);
    RecordingListener sync, async;
    p.addListener(&sync);
    p.addAsyncListener(&async);

    p.setValue(0.25f, true);
    EXPECT_EQ(sync.calls(), 0);
    // Asynchronous work is observed through the pending flag, so there is no need to pump in order
    // to show that nothing was scheduled.
    EXPECT_FALSE(p.isUpdatePending());

    p.setValue(0.75f, false);
    EXPECT_EQ(p.getValue(), 0.75f);
    EXPECT_EQ(sync.calls(), 0);
    EXPECT_FALSE(p.isUpdatePending());

    // clamped first, then compared: 5 clamps to the held maximum
    p.setValue(1.0f, true);
    EXPECT_EQ(sync.calls(), 1);
    // Through each of the three setters the request ends at 1, the held value, so the count stays
    // at one.
    p.setValue(5.0f, true);
    p.setIntValue(9, true);
    p.setText("7", true);
    EXPECT_EQ(sync.calls(), 1);

    // +0 and -0 are the same value
    FloatParameter z(2, "z", -1.0f, 1.0f, 0.0f);
    z.addListener(&sync);
    // The counter is the one already used for p, so an unchanged 1 means z notified nobody.
    z.setValue(-0.0f, true);
    EXPECT_EQ(sync.calls(), 1);
    testsupport::pumpMessages();
}

TEST(Parameter, ManyChangesGiveOneAsynchronousCallReadingTheLastValue)
{
    IntParameter p(1, "p", 0, 10, 0);
    RecordingListener sync, async;
    p.addListener(&sync);
    p.addAsyncListener(&async);

    p.setIntValue(1, true);
    p.setIntValue(2, true);
    p.setIntValue(3, true);
    EXPECT_EQ(sync.texts, (std::vector<juce::String> { "1", "2", "3" }));
    EXPECT_EQ(async.calls(), 0);

    testsupport::pumpMessages();
    // Three changes were merged into one delivery, which reads the parameter when it runs and so
    // sees 3, never 1 or 2.
    EXPECT_EQ(async.texts, (std::vector<juce::String> { "3" }));
    EXPECT_EQ(sync.begins + async.begins, 0);

    // a destroyed parameter's pending update never runs
    {
        // The inner scope destroys q while its update is still pending; a late delivery would use
        // a dead object and raise the count below.
        IntParameter q(2, "q", 0, 10, 0);
        q.addAsyncListener(&async);
        q.setIntValue(4, true);
    }
    testsupport::pumpMessages();
    EXPECT_EQ(async.calls(), 1);
}

TEST(Parameter, ListenersRunLastToFirstAndMayRemoveThemselvesOrOthers)
{
    BoolParameter p(1, "p", BoolParameter::trueFalse);
    std::vector<int> log;
    OrderListener a, b, c, d;
    // Tags follow the order of registration, so the log can be compared with it directly.
    for (auto* l : { &a, &b, &c, &d })
        l->log = &log;
    a.tag = 1;
    b.tag = 2;
    c.tag = 3;
    d.tag = 4;
    p.addListener(&a);
    p.addListener(&b);
    p.addListener(&c);
    p.addListener(&b); // no duplicates
    p.addListener(&d);
    p.addListener(nullptr);

    // The value flips from one round to the next, because setting the held value would call nobody
    // and leave the log empty.
    p.setBoolValue(true, true);
    EXPECT_EQ(log, (std::vector<int> { 4, 3, 2, 1 }));

    // d removes itself, c removes d (already gone) and a, which is not called:
    // the walk goes on with b and calls c only once
    log.clear();
    d.onChange = [&] { p.removeListener(&d); };
    c.onChange = [&] {
        p.removeListener(&d);
        p.removeListener(&a);
    };
    p.setBoolValue(false, true);
    // Calls go 4, 3, 2: after d and c have removed three entries between them, b is the only one
    // left below c, and a is skipped though it was registered when the walk began.
    EXPECT_EQ(log, (std::vector<int> { 4, 3, 2 }));

    // b removes everyone: the walk ends without touching removed entries
    log.clear();
    c.onChange = nullptr;
    // By now only b and c are registered. c has already run when b removes both, so the walk must
    // notice that its list is empty.
    b.onChange = [&] {
        p.removeListener(&b);
        p.removeListener(&c);
    };
    p.setBoolValue(true, true);
    EXPECT_EQ(log, (std::vector<int> { 3, 2 }));
    p.removeListener(&a); // absent: ignored

    // the last one removes everyone below it: nobody else runs, nor it twice
    log.clear();
    b.onChange = nullptr;
    d.onChange = [&] {
        p.removeListener(&a);
        p.removeListener(&b);
        p.removeListener(&c);
    };
    // The list is empty at this point, so this restores the original order with d last and
    // therefore first to run.
    for (auto* l : { &a, &b, &c, &d })
        p.addListener(l);
    p.setBoolValue(false, true);
    EXPECT_EQ(log, (std::vector<int> { 4 }));
    testsupport::pumpMessages();
}

TEST(Parameter, GesturesReachOnlySynchronousListeners)
{
    IntParameter p(1, "p", 0, 1, 0);
    RecordingListener sync, async;
    p.addListener(&sync);
    p.addAsyncListener(&async);
    // Two begins and one end: gestures are passed on as they come, without being paired, and they
    // neither count as value changes nor schedule an update.
    p.beginChangeGesture();
    p.beginChangeGesture();
    p.endChangeGesture();
    EXPECT_EQ(sync.begins, 2);
    EXPECT_EQ(sync.ends, 1);
    EXPECT_EQ(async.begins + async.ends, 0);
    EXPECT_EQ(sync.calls(), 0);
    EXPECT_FALSE(p.isUpdatePending());
}

TEST(Parameter, ListenerWritingBackAnOutOfRangeValueStops)
{
    FloatParameter f(1, "f", 0.0f, 1.0f, 0.0f);
    RecordingListener l;
    // Writing from inside the callback ends by itself: 5 clamps to 1, which differs from 0.3 and
    // notifies once more; the next 5 clamps to the held 1 and stops. Comparing before clamping
    // would recurse without end.
    l.onChange = [](Parameter* p) { p->setValue(5.0f, true); };
    f.addListener(&l);
    f.setValue(0.3f, true);
    EXPECT_EQ(l.calls(), 2); // 0.3, then the clamped 1
    EXPECT_EQ(f.getValue(), 1.0f);

    IntParameter i(2, "i", 1, 12, 1);
    RecordingListener m;
    m.onChange = [](Parameter* p) { p->setIntValue(-40, true); };
    i.addListener(&m);
    i.setIntValue(6, true);
    EXPECT_EQ(m.texts, (std::vector<juce::String> { "6", "1" }));
    testsupport::pumpMessages();
}

TEST(BoolParameter, ConversionsAndTexts)
{
    BoolParameter p(1, "b", BoolParameter::trueFalse);
    EXPECT_EQ(p.getText(), "false");

    // Known words are matched in lower case. Other text is read as a leading number with 0.5 as
    // the threshold, so " 0.5x" is true, while "TRUE" and "maybe" hold no number and give false.
    const struct
    {
        const char* text;
        bool expected;
    } texts[] = { { "true", true }, { "TRUE", false }, { "on", true },    { "off", false }, { "yes", true },
                  { "no", false },  { "1", true },     { "0", false },    { "0.7", true },  { "0.2", false },
                  { "", false },    { " 0.5x", true }, { "maybe", false } };
    for (const auto& c : texts)
    {
        // Starts from the opposite state, so a text that had no effect would fail the check.
        p.setBoolValue(!c.expected, false);
        p.setText(c.text, false);
        EXPECT_EQ(p.getBoolValue(), c.expected) << c.text;
    }

    p.setValue(notANumber, false);
    EXPECT_FALSE(p.getBoolValue());
    // Plain values count as true when they are not zero, even -0.1, while text and normalised
    // values use the 0.5 threshold.
    p.setValue(-0.1f, false);
    EXPECT_TRUE(p.getBoolValue());
    p.setNormalisedValue(0.49f, false);
    EXPECT_FALSE(p.getBoolValue());
    p.setNormalisedValue(0.5f, false);
    EXPECT_EQ(p.getValue(), 1.0f);
    EXPECT_EQ(p.getIntValue(), 1);
    p.setNormalisedValue(notANumber, false);
    EXPECT_EQ(p.getNormalisedValue(), 0.0f);
    p.setIntValue(-3, false);
    EXPECT_TRUE(p.getBoolValue());

    IntParameter source(2, "i", 0, 5, 0);
    p.setValueFrom(source, false);
    EXPECT_FALSE(p.getBoolValue());

    // The last row is a style outside the named ones, which prints like trueFalse.
    const struct
    {
        BoolParameter::TextStyle style;
        const char* on;
        const char* off;
    } styles[] = { { BoolParameter::trueFalse, "true", "false" },
                   { BoolParameter::onOff, "on", "off" },
                   { BoolParameter::oneZero, "1", "0" },
                   { BoolParameter::yesNo, "yes", "no" },
                   { static_cast<BoolParameter::TextStyle>(7), "true", "false" } };
    for (const auto& s : styles)
    {
        BoolParameter b(3, "s", s.style);
        b.setAutomatable(true);
        RecordingListener l;
        b.addListener(&l);
        b.setBoolValue(true, false);
        auto copy = b.clone();
        // Changed after cloning, so the differing texts below show that the clone keeps its own
        // value along with the style.
        b.setBoolValue(false, false);
        EXPECT_EQ(copy->getText(), s.on);
        EXPECT_EQ(b.getText(), s.off);
        EXPECT_TRUE(copy->isAutomatable());
        EXPECT_EQ(copy->getId(), 3);
        EXPECT_EQ(copy->getName(), "s");
        // A real change with notification on, so a listener carried over by the clone would be
        // called here.
        copy->setBoolValue(false, true);
        EXPECT_EQ(l.calls(), 0); // the clone has no listeners
    }
    testsupport::pumpMessages();
}

TEST(IntParameter, Conversions)
{
    // Normalised values are rounded: 0.5 in 1 to 12 is 6.5, giving 7, and in 0 to 127 it is 63.5,
    // giving 64. Plain floats are truncated instead, so 7.9 gives 7. Overflow depends on the
    // source: a float beyond 32 bits or NaN ends at the minimum, an overlong number in text at the
    // maximum. In the full-range case max - min does not fit an int, so the conversion needs a
    // wider type.
    const struct
    {
        int min, max;
        std::function<void(IntParameter&)> set;
        int expected;
        const char* what;
    } cases[] = {
        { 1, 12, [](IntParameter& p) { p.setNormalisedValue(0.5f, false); }, 7, "normalised 0.5" },
        { 1, 12, [](IntParameter& p) { p.setNormalisedValue(0.0f, false); }, 1, "normalised 0" },
        { 1, 12, [](IntParameter& p) { p.setNormalisedValue(1.0f, false); }, 12, "normalised 1" },
        { 1, 12, [](IntParameter& p) { p.setNormalisedValue(7.0f, false); }, 12, "normalised 7" },
        { 1, 12, [](IntParameter& p) { p.setNormalisedValue(notANumber, false); }, 1, "normalised NaN" },
        { 0, 127, [](IntParameter& p) { p.setNormalisedValue(0.5f, false); }, 64, "0..127 normalised 0.5" },
        { 0, 10, [](IntParameter& p) { p.setValue(-0.9f, false); }, 0, "float -0.9" },
        { 0, 10, [](IntParameter& p) { p.setValue(7.9f, false); }, 7, "float 7.9" },
        { -5, 10, [](IntParameter& p) { p.setValue(notANumber, false); }, -5, "float NaN" },
        { -5, 10, [](IntParameter& p) { p.setValue(3e9f, false); }, -5, "float beyond 32 bits" },
        { 0, 10, [](IntParameter& p) { p.setText("5abc", false); }, 5, "text 5abc" },
        { 0, 10, [](IntParameter& p) { p.setText("  -3", false); }, 0, "text -3" },
        { 0, 10, [](IntParameter& p) { p.setText("99999999999", false); }, 10, "text beyond 32 bits" },
        { 0, 10, [](IntParameter& p) { p.setText("x", false); }, 0, "no number" },
        { 3, 10, [](IntParameter& p) { p.setBoolValue(true, false); }, 10, "bool true" },
        { 3, 10, [](IntParameter& p) { p.setBoolValue(false, false); }, 3, "bool false" },
        { 0, 10, [](IntParameter& p) { p.setIntValue(11, false); }, 10, "int 11" },
        { 0, 10, [](IntParameter& p) { p.setValueFrom(FloatParameter(9, "f", 0, 100, 42.7f), false); }, 10,
          "from a float" },
        { INT_MIN, INT_MAX, [](IntParameter& p) { p.setNormalisedValue(1.0f, false); }, INT_MAX, "full range" },
    };
    for (const auto& c : cases)
    {
        // Starts mid-range. The sum is fine even for the full range, where INT_MIN + INT_MAX is -1
        // and the start is 0.
        IntParameter p(1, "i", c.min, c.max, (c.min + c.max) / 2);
        c.set(p);
        EXPECT_EQ(p.getIntValue(), c.expected) << c.what;
    }

    IntParameter p(1, "i", -2, 2, -7);
    EXPECT_EQ(p.getIntValue(), -2); // the constructor clamps
    EXPECT_EQ(p.getText(), "-2");
    // -2 is not zero and still reads as false, so this is not the nonzero test that BoolParameter
    // applies to integers.
    EXPECT_FALSE(p.getBoolValue());
    EXPECT_EQ(p.getNormalisedValue(), 0.0f);
    p.setIntValue(1, false);
    // (1 - -2) / (2 - -2) = 0.75.
    EXPECT_EQ(p.getNormalisedValue(), 0.75f);
    EXPECT_EQ(p.getValue(), 1.0f);
    EXPECT_TRUE(p.getBoolValue());

    // max equal to min has no normalised position: 0, not a division by zero
    IntParameter single(2, "single", 4, 4, 4);
    EXPECT_EQ(single.getNormalisedValue(), 0.0f);

    auto copy = p.clone();
    EXPECT_EQ(copy->getIntValue(), 1);
    // The clone keeps the range too: 100 is clamped to 2.
    copy->setIntValue(100, false);
    EXPECT_EQ(copy->getIntValue(), 2);
}

TEST(FloatParameter, ConversionsAndText)
{
    FloatParameter p(1, "f", 0.0f, 1.0f, 0.5f);
    EXPECT_EQ(p.getText(), "0.500000000");
    EXPECT_TRUE(p.getBoolValue());
    p.setValue(0.49f, false);
    EXPECT_FALSE(p.getBoolValue());
    p.setNormalisedValue(1.5f, false);
    EXPECT_EQ(p.getValue(), 1.0f);
    // Held at 1 before this, so the 0 that follows shows NaN being replaced, not ignored.
    p.setValue(notANumber, false);
    EXPECT_EQ(p.getValue(), 0.0f);
    p.setText(" 0.25 dB", false);
    EXPECT_EQ(p.getValue(), 0.25f);
    p.setText("abc", false);
    EXPECT_EQ(p.getValue(), 0.0f);
    p.setBoolValue(true, false);
    EXPECT_EQ(p.getValue(), 1.0f);

    FloatParameter r(2, "r", -10.0f, 30.0f, 0.0f);
    // -10 + 0.75 * 40 = 20.
    r.setNormalisedValue(0.75f, false);
    EXPECT_EQ(r.getValue(), 20.0f);
    EXPECT_EQ(r.getNormalisedValue(), 0.75f);
    // Truncation goes toward zero: rounding down or to the nearest integer would give -8.
    r.setValue(-7.9f, false);
    EXPECT_EQ(r.getIntValue(), -7);
    r.setIntValue(-30, false);
    EXPECT_EQ(r.getValue(), -10.0f);
    // The plain value is carried over, not the position in the range: the source's 0.25 of its
    // range would have given 0 here.
    r.setValueFrom(IntParameter(3, "i", 0, 100, 25), false);
    EXPECT_EQ(r.getValue(), 25.0f);
    EXPECT_TRUE(r.getBoolValue());

    FloatParameter single(4, "single", 2.0f, 2.0f, 2.0f);
    EXPECT_EQ(single.getNormalisedValue(), 0.0f);

    auto copy = r.clone();
    EXPECT_EQ(copy->getValue(), 25.0f);
    copy->setValue(100.0f, false);
    EXPECT_EQ(copy->getValue(), 30.0f);

    // Nine decimals are printed while the value times 1e9 fits a signed 64-bit integer, whose
    // limit is about 9.22e18: 8e9 becomes 8e18 and fits, 9.3e9 becomes 9.3e18 and does not. 0.2f
    // shows the nearest float, and 1e-10 is too small for nine decimals.
    const struct
    {
        double value;
        const char* text;
    } texts[] = { { 0.5, "0.500000000" },
                  { 120.0, "120.000000000" },
                  { static_cast<double>(0.2f), "0.200000003" },
                  { -0.25, "-0.250000000" },
                  { 0.0, "0.000000000" },
                  { 1e-10, "0.000000000" },
                  { 8e9, "8000000000.000000000" },
                  // past the 64-bit fixed-point range: "%.9g"
                  { 9.3e9, "9.3e+09" },
                  { -1e15, "-1e+15" },
                  { 1e25, "1e+25" } };
    for (const auto& t : texts)
        EXPECT_EQ(FloatParameter::formatValue(t.value), t.text) << t.value;

    FloatParameter huge(5, "huge", -1e30f, 1e30f, 17179869184.0f);
    EXPECT_EQ(huge.getText(), "1.71798692e+10");
    // The integer view saturates at the top, unlike IntParameter, where a float beyond 32 bits
    // ends at the minimum.
    EXPECT_EQ(huge.getIntValue(), INT_MAX);
}

TEST(StringParameter, TextAndNumericViews)
{
    StringParameter p(1, "s", "abc");
    RecordingListener l;
    p.addListener(&l);

    p.setText("abc", true);
    EXPECT_EQ(l.calls(), 0);
    p.setText("ABC", true); // case matters
    EXPECT_EQ(l.calls(), 1);

    // Numbers are stored as text with up to nine significant digits, not in FloatParameter's fixed
    // form. There is no range, so normalised 7 is kept as it is. setValueFrom copies the source's
    // text, which is why an onOff parameter gives "off".
    const struct
    {
        std::function<void(StringParameter&)> set;
        const char* text;
    } sets[] = {
        { [](StringParameter& s) { s.setValue(0.5f, false); }, "0.5" },
        { [](StringParameter& s) { s.setValue(0.1f, false); }, "0.100000001" },
        { [](StringParameter& s) { s.setNormalisedValue(7.0f, false); }, "7" },
        { [](StringParameter& s) { s.setIntValue(-12, false); }, "-12" },
        { [](StringParameter& s) { s.setBoolValue(true, false); }, "true" },
        { [](StringParameter& s) { s.setValueFrom(BoolParameter(2, "b", BoolParameter::onOff), false); }, "off" },
    };
    for (const auto& s : sets)
    {
        s.set(p);
        EXPECT_EQ(p.getText(), s.text);
    }

    // The number is taken from the start of the text, clamped to 0 to 1 for the normalised view
    // and truncated for the integer. The boolean view knows the words as well, so "true" is true
    // though its value is 0.
    const struct
    {
        const char* text;
        float value, normalised;
        int integer;
        bool boolean;
    } views[] = { { "12 bars", 12.0f, 1.0f, 12, true }, { "abc", 0.0f, 0.0f, 0, false },
                  { " 0.25", 0.25f, 0.25f, 0, false },  { "-3.5", -3.5f, 0.0f, -3, false },
                  { "true", 0.0f, 0.0f, 0, true },      { "off", 0.0f, 0.0f, 0, false } };
    for (const auto& v : views)
    {
        p.setText(v.text, false);
        EXPECT_EQ(p.getValue(), v.value) << v.text;
        EXPECT_EQ(p.getNormalisedValue(), v.normalised) << v.text;
        EXPECT_EQ(p.getIntValue(), v.integer) << v.text;
        EXPECT_EQ(p.getBoolValue(), v.boolean) << v.text;
    }

    auto copy = p.clone();
    EXPECT_EQ(copy->getText(), "off");
    testsupport::pumpMessages();
}

TEST(StringParameter, ListenersReadTheNewTextWhileTheWriterHoldsTheLock)
{
    StringParameter p(1, "s", "");
    RecordingListener l;
    // the listener reads, and writes once more, on the setting thread
    l.onChange = [](Parameter* s) {
        // Answers to "first" alone, so the nested write of "second" does not trigger another. A
        // lock that could not be taken again on the same thread would hang here.
        if (s->getText() == "first")
            s->setText("second", true);
    };
    p.addListener(&l);
    p.setText("first", true);
    EXPECT_EQ(l.texts, (std::vector<juce::String> { "first", "second" }));
    EXPECT_EQ(p.getText(), "second");
    testsupport::pumpMessages();
}

TEST(EnumParameter, ItemListsAndTexts)
{
    // An initial text that names no item is read as a normalised number: 0.5 over the indices 0 to
    // 2 gives 1, and "C;" has no number and gives 0. A trailing separator adds no item, so ";"
    // holds one empty item. An empty list has maximum -1 and value -1.
    const struct
    {
        const char* list;
        const char* initial;
        std::vector<juce::String> items;
        int value;
    } cases[] = {
        { "A;B;C", "", { "A", "B", "C" }, 0 },
        { "A;B;C", "B", { "A", "B", "C" }, 1 },
        { "A;B;C", "0.5", { "A", "B", "C" }, 1 },
        { "A;B;C", "C;", { "A", "B", "C" }, 0 },
        { "A;;B", "", { "A", "", "B" }, 1 }, // the empty text names the empty item
        { "A;B;", "B", { "A", "B" }, 1 },
        { ";", "x", { "" }, 0 },
        { "", "A", {}, -1 },
    };
    for (const auto& c : cases)
    {
        EnumParameter p(1, "e", c.list, c.initial);
        std::vector<juce::String> items(p.getItems().begin(), p.getItems().end());
        EXPECT_EQ(items, c.items) << c.list;
        EXPECT_EQ(p.getMin(), 0);
        EXPECT_EQ(p.getMax(), static_cast<int>(c.items.size()) - 1) << c.list;
        EXPECT_EQ(p.getIntValue(), c.value) << c.list << " " << c.initial;
        // The check keeps -1 from being used as an index; an enum without items has empty text.
        EXPECT_EQ(p.getText(), c.value >= 0 ? c.items[static_cast<size_t>(c.value)] : juce::String());
    }

    EnumParameter p(1, "e", "Low;Mid;High;Mid", "High");
    EXPECT_EQ(p.getText(), "High");
    // "Mid" stands at 1 and 3, and a text selects the first match.
    p.setText("Mid", false);
    EXPECT_EQ(p.getIntValue(), 1);
    p.setText("mid", false); // no item: read as normalised 0
    EXPECT_EQ(p.getIntValue(), 0);
    p.setIntValue(3, false);
    auto copy = p.clone();
    // The clone carries the index itself; restoring it from the text "Mid" would have given 1.
    EXPECT_EQ(copy->getIntValue(), 3);
    EXPECT_EQ(copy->getText(), "Mid");
    EXPECT_EQ(dynamic_cast<EnumParameter&>(*copy).getItemList(), "Low;Mid;High;Mid");

    // one item: min equals max
    EnumParameter one(2, "one", "Only", "Only");
    EXPECT_EQ(one.getNormalisedValue(), 0.0f);
    testsupport::pumpMessages();
}

TEST(NoteParameter, NamesAndNumbers)
{
    // A name is twelve times the octave plus the step, with X as octave ten: C-5 is 60 and G-X is
    // 127. A-X would be 129 and is clamped. Names are case-sensitive. Text that is no name is read
    // as normalised, so "0.5" is 63.5 rounded to 64, and "1" is the top note, not note 1.
    const struct
    {
        const char* text;
        int note;
    } cases[] = { { "G-X", 127 }, { "A-X", 127 }, { "C-5", 60 }, { "C#5", 61 },
                  { "c-5", 0 },   { "0.5", 64 },  { "1", 127 },  { "", 0 } };
    for (const auto& c : cases)
    {
        // 30 is not among the expected notes, so a text that was ignored would show up.
        NoteParameter p(1, "n", 30);
        p.setText(c.text, false);
        EXPECT_EQ(p.getIntValue(), c.note) << c.text;
    }

    NoteParameter p(1, "n", 200);
    EXPECT_EQ(p.getIntValue(), 127);
    p.setIntValue(61, false);
    EXPECT_EQ(p.getText(), "C#5");
    auto copy = p.clone();
    EXPECT_EQ(copy->getText(), "C#5");
    // The clone must stay a NoteParameter, or its text would no longer be a note name after later
    // changes.
    EXPECT_NE(dynamic_cast<NoteParameter*>(copy.get()), nullptr);
}
