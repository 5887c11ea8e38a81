/*
 * Looks up and edits keys in INI-style text held in memory, without touching a file. One walker
 * splits the text into byte ranges and one classifier decides what each line is, so lookup and
 * editing agree on where a section begins and ends. Lookup collects values during that walk;
 * editing uses it to find a place, then builds a new string from the old bytes around the changed
 * or added line. Both stop at the header after the matching section, so a later section of the
 * same name is not searched.
 */
#include "profile/ProfileText.h"

#include "profile/Utf8Cut.h"

#include <algorithm>

namespace caromba
{

namespace
{

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r';
}

bool hasLineBreakOrNul(std::string_view s)
{
    // The explicit length keeps the NUL in the search set; without it the literal would end there.
    return s.find_first_of(std::string_view("\n\r\0", 3)) != std::string_view::npos;
}

std::string_view trim(std::string_view s)
{
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

char lowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool isQuote(char c)
{
    return c == '"' || c == '\'';
}

bool hasEnclosingQuotes(std::string_view s)
{
    return s.size() >= 2 && isQuote(s.front()) && s.back() == s.front();
}

// Offsets count from the start of the whole text, byte order mark included, so an edit can cut the
// text with them directly. In "a=1\r\nb" the first line has begin 0, end 3 and next 5; the second
// has 5, 6 and 6 and is not terminated.
struct Line {
    std::size_t begin; // first byte of the content
    std::size_t end;   // one past the content, before the line ending
    std::size_t next;  // first byte of the next line
    bool terminated;   // false for a last line without a line ending
};

// Calls visit(line, content) for every line, in order, until visit returns false.
template <typename Visit> void forEachLine(std::string_view text, Visit visit)
{
    // Skipped so that a header on the first line still starts with "[" when it is classified.
    std::size_t pos = text.starts_with(ByteOrderMark) ? ByteOrderMark.size() : 0;
    while (pos < text.size()) {
        const std::size_t newline = text.find('\n', pos);
        const bool terminated = newline != std::string_view::npos;
        Line line{pos, terminated ? newline : text.size(), terminated ? newline + 1 : text.size(),
                  terminated};
        if (terminated && line.end > pos && text[line.end - 1] == '\r')
            --line.end;
        if (!visit(line, text.substr(line.begin, line.end - line.begin)))
            return;
        pos = line.next;
    }
}

struct Entry {
    enum class Kind { Blank, Comment, Section, Key, Other } kind;
    std::string_view name;     // a section's or a key's name, trimmed
    std::string_view rawValue; // a key's text after the first "="
};

Entry classify(std::string_view content)
{
    const std::string_view t = trim(content);
    if (t.empty())
        return {Entry::Kind::Blank, {}, {}};
    if (t.front() == ';')
        return {Entry::Kind::Comment, {}, {}};
    if (t.front() == '[') {
        // The last bracket closes the name and what follows it is ignored, so "[A] note" names A.
        // Without a closing bracket the line may still count as a key.
        const std::size_t close = t.rfind(']');
        if (close != std::string_view::npos)
            return {Entry::Kind::Section, trim(t.substr(1, close - 1)), {}};
    }
    const std::size_t equals = t.find('=');
    if (equals != std::string_view::npos)
        return {Entry::Kind::Key, trim(t.substr(0, equals)), t.substr(equals + 1)};
    return {Entry::Kind::Other, {}, {}};
}

// Refuses keys that classify could not give back: "a=b" would be split at its own "=", and a
// leading ";" or "[" can make the line a comment or a section.
bool isStorableKey(std::string_view key)
{
    const std::string_view k = trim(key);
    return !k.empty() && !hasLineBreakOrNul(k) && k.find('=') == std::string_view::npos &&
           k.front() != ';' && k.front() != '[';
}

// The value as it goes after "=": quoted when its own blanks or quotes would be taken away
// on reading, so that every accepted value reads back as it was written.
std::string encodedValue(std::string_view value)
{
    // The value "x" with its quotes is stored as ""x"", and reading takes off just the outer pair.
    // A lone quote character needs no wrapping, because a pair takes two characters.
    const bool quote = (!value.empty() && (isBlank(value.front()) || isBlank(value.back()))) ||
                       hasEnclosingQuotes(value);
    if (!quote)
        return std::string(value);
    std::string quoted;
    quoted.reserve(value.size() + 2);
    quoted += '"';
    quoted += value;
    quoted += '"';
    return quoted;
}

// The line ending of the file's first line; a file without one gets this system's.
std::string_view lineEnding(std::string_view text)
{
    const std::size_t newline = text.find('\n');
    return newline != std::string_view::npos && newline > 0 && text[newline - 1] == '\r' ? "\r\n"
                                                                                         : "\n";
}

} // namespace

bool sameProfileName(std::string_view a, std::string_view b)
{
    a = trim(a);
    b = trim(b);
    // Only A to Z are folded, so all other bytes must match exactly, whatever the locale. Names of
    // different length are unequal.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return lowerAscii(x) == lowerAscii(y); });
}

std::string profileValueText(std::string_view raw)
{
    // The order matters: the text from the first NUL on goes first, then outer blanks, then one
    // pair of quotes, so blanks inside the quotes survive. The length limit applies to what is
    // left.
    std::string_view v = trim(raw.substr(0, raw.find('\0')));
    if (hasEnclosingQuotes(v))
        v = v.substr(1, v.size() - 2);
    return std::string(cutUtf8(v, ProfileValueMax));
}

std::optional<std::string> findProfileValue(std::string_view text, std::string_view section,
                                            std::string_view key)
{
    // The result has one slot for each key, so front() exists even when nothing was found.
    return std::move(findProfileValues(text, section, std::span(&key, 1)).front());
}

std::vector<std::optional<std::string>> findProfileValues(std::string_view text,
                                                          std::string_view section,
                                                          std::span<const std::string_view> keys)
{
    // found[i] belongs to keys[i], and missing counts the empty slots so that the walk can end
    // early. A filled slot is not overwritten: the first of several lines with the same key wins,
    // and a key asked for twice fills both slots.
    std::vector<std::optional<std::string>> found(keys.size());
    std::size_t missing = keys.size();
    bool inSection = false;
    forEachLine(text, [&](const Line &, std::string_view content) {
        const Entry entry = classify(content);
        if (entry.kind == Entry::Kind::Section) {
            if (inSection)
                return false;
            inSection = sameProfileName(entry.name, section);
        } else if (inSection && entry.kind == Entry::Kind::Key) {
            for (std::size_t i = 0; i < keys.size(); ++i) {
                if (!found[i] && sameProfileName(entry.name, keys[i])) {
                    found[i] = profileValueText(entry.rawValue);
                    --missing;
                }
            }
        }
        return missing > 0;
    });
    return found;
}

std::optional<std::string> withProfileValue(std::string_view text, std::string_view section,
                                            std::string_view key, std::string_view value)
{
    // A line break in any of the three would spread the new entry over several lines, and a NUL
    // would cut the value short on reading.
    if (hasLineBreakOrNul(section) || !isStorableKey(key) || hasLineBreakOrNul(value))
        return std::nullopt;
    const std::string_view eol = lineEnding(text);
    const std::string keyLine = std::string(trim(key)) + "=" + encodedValue(value);

    bool inSection = false;
    bool sectionFound = false;
    std::optional<Line> replaced;
    Line last{}; // the section's last line that is neither blank nor a comment
    bool lastLineBlank = true;
    forEachLine(text, [&](const Line &line, std::string_view content) {
        const Entry entry = classify(content);
        lastLineBlank = entry.kind == Entry::Kind::Blank;
        if (entry.kind == Entry::Kind::Section) {
            if (inSection)
                return false;
            inSection = sectionFound = sameProfileName(entry.name, section);
        } else if (!inSection) {
            return true;
        } else if (entry.kind == Entry::Kind::Key && sameProfileName(entry.name, key)) {
            replaced = line;
            return false;
        }
        // The matching header passes here too, so a section without keys still has a line to
        // insert after.
        if (inSection && entry.kind != Entry::Kind::Blank && entry.kind != Entry::Kind::Comment)
            last = line;
        return true;
    });

    std::string out;
    out.reserve(text.size() + keyLine.size() + section.size() + 8);
    if (replaced) {
        // Only the line's content is swapped, so it keeps its own line ending, or the lack of one.
        out.append(text.substr(0, replaced->begin)).append(keyLine);
        out.append(text.substr(replaced->end));
    } else if (sectionFound) {
        // Adding y=2 to A in "[A]\nx=1\n\n[B]\n" puts it right after x=1 and leaves the blank line
        // in front of [B]. An unterminated last line is ended first, or the two would run
        // together.
        out.append(text.substr(0, last.next));
        if (!last.terminated)
            out.append(eol);
        out.append(keyLine).append(eol).append(text.substr(last.next));
    } else {
        out.append(text);
        // The walk ran to the end here, so lastLineBlank describes the text's real last line.
        // Adding y=2 in B to "[A]\nx=1" ends that line, then adds an empty one, giving
        // "[A]\nx=1\n\n[B]\ny=2\n". Empty text gets neither.
        if (!out.empty() && out.back() != '\n')
            out.append(eol);
        if (!lastLineBlank)
            out.append(eol);
        out.append("[").append(trim(section)).append("]").append(eol);
        out.append(keyLine).append(eol);
    }
    return out;
}

} // namespace caromba
