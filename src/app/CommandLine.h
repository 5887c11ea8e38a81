#pragma once

#include <string>

namespace caromba
{

// The first parameter of the command line, upper-cased: argv[1..] joined with single
// blanks, then split the old way (codes 1 to 32 separate, quotes are ordinary), at most
// 255 characters, and only a to z changed to upper case.
std::string firstParameter(int argc, const char *const *argv);

// Which of argv[1..] the first parameter begins, or 0 when there is none.
int firstParameterIndex(int argc, const char *const *argv);

// "/C", "-C", "C" or nothing: the setup dialog; anything else is a saver run.
bool isConfigurationRun(const std::string &upperParameter);

} // namespace caromba
