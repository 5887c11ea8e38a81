#include "app/XScreenSaverList.h"

#include "core/FileDescriptor.h"
#include "profile/ProfileContent.h"
#include "profile/ProfileReplace.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <sstream>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <variant>
#include <vector>

namespace caromba
{

namespace
{

const char *const AppDefaultsPath = "/etc/X11/app-defaults/XScreenSaver";
constexpr std::string_view Label = "\"Velkins' Caromba\"";
constexpr std::string_view Blanks = " \t";
// XScreenSaver writes some 30 KB of settings; a file far beyond that is none of its.
constexpr std::size_t PreferencesMax = std::size_t{1} << 20;

// The text's lines, each with its line break (the last one may have none).
std::vector<std::string> splitLines(std::string_view text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        const std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
        lines.emplace_back(text.substr(start, next - start));
        start = next;
    }
    return lines;
}

std::string joinLines(const std::vector<std::string> &lines)
{
    std::string text;
    for (const std::string &line : lines)
        text += line;
    return text;
}

std::string_view withoutBreak(std::string_view line)
{
    if (line.ends_with('\n'))
        line.remove_suffix(1);
    return line;
}

bool continues(std::string_view line)
{
    return withoutBreak(line).ends_with('\\');
}

std::string_view trimmed(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(Blanks);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(Blanks) - first + 1);
}

// One resource: its lines first..last, its name (without "XScreenSaver." or "*"), and the
// length of its first line's "name:" part.
struct Resource {
    std::size_t first = 0;
    std::size_t last = 0;
    std::string name;
    bool global = false; // written "*name:" as app-defaults do
    std::size_t keyLength = 0;
};

std::optional<Resource> resourceAt(const std::vector<std::string> &lines, std::size_t at)
{
    const std::string &line = lines[at];
    const std::size_t start = line.find_first_not_of(Blanks);
    const std::size_t colon = line.find(':');
    if (start == std::string::npos || colon == std::string::npos || line[start] == '#' ||
        line[start] == '!')
        return std::nullopt;
    std::string_view key = trimmed(std::string_view(line).substr(start, colon - start));
    Resource resource;
    if (key.starts_with("XScreenSaver"))
        key.remove_prefix(12);
    if (key.starts_with('*') || key.starts_with('.')) {
        resource.global = key.front() == '*';
        key.remove_prefix(1);
    }
    if (key.empty() || key.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                             "0123456789_") != std::string_view::npos)
        return std::nullopt;
    resource.name = std::string(key);
    resource.first = at;
    resource.last = at;
    while (resource.last + 1 < lines.size() && continues(lines[resource.last]))
        ++resource.last;
    resource.keyLength = colon + 1;
    return resource;
}

std::vector<Resource> resourcesOf(const std::vector<std::string> &lines)
{
    std::vector<Resource> resources;
    for (std::size_t at = 0; at < lines.size(); ++at) {
        if (std::optional<Resource> resource = resourceAt(lines, at)) {
            resources.push_back(*resource);
            at = resource->last;
        } else {
            while (at + 1 < lines.size() && continues(lines[at]))
                ++at;
        }
    }
    return resources;
}

std::optional<Resource> findResource(const std::vector<std::string> &lines, std::string_view name)
{
    for (const Resource &resource : resourcesOf(lines)) {
        if (resource.name == name)
            return resource;
    }
    return std::nullopt;
}

// What line at of the resource holds of its value, without the continuation mark.
std::string_view valuePart(const std::vector<std::string> &lines, const Resource &resource,
                           std::size_t at)
{
    std::string_view part = withoutBreak(lines[at]);
    if (at == resource.first)
        part.remove_prefix(resource.keyLength);
    // On the file's last line the mark joins nothing, and is still no part of the value.
    if (continues(lines[at]))
        part.remove_suffix(1);
    return part;
}

