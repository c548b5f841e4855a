/*
 * Keeps a parameter's value as text and works out its number and switch views on each read. Every
 * setter turns its value into text and ends in setAndNotify, which compares without the lock, then
 * compares again and stores under it. The lock-free comparison uses a second copy of the text in
 * atomic words, so storeCopy must follow each change of the text.
 */
#include "framework/StringParameter.h"

#include "framework/BoolParameter.h"
#include "framework/NumberText.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Bytes i * 8 onwards of a text, zero-padded, as one word.
std::uint64_t wordAt(const char* bytes, size_t numBytes, size_t i) noexcept
{
    std::uint64_t word = 0;
    const size_t start = i * sizeof word;
    // Needs i * 8 below numBytes, or the subtraction wraps. With 10 bytes and i = 1, two bytes are
    // copied and six stay zero.
    std::memcpy(&word, bytes + start, std::min(sizeof word, numBytes - start));
    return word;
}
} // namespace

StringParameter::StringParameter(int parameterId, const juce::String& parameterName, const juce::String& initialText)
    : Parameter(parameterId, parameterName), text(initialText)
{
    // No lock is needed: no other thread can know the object yet.
    storeCopy();
}

std::unique_ptr<Parameter> StringParameter::clone() const
{
    auto copy = std::make_unique<StringParameter>(getId(), getName(), getText());
    copy->setAutomatable(isAutomatable());
    return copy;
}

float StringParameter::getValue() const
{
    return static_cast<float>(numbertext::parseDouble(getText()));
}

float StringParameter::getNormalisedValue() const
{
    const float v = getValue();
    // Written as a negation so that NaN gives 0 too.
    if (!(v >= 0.0f))
        return 0.0f;
    return v > 1.0f ? 1.0f : v;
}

int StringParameter::getIntValue() const
{
    return numbertext::parseInt(getText());
}

bool StringParameter::getBoolValue() const
{
    const auto current = getText();
    const int keyword = BoolParameter::readKeyword(current);
    if (keyword >= 0)
        return keyword == 1;
    return numbertext::parseDouble(current) >= 0.5;
}

juce::String StringParameter::getText() const
{
    const ScopedReadLock reading(lock);
    return text;
}

void StringParameter::setValue(float value, bool notify)
{
    setAndNotify(numbertext::formatG9(static_cast<double>(value)), notify);
}

void StringParameter::setNormalisedValue(float value, bool notify)
{
    // Stored unclamped; getNormalisedValue applies the 0..1 limits when reading.
    setAndNotify(numbertext::formatG9(static_cast<double>(value)), notify);
}

void StringParameter::setIntValue(int value, bool notify)
{
    setAndNotify(juce::String(value), notify);
}

void StringParameter::setBoolValue(bool value, bool notify)
{
    setAndNotify(value ? "true" : "false", notify);
}

void StringParameter::setText(const juce::String& newText, bool notify)
{
    setAndNotify(newText, notify);
}

void StringParameter::setValueFrom(const Parameter& other, bool notify)
{
    setAndNotify(other.getText(), notify);
}

void StringParameter::setAndNotify(const juce::String& newText, bool notify)
{
    if (holdsWithoutLocking(newText))
        return;
    // Compared again under the lock: another thread may have just stored it.
    const ScopedWriteLock writing(lock);
    if (text == newText)
        return;
    text = newText;
    // Done before the listeners run, so one that sets the same short text again returns at the
    // lock-free check.
    storeCopy();
    if (notify)
        notifyListeners();
}

bool StringParameter::holdsWithoutLocking(const juce::String& candidate) const noexcept
{
    const char* bytes = candidate.toRawUTF8();
    const size_t numBytes = candidate.getNumBytesAsUTF8();
    const auto before = copyVersion.load(std::memory_order_acquire);
    if ((before & 1u) != 0)
        return false;
    // A candidate longer than the copy fails here, which keeps the loop inside copyBytes.
    bool equal = copyLength.load(std::memory_order_relaxed) == static_cast<std::int32_t>(numBytes);
    const size_t numWords = (numBytes + sizeof(std::uint64_t) - 1) / sizeof(std::uint64_t);
    for (size_t i = 0; equal && i < numWords; ++i)
        equal = copyBytes[i].load(std::memory_order_relaxed) == wordAt(bytes, numBytes, i);
    // Keeps the reads above ahead of the second version check.
    std::atomic_thread_fence(std::memory_order_acquire);
    return equal && copyVersion.load(std::memory_order_relaxed) == before;
}

void StringParameter::storeCopy() noexcept
{
    const char* bytes = text.toRawUTF8();
    const size_t numBytes = text.getNumBytesAsUTF8();
    const auto version = copyVersion.load(std::memory_order_relaxed);
    // Odd from here on; the fence makes a reader that sees a new word see this change too.
    copyVersion.store(version + 1, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
    // 16 words hold 128 bytes. A longer text stores -1, which matches no candidate, so setting it
    // takes the lock.
    const bool fits = numBytes <= copyWords * sizeof(std::uint64_t);
    copyLength.store(fits ? static_cast<std::int32_t>(numBytes) : -1, std::memory_order_relaxed);
    if (fits)
        for (size_t i = 0; i * sizeof(std::uint64_t) < numBytes; ++i)
            copyBytes[i].store(wordAt(bytes, numBytes, i), std::memory_order_relaxed);
    // Even again, say 4, 5, then 6; release publishes the words with it.
    copyVersion.store(version + 2, std::memory_order_release);
}
