#pragma once

#include <gtest/gtest.h>

#include <iomanip>
#include <sstream>
#include <string>
#include <string_view>

namespace caromba
{

// A table case's name from the words that describe it, so that a failure names the
// behaviour: "a key with = is refused" gives "AKeyWithIsRefused". Each word begins in
// capitals; apostrophes go, and any other character a name cannot hold ends a word.
inline std::string caseName(std::string_view what)
{
    std::string name;
    bool wordStart = true;
    for (const char c : what) {
        const bool lower = c >= 'a' && c <= 'z';
        if (lower || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_') {
            name += wordStart && lower ? static_cast<char>(c - 'a' + 'A') : c;
            wordStart = false;
        } else if (c != '\'') {
            wordStart = true;
        }
    }
    return name;
}

// A number as a case name can hold it: -2.5 gives "Minus2_5".
inline std::string caseNumber(long double value)
{
    std::ostringstream text;
    text << std::setprecision(10) << (value < 0 ? -value : value);
    std::string digits = text.str();
    for (char &c : digits)
        if (c == '.')
            c = '_';
    return (value < 0 ? "Minus" : "") + digits;
}

// Names each case of a table by its row's `what`.
struct NamedByWhat {
    template <class Row> std::string operator()(const ::testing::TestParamInfo<Row> &info) const
    {
        return caseName(info.param.what);
    }
};

} // namespace caromba
