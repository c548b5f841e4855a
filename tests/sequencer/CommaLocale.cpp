/*
 * Looks for an installed German or French locale that prints a decimal comma and, if none does,
 * compiles one into a temporary folder and looks again; the destructor sets LC_NUMERIC to "C",
 * whatever it was before.
 */
#include "tests/sequencer/CommaLocale.h"

#include <juce_core/juce_core.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>

namespace
{
bool trySetCommaLocale()
{
    for (const char* name : { "de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8" })
        if (std::setlocale(LC_NUMERIC, name) != nullptr)
        {
            // An accepted name does not prove the comma, so 0.5 is printed and index 1 of "0,5" is
            // inspected.
            char text[16];
            std::snprintf(text, sizeof(text), "%g", 0.5);
            if (text[1] == ',')
                return true;
        }
    std::setlocale(LC_NUMERIC, "C");
    return false;
}

bool buildLocaleOnce()
{
    // Being static, the outcome, failure included, holds for the whole process.
    static const bool built = [] {
        const auto folder = juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("tv-test-locales");
        folder.createDirectory();
        const auto target = folder.getChildFile("de_DE.UTF-8");
        if (!target.exists())
        {
            const auto command = "localedef -i de_DE -f UTF-8 '" + target.getFullPathName() + "' >/dev/null 2>&1";
            if (std::system(command.toRawUTF8()) != 0 && !target.exists())
                return false;
        }
        return setenv("LOCPATH", folder.getFullPathName().toRawUTF8(), 1) == 0;
    }();
    return built;
}
} // namespace

ScopedCommaLocale::ScopedCommaLocale()
{
    active = trySetCommaLocale() || (buildLocaleOnce() && trySetCommaLocale());
}

ScopedCommaLocale::~ScopedCommaLocale()
{
    std::setlocale(LC_NUMERIC, "C");
}
