#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace caromba
{

// XScreenSaver's preferences (~/.xscreensaver, or its defaults in app-defaults form) as
// text: resources of "name: value" lines, a value going on over lines that end in a
// backslash, the programs: list's entries ending in a literal \n.

// The programs: entry that runs this saver; command is how to call caromb.
std::string carombaProgramEntry(std::string_view command);

// The defaults of XScreenSaver's app-defaults file as a preferences file: every
// "*name:" resource, without the "*", lines kept; the dialogs' own resources left out.
std::string defaultsAsPreferences(std::string_view appDefaults);

struct ProgramsEdit {
    std::string text;
    std::size_t index = 0; // Caromba's place in programs:, from 0
    bool changed = false;
};

// The preferences with Caromba's entry (any entry whose program is caromb counts) at the
// end of programs:, every other line kept. A file without programs: gets the defaults' list
// (from defaultsAsPreferences) with Caromba at its end.
ProgramsEdit withCarombaProgram(std::string_view preferences, std::string_view defaults,
                                std::string_view command);

// The preferences with mode: one and selected: index, so that XScreenSaver shows one saver.
std::string withOnlyProgram(std::string_view preferences, std::size_t index);

// Whether XScreenSaver runs command as it stands in an entry: its reader takes a backslash
// for an escape and a line break for the end of the entry, and no quoting hides them.
bool xscreensaverCanRun(std::string_view command);

// caromb --install-xscreensaver [--only]: edits $HOME/.xscreensaver in one atomic replace
// (made from /etc/X11/app-defaults/XScreenSaver when missing) and tells what it did.
// 0 when done; 1, with the reason on standard error, when the file is no regular file, is
// too big, has Windows line ends or could not be read or written, or when XScreenSaver
// could not run caromb from where it is.
int installIntoXScreenSaver(bool only);

} // namespace caromba
