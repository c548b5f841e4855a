#pragma once

// Switches the C library's number formatting to a locale whose decimal point
// is a comma for the life of the object, as many hosts on Linux run. When no
// such locale is installed it is built into a temporary folder with
// localedef; available() is false when that fails too.
class ScopedCommaLocale
{
public:
    ScopedCommaLocale();
    ~ScopedCommaLocale();

    ScopedCommaLocale(const ScopedCommaLocale&) = delete;
    ScopedCommaLocale& operator=(const ScopedCommaLocale&) = delete;

    bool available() const { return active; }

private:
    bool active = false;
};
