/*
 * Converts numbers with std::to_chars and std::from_chars, which ignore the locale. The parse
 * functions take the longest usable start of a text and fall back to 0, while isNumber accepts a
 * text only as a whole. A caller that must tell "0" from text without a number therefore asks
 * isNumber first.
 */
#include "framework/NumberText.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>

namespace numbertext
{
namespace
{
bool isBlank(juce::juce_wchar c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

juce::String fromChars(const char* begin, const char* end)
{
    // to_chars writes no terminating zero, so the length has to be passed on.
    return juce::String(begin, static_cast<size_t>(end - begin));
}
} // namespace

juce::String formatG9(double value)
{
    // Nine significant digits with sign, point and exponent fit easily: 1234567890 gives
    // "1.23456789e+09".
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::general, 9);
    return fromChars(buffer, result.ptr);
}

juce::String formatFixed(double value, int decimals)
{
    // Large enough for any double in fixed notation with the decimals asked for.
    char buffer[400];
    // The largest double has 309 digits before the point; with a sign, the point and 60 decimals
    // that makes 371 characters, within the buffer.
    decimals = juce::jlimit(0, 60, decimals);
    auto result = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::fixed, decimals);
    if (result.ec != std::errc())
        return formatG9(value);
    return fromChars(buffer, result.ptr);
}

double parseDouble(const juce::String& text)
{
    auto p = text.getCharPointer();
    while (isBlank(*p))
        ++p;

    // Copy the leading run of number characters into a plain ASCII buffer.
    char buffer[128];
    size_t n = 0;
    bool negative = false;
    // The sign is taken off here because from_chars refuses a leading plus.
    if (*p == '+' || *p == '-')
    {
        negative = (*p == '-');
        ++p;
    }
    while (n < sizeof(buffer) - 1)
    {
        const auto c = *p;
        const bool digit = c >= '0' && c <= '9';
        // A sign counts only straight after the exponent letter: "1e-3" is copied whole, "1-2"
        // stops after the 1.
        const bool sign = (c == '+' || c == '-') && n > 0 && (buffer[n - 1] == 'e' || buffer[n - 1] == 'E');
        if (!(digit || c == '.' || c == 'e' || c == 'E' || sign))
            break;
        buffer[n++] = static_cast<char>(c);
        ++p;
    }
    buffer[n] = 0;
    // A run such as "e5" holds only number characters but begins with no number.
    if (n == 0 || (buffer[0] != '.' && (buffer[0] < '0' || buffer[0] > '9')))
        return 0.0;

    double value = 0.0;
    // from_chars may stop before the end of the run, so "1.2.3" gives 1.2 and "1e" gives 1.
    auto result = std::from_chars(buffer, buffer + n, value, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range)
    {
        // from_chars leaves the value alone on overflow or underflow; strtod saturates.
        const auto* exponent = std::strpbrk(buffer, "eE");
        // The exponent's sign tells the two cases apart: "1e-400" becomes 0, "-1e400" minus
        // infinity.
        const bool tiny = exponent != nullptr && exponent[1] == '-';
        value = tiny ? 0.0 : HUGE_VAL;
    }
    else if (result.ec != std::errc())
        return 0.0;
    return negative ? -value : value;
}

bool isNumber(const juce::String& text)
{
    const auto trimmed = text.trim();
    char buffer[128];
    size_t n = 0;
    for (auto p = trimmed.getCharPointer(); !p.isEmpty(); ++p)
    {
        const auto c = *p;
        // Text beyond ASCII or longer than 127 characters is rejected.
        if (c > 127 || n >= sizeof(buffer) - 1)
            return false;
        buffer[n++] = static_cast<char>(c);
    }
    const char* start = buffer;
    if (n > 0 && (buffer[0] == '+' || buffer[0] == '-'))
        ++start;
    // from_chars also takes "inf" and "nan", which are no numbers here.
    if (start == buffer + n || !(*start == '.' || (*start >= '0' && *start <= '9')))
        return false;
    double value = 0.0;
    const auto result = std::from_chars(start, buffer + n, value, std::chars_format::general);
    // The parse must use up every character, so "1.5x" fails, and so does "1e400", which is out of
    // range.
    return result.ec == std::errc() && result.ptr == buffer + n && std::isfinite(value);
}

float parseFloat(const juce::String& text)
{
    return static_cast<float>(parseDouble(text));
}

int parseInt(const juce::String& text)
{
    auto p = text.getCharPointer();
    while (isBlank(*p))
        ++p;

    bool negative = false;
    if (*p == '+' || *p == '-')
    {
        negative = (*p == '-');
        ++p;
    }

    long long value = 0;
    while (*p >= '0' && *p <= '9')
    {
        value = value * 10 + static_cast<int>(*p - '0');
        // Clamping after each digit keeps long digit runs from overflowing. The cap is one above
        // INT_MAX so that "-2147483648" still comes out exactly; without a minus sign the final
        // limit brings it down to INT_MAX.
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1;
        ++p;
    }
    if (negative)
        value = -value;
    return static_cast<int>(juce::jlimit(static_cast<long long>(INT_MIN), static_cast<long long>(INT_MAX), value));
}
} // namespace numbertext
