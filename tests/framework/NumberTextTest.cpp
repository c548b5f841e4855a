/*
 * Checks that numbers are written and read with a decimal point whatever the C locale says. One
 * test switches the whole process to a comma locale through a guard object and repeats the checks
 * through two parameter types; the other covers the text forms and partly numeric input.
 */
#include "framework/FloatParameter.h"
#include "framework/NumberText.h"
#include "framework/StringParameter.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace
{
// Sets the first comma-decimal locale the machine has; restores the old one after.
class CommaLocale
{
public:
    CommaLocale()
    {
        // Copied into a string because later setlocale calls may overwrite the returned text.
        if (const char* current = std::setlocale(LC_ALL, nullptr))
            previous = current;
        for (const char* name : { "de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "fr_FR.utf8", "nl_NL.UTF-8",
                                  "ru_RU.UTF-8", "it_IT.UTF-8", "es_ES.UTF-8", "pt_BR.UTF-8" })
            if (std::setlocale(LC_ALL, name) != nullptr)
            {
                if (std::localeconv()->decimal_point[0] == ',')
                    return;
            }
        // Reached when no candidate uses a comma; one that was installed but uses a point may
        // still be set.
        restore();
    }
    ~CommaLocale() { restore(); }

    bool active() const { return std::localeconv()->decimal_point[0] == ','; }

private:
    void restore() { std::setlocale(LC_ALL, previous.c_str()); }
    std::string previous = "C";
};
} // namespace

TEST(NumberText, StaysWithThePointUnderACommaLocale)
{
    // The destructor restores the locale on every way out, including a skip or a failed assertion.
    CommaLocale locale;
    if (!locale.active())
        GTEST_SKIP() << "no comma-decimal locale is installed";

    // the C library itself now writes and reads commas
    char buffer[32];
    std::snprintf(buffer, sizeof(buffer), "%.1f", 0.5);
    ASSERT_STREQ(buffer, "0,5");

    EXPECT_EQ(numbertext::formatG9(0.5), "0.5");
    // The float nearest 0.1 is about 0.10000000149, which nine significant digits show as
    // 0.100000001.
    EXPECT_EQ(numbertext::formatG9(static_cast<double>(0.1f)), "0.100000001");
    EXPECT_EQ(numbertext::formatG9(-1.25e15), "-1.25e+15");
    EXPECT_EQ(numbertext::parseDouble("0.75"), 0.75);
    // Reading stops at the comma, leaving just the 0.
    EXPECT_EQ(numbertext::parseDouble("0,75"), 0.0);
    EXPECT_EQ(numbertext::parseInt(" -12,5"), -12);

    FloatParameter f(1, "f", -1e30f, 1e30f, 0.25f);
    EXPECT_EQ(f.getText(), "0.250000000");
    f.setText("1.5", false);
    EXPECT_EQ(f.getValue(), 1.5f);
    f.setValue(1e15f, false);
    // The nearest float to 1e15 is 999999986991104, hence the digits.
    EXPECT_EQ(f.getText(), "9.99999987e+14");

    StringParameter s(2, "s", "");
    s.setValue(0.5f, false);
    EXPECT_EQ(s.getText(), "0.5");
    EXPECT_EQ(s.getValue(), 0.5f);
}

TEST(NumberText, FormsAndReadings)
{
    // Nine significant digits are the limit: 123456789 fits, while 1234567890 has ten and takes an
    // exponent.
    const struct
    {
        double value;
        const char* text;
    } formats[] = { { 0.5, "0.5" },
                    { 1.0, "1" },
                    { 120.0, "120" },
                    { 1e-5, "1e-05" },
                    { 123456789.0, "123456789" },
                    { 1234567890.0, "1.23456789e+09" },
                    { -0.25, "-0.25" } };
    for (const auto& f : formats)
        EXPECT_EQ(numbertext::formatG9(f.value), f.text) << f.value;

    // The longest numeric start counts and the rest is ignored: "1e" has no exponent digits, so it
    // reads as 1. Text without a number gives 0.
    const struct
    {
        const char* text;
        double value;
    } doubles[] = { { "  0.5x", 0.5 }, { "-2.5e2dB", -250.0 }, { ".5", 0.5 }, { "abc", 0.0 },
                    { "", 0.0 },       { "+3", 3.0 },          { "1e", 1.0 }, { "-", 0.0 } };
    for (const auto& d : doubles)
        EXPECT_EQ(numbertext::parseDouble(d.text), d.value) << d.text;
}