// The list's entries, in order, split at the literal \n that ends each one.
std::vector<std::string> entriesOf(const std::vector<std::string> &lines, const Resource &programs)
{
    std::string value;
    for (std::size_t at = programs.first; at <= programs.last; ++at)
        value += valuePart(lines, programs, at);
    std::vector<std::string> entries;
    std::size_t start = 0;
    while (start <= value.size()) {
        std::size_t end = value.find("\\n", start);
        if (end == std::string::npos)
            end = value.size();
        if (const std::string_view entry =
                trimmed(std::string_view(value).substr(start, end - start));
            !entry.empty())
            entries.emplace_back(entry);
        start = end + 2;
    }
    return entries;
}

// An entry is "[-] [visual:] ["label"] program args...".
bool runsCaromb(std::string_view entry)
{
    if (entry.starts_with('-'))
        entry = trimmed(entry.substr(1));
    if (const std::size_t colon = entry.find(':');
        colon != std::string_view::npos &&
        entry.substr(0, colon).find_first_of(" \t\"") == std::string_view::npos)
        entry = trimmed(entry.substr(colon + 1));
    if (entry.starts_with('"')) {
        const std::size_t close = entry.find('"', 1);
        if (close == std::string_view::npos)
            return false;
        entry = trimmed(entry.substr(close + 1));
    }
    // The first shell word, its quotes taken off.
    std::string program;
    bool quoted = false;
    for (std::size_t i = 0; i < entry.size(); ++i) {
        const char c = entry[i];
        if (c == '\'')
            quoted = !quoted;
        else if (!quoted && c == '\\' && i + 1 < entry.size())
            program += entry[++i];
        else if (!quoted && (c == ' ' || c == '\t'))
            break;
        else
            program += c;
    }
    if (const std::size_t slash = program.rfind('/'); slash != std::string::npos)
        program.erase(0, slash + 1);
    return program == "caromb";
}

std::string programsFromDefaults(std::string_view defaults)
{
    const std::vector<std::string> lines = splitLines(defaults);
    const std::optional<Resource> programs = findResource(lines, "programs");
    if (!programs)
        return "programs:\n";
    std::string text;
    for (std::size_t at = programs->first; at <= programs->last; ++at)
        text += lines[at];
    return text;
}

// Makes the text end in a line break, so that a line can be added; after a last line
// that ends in a continuation mark, with a blank line, which ends that value.
void ensureFinalBreak(std::vector<std::string> &lines)
{
    if (!lines.empty() && !lines.back().ends_with('\n'))
        lines.back() += '\n';
    if (!lines.empty() && continues(lines.back()))
        lines.emplace_back("\n");
}

// The resource set to one line "name:\tvalue", or added at the end.
std::string withValue(std::string_view preferences, std::string_view name, std::string_view value)
{
    std::vector<std::string> lines = splitLines(preferences);
    const std::string line = std::string(name) + ":\t\t" + std::string(value) + "\n";
    if (const std::optional<Resource> resource = findResource(lines, name)) {
        if (resource->first == resource->last &&
            trimmed(valuePart(lines, *resource, resource->first)) == value)
            return std::string(preferences);
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(resource->first),
                    lines.begin() + static_cast<std::ptrdiff_t>(resource->last) + 1);
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(resource->first), line);
    } else {
        ensureFinalBreak(lines);
        lines.push_back(line);
    }
    return joinLines(lines);
}

// Why a file could not be read, as it goes after the file's name in a message.
struct ReadFailure {
    std::string why;
};

// A regular file as read, with its permission bits.
struct RegularFile {
    std::string content;
    mode_t mode;
};

