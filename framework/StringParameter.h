#pragma once

#include "framework/Parameter.h"
#include "framework/ReadWriteLock.h"

#include <array>
#include <atomic>
#include <cstdint>

// A text value under a read-write lock. Synchronous listeners run while the
// setting thread still holds the write lock, so they may read the new text
// while other threads wait for the notification to end. A set that leaves
// the text as it is takes no lock, so the audio thread republishing an
// unchanged name never waits for another thread's notification.
class StringParameter : public Parameter
{
public:
    StringParameter(int id, const juce::String& name, const juce::String& text);

    std::unique_ptr<Parameter> clone() const override;

    // Numeric views read the text's leading number.
    float getValue() const override;
    float getNormalisedValue() const override;
    int getIntValue() const override;
    // Read as a BoolParameter reads a text: its keywords, else whether the
    // leading number is 0.5 or more.
    bool getBoolValue() const override;
    juce::String getText() const override;

    void setValue(float value, bool notify) override;
    void setNormalisedValue(float value, bool notify) override;
    void setIntValue(int value, bool notify) override;
    void setBoolValue(bool value, bool notify) override;
    void setText(const juce::String& text, bool notify) override;
    void setValueFrom(const Parameter& other, bool notify) override;

private:
    void setAndNotify(const juce::String& newText, bool notify);
    // True only when the text surely equals the candidate; false when it
    // differs, is being written, or is too long for the copy below.
    bool holdsWithoutLocking(const juce::String& candidate) const noexcept;
    // Under the write lock.
    void storeCopy() noexcept;

    ReadWriteLock lock;
    juce::String text;

    // The text's UTF-8 bytes, read without a lock as a sequence lock: the
    // version is odd while a writer stores them, and a reader that saw it
    // change throws its reading away.
    static constexpr size_t copyWords = 16;
    std::atomic<std::uint32_t> copyVersion { 0 };
    std::atomic<std::int32_t> copyLength { -1 }; // -1: longer than the copy holds
    std::array<std::atomic<std::uint64_t>, copyWords> copyBytes {};
};
