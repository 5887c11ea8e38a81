/*
 * Reduces the command line to one upper-cased word and decides whether that word asks for the
 * dialog. The text and the argument index agree because both searches skip the same separator
 * codes.
 */
#include "app/CommandLine.h"

namespace caromba
{

namespace
{
bool isSeparator(unsigned char c)
{
    return c >= 1 && c <= 32;
}
} // namespace

std::string firstParameter(int argc, const char *const *argv)
{
    std::string line;
    // An empty argument adds only a blank, so "" followed by "/s" gives "/S", and
    // firstParameterIndex gives 2 for it.
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            line += ' ';
        line += argv[i];
    }
    std::size_t pos = 0;
    while (pos < line.size() && isSeparator(static_cast<unsigned char>(line[pos])))
        ++pos;
    std::string parameter;
    // A quoted argument is split too: "/s x" yields "/S".
    while (pos < line.size() && !isSeparator(static_cast<unsigned char>(line[pos])) &&
           parameter.size() < 255) {
        char c = line[pos++];
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        parameter += c;
    }
    return parameter;
}

int firstParameterIndex(int argc, const char *const *argv)
{
    for (int i = 1; i < argc; ++i)
        for (const char *c = argv[i]; *c; ++c)
            if (!isSeparator(static_cast<unsigned char>(*c)))
                return i;
    return 0;
}

bool isConfigurationRun(const std::string &upperParameter)
{
    return upperParameter == "/C" || upperParameter == "-C" || upperParameter == "C" ||
           upperParameter.empty();
}

} // namespace caromba