// The regular file at path, nothing when it does not exist, or why it cannot be had.
// Opened without blocking and checked before a byte is read, so that a FIFO or a device
// there cannot hang us, nor a folder or a huge file abort us.
std::variant<std::monostate, RegularFile, ReadFailure> readRegularFile(const std::string &path)
{
    const FileDescriptor fd(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!fd) {
        // Under a home that is no folder there is no file either; the write says why.
        if (errno == ENOENT || errno == ENOTDIR)
            return std::monostate();
        return ReadFailure{lastError().message()};
    }
    std::error_code error;
    std::optional<std::string> content = readProfileContent(fd.get(), error, PreferencesMax);
    if (content) {
        // The bits of the file read, which its name may no longer lead to.
        struct stat status {
        };
        const mode_t mode = fstat(fd.get(), &status) == 0 ? status.st_mode & 07777 : 0644;
        return RegularFile{std::move(*content), mode};
    }
    if (error == std::errc::is_a_directory || error == std::errc::invalid_argument)
        return ReadFailure{"it is not a regular file"};
    if (error == std::errc::file_too_large)
        return ReadFailure{"it is larger than " + std::to_string(PreferencesMax >> 20) +
                           " MiB, which no XScreenSaver settings file is"};
    return ReadFailure{error.message()};
}

// How the programs: entry calls caromb: by name when that finds this very program on the
// PATH, as XScreenSaver's shell will; else by its full path.
std::string carombCommand()
{
    char self[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0)
        return "caromb";
    self[length] = '\0';
    const char *path = std::getenv("PATH");
    std::istringstream folders(path ? path : "");
    for (std::string folder; std::getline(folders, folder, ':');) {
        const std::string candidate = (folder.empty() ? std::string(".") : folder) + "/caromb";
        char resolved[PATH_MAX];
        if (access(candidate.c_str(), X_OK) == 0 && realpath(candidate.c_str(), resolved))
            return std::string_view(resolved) == self ? "caromb" : self;
    }
    return self;
}

} // namespace

std::string carombaProgramEntry(std::string_view command)
{
    // XScreenSaver runs the entry through the shell: a path with any other character is
    // quoted, so that it stays one word and runs nothing else.
    std::string program(command);
    if (program.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                  "0123456789/._+-") != std::string::npos) {
        program = "'";
        for (const char c : command)
            program += c == '\'' ? std::string("'\\''") : std::string(1, c);
        program += "'";
    }
    return std::string(Label) + "  " + program + " -root";
}

std::string defaultsAsPreferences(std::string_view appDefaults)
{
    const std::vector<std::string> lines = splitLines(appDefaults);
    std::string text;
    for (const Resource &resource : resourcesOf(lines)) {
        if (!resource.global)
            continue;
        const std::string &first = lines[resource.first];
        text += resource.name + first.substr(resource.keyLength - 1);
        for (std::size_t at = resource.first + 1; at <= resource.last; ++at)
            text += lines[at];
        if (!text.ends_with('\n'))
            text += '\n';
    }
    return text;
}

ProgramsEdit withCarombaProgram(std::string_view preferences, std::string_view defaults,
                                std::string_view command)
{
    std::vector<std::string> lines = splitLines(preferences);
    std::optional<Resource> programs = findResource(lines, "programs");
    if (!programs) {
        ensureFinalBreak(lines);
        const std::vector<std::string> added = splitLines(programsFromDefaults(defaults));
        const std::size_t first = lines.size();
        lines.insert(lines.end(), added.begin(), added.end());
        ensureFinalBreak(lines);
        programs = resourceAt(lines, first);
    }

    const std::vector<std::string> entries = entriesOf(lines, *programs);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (runsCaromb(entries[i]))
            return {std::string(preferences), i, false};
    }

    // The last line that holds an entry; the blank ones that may follow it (whitespace, or
    // only the \n of an empty entry) stay at the end of the list.
    std::optional<std::size_t> last;
    for (std::size_t at = programs->first; at <= programs->last; ++at) {
        std::string part(valuePart(lines, *programs, at));
        for (std::size_t mark; (mark = part.find("\\n")) != std::string::npos;)
            part.erase(mark, 2);
        if (!trimmed(part).empty())
            last = at;
    }
    const std::string entry = "\t\t\t\t" + carombaProgramEntry(command) + "\t\t\t    \\n";
    const bool more = last ? *last < programs->last : programs->first < programs->last;
    if (!last) {
        std::string &line = lines[programs->first];
        line = line.substr(0, programs->keyLength) + entry + (more ? "\\" : "") + "\n";
    } else {
        std::string &line = lines[*last];
        std::string kept(withoutBreak(line));
        if (continues(line))
            kept.pop_back(); // its continuation mark, put back below
        kept.erase(kept.find_last_not_of(Blanks) + 1);
        if (!kept.ends_with("\\n"))
            kept += " \\n";
        line = kept + "\\\n";
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(*last) + 1,
                     entry + (more ? "\\" : "") + "\n");
    }
    return {joinLines(lines), entries.size(), true};
}

std::string withOnlyProgram(std::string_view preferences, std::size_t index)
{
    return withValue(withValue(preferences, "mode", "one"), "selected", std::to_string(index));
}

bool xscreensaverCanRun(std::string_view command)
{
    return std::ranges::none_of(command, [](char c) {
        return c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == '\x7f';
    });
}

int installIntoXScreenSaver(bool only)
{
    const char *home = std::getenv("HOME");
    if (!home || !*home) {
        std::fprintf(stderr, "caromb: HOME is not set, so there is no ~/.xscreensaver\n");
        return 1;
    }
    const std::string name = std::string(home) + "/.xscreensaver";
    const std::string command = carombCommand();
    if (!xscreensaverCanRun(command)) {
        std::fprintf(stderr,
                     "caromb: XScreenSaver cannot run %s: its path holds a backslash or a "
                     "control character; install caromb in a folder without them\n",
                     command.c_str());
        return 1;
    }
    // A symlinked file stays a symlink: the file it points to is replaced.
    char resolved[PATH_MAX];
    const std::string path = realpath(name.c_str(), resolved) ? std::string(resolved) : name;

    const auto defaultsFile = readRegularFile(AppDefaultsPath);
    const auto *appDefaults = std::get_if<RegularFile>(&defaultsFile);
    const std::string defaults = defaultsAsPreferences(appDefaults ? appDefaults->content : "");
    const auto currentFile = readRegularFile(path);
    if (const auto *failure = std::get_if<ReadFailure>(&currentFile)) {
        std::fprintf(stderr, "caromb: cannot read %s: %s\n", name.c_str(), failure->why.c_str());
        return 1;
    }
    const auto *file = std::get_if<RegularFile>(&currentFile);
    const std::string *current = file ? &file->content : nullptr;
    if (current && current->find('\r') != std::string::npos) {
        // XScreenSaver does not take CR LF for a line end: an edit of such a file made it run
        // another saver than the one the file then seemed to select.
        std::fprintf(stderr,
                     "caromb: cannot edit %s: it has Windows line ends (carriage returns), which "
                     "XScreenSaver does not read as such; convert it (dos2unix) and try again\n",
                     name.c_str());
        return 1;
    }
    const mode_t mode = file ? file->mode : 0644;
    const std::string start =
        current ? *current
                : "# XScreenSaver Preferences File\n"
                  "# Made by caromb --install-xscreensaver from XScreenSaver's defaults.\n\n" +
                      defaults;
    const ProgramsEdit edit = withCarombaProgram(start, defaults, command);
    const std::string text = only ? withOnlyProgram(edit.text, edit.index) : edit.text;
    if (current && text == *current) {
        std::printf("%s already lists Velkins' caromba (number %zu).\n", name.c_str(),
                    edit.index + 1);
        return 0;
    }
    if (const std::error_code error = replaceProfileFile(path, text, mode)) {
        std::fprintf(stderr, "caromb: cannot write %s: %s\n", name.c_str(),
                     error.message().c_str());
        return 1;
    }
    std::printf("%s %s Velkins' caromba (number %zu in its list)%s.\n", name.c_str(),
                edit.changed ? "now lists" : "lists", edit.index + 1,
                only ? "; XScreenSaver shows only Caromba" : "");
    return 0;
}

} // namespace caromba
