/*
 * Checks the profile text rules on strings alone, without touching a profile on disk except to
 * load a fixture. One table feeds findProfileValue and pins what a lookup gives; another feeds
 * withProfileValue and pins the complete text after an edit. The two functions have to agree, so a
 * later test writes awkward values and reads them back through the lookup. An empty optional means
 * "no such key" from a read and "refused" from a write, which is different from an empty string in
 * both.
 */
#include "profile/ProfileText.h"

#include "case_name.h"
#include "profile_test_files.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace caromba;

using namespace std::string_literals;

namespace
{

// expected is std::nullopt where the key is not found, so "k=" with its empty value can be told
// from a missing k.
struct ReadCase {
    const char *what;
    std::string text;
    std::string section;
    std::string key;
    std::optional<std::string> expected;
};

class ProfileRead : public ::testing::TestWithParam<ReadCase>
{
};

TEST_P(ProfileRead, FollowsTheOldTextRules)
{
    const ReadCase &c = GetParam();
    EXPECT_EQ(findProfileValue(c.text, c.section, c.key), c.expected) << c.what;
}

// A lookup settles on the first section of that name: with k only in a second [s], the result is
// nothing, not "2". One enclosing pair of quotes is dropped, so '"v"' gives "v" with its double
// quotes. The name in "[a]b]" runs to the last bracket. Texts with a NUL inside need the s suffix,
// because a plain literal would end at the NUL when made into a string.
INSTANTIATE_TEST_SUITE_P(
    Texts, ProfileRead,
    ::testing::Values(
        ReadCase{"plain", "[S]\nk=v\n", "S", "k", "v"},
        ReadCase{"names ignore case", "[Screen Saver.X]\nSIZE1=3\n", "screen saver.x", "Size1",
                 "3"},
        ReadCase{"names ignore blanks", "  [ S ] \n \t k \t=  v \t\n", "S", "k", "v"},
        ReadCase{"double quotes dropped", "[S]\nk= \"a b\" \n", "S", "k", "a b"},
        ReadCase{"single quotes dropped once", "[S]\nk='\"v\"'\n", "S", "k", "\"v\""},
        ReadCase{"unpaired quotes kept", "[S]\nk=\"v'\n", "S", "k", "\"v'"},
        ReadCase{"a lone quote kept", "[S]\nk=\"\n", "S", "k", "\""},
        ReadCase{"value keeps later equals signs", "[S]\nk=a=b\n", "S", "k", "a=b"},
        ReadCase{"empty value is empty, not absent", "[S]\nk=\n", "S", "k", ""},
        ReadCase{"comment is no key", "[S]\n;k=1\n k=2\n", "S", "k", "2"},
        ReadCase{"first of two keys", "[S]\nk=1\nK=2\n", "S", "k", "1"},
        ReadCase{"first of two sections", "[S]\na=1\n[T]\nk=3\n[s]\nk=2\n", "S", "k", std::nullopt},
        ReadCase{"key in another section", "[T]\nk=1\n[S]\n", "S", "k", std::nullopt},
        ReadCase{"key before any section", "k=1\n[S]\n", "S", "k", std::nullopt},
        ReadCase{"absent section", "[T]\nk=1\n", "S", "k", std::nullopt},
        ReadCase{"empty file", "", "S", "k", std::nullopt},
        ReadCase{"line without equals is no key", "[S]\nk\n", "S", "k", std::nullopt},
        ReadCase{"CRLF endings", "[S]\r\nk=v\r\nm=w\r\n", "S", "k", "v"},
        ReadCase{"no final line ending", "[S]\nk=v", "S", "k", "v"},
        ReadCase{"text after the bracket", "[S] ; note\nk=v\n", "S", "k", "v"},
        ReadCase{"byte order mark", "\xEF\xBB\xBF[S]\nk=v\n", "S", "k", "v"},
        ReadCase{"NUL ends the value", "[S]\nk=ab\0cd\n"s, "S", "k", "ab"},
        ReadCase{"NUL elsewhere in the file", "\0\0garbage\n[S]\nk=v\n"s, "S", "k", "v"},
        ReadCase{"section name with brackets", "[a]b]\nk=v\n", "a]b", "k", "v"}),
    NamedByWhat());

// kept counts bytes, not characters. With 253 letters the three-byte euro sign would end at byte
// 256, so it goes whole and 253 bytes stay; with 252 letters it ends at 255 and stays, and only
// the "b" is lost.
TEST(ProfileRead, CutsLongValuesTo255BytesOnACharacterBoundary)
{
    const std::string euro = "\xE2\x82\xAC";     // three bytes
    const std::string clef = "\xF0\x9D\x84\x9E"; // four bytes
    struct {
        std::string value;
        std::size_t kept;
    } cases[] = {
        {std::string(300, 'a'), 255},
        {std::string(255, 'a'), 255},
        {std::string(254, 'a') + "\xC3\xA9", 254}, // é would straddle the cut
        {std::string(253, 'a') + "\xC3\xA9", 255}, // é ends exactly at the cut
        {std::string(253, 'a') + euro, 253},
        {std::string(252, 'a') + euro + "b", 255},
        {std::string(253, 'a') + clef, 253},
        {std::string(251, 'a') + clef + "b", 255},
        {std::string(300, '\x80'), 255}, // continuation bytes without a start: cut plainly
    };
    for (const auto &c : cases) {
        const auto read = findProfileValue("[S]\nk=" + c.value + "\n", "S", "k");
        ASSERT_TRUE(read);
        EXPECT_EQ(*read, c.value.substr(0, c.kept)) << c.value.size();
    }
}

// after holds the whole text, not just the edited line, so a change to any other byte fails the
// case as well.
struct WriteCase {
    const char *what;
    std::string before;
    std::string section;
    std::string key;
    std::string value;
    std::string after;
};

class ProfileWrite : public ::testing::TestWithParam<WriteCase>
{
};

TEST_P(ProfileWrite, ChangesOneLineAndKeepsEveryOtherByte)
{
    const WriteCase &c = GetParam();
    EXPECT_EQ(withProfileValue(c.before, c.section, c.key, c.value), c.after) << c.what;
}

// A rewritten line takes the caller's spelling and loses its old blanks: "  K = old " becomes
// "k=new". A new key goes behind the section's last key, ahead of trailing comments and blank
// lines, or right under the header if there is no key. Added lines use the line ending the file
// already has, even if its first line is empty. A new section gets one blank line before it,
// unless the text is empty or already ends with one. Quotes are added only where a read would
// otherwise strip blanks or an enclosing pair.
INSTANTIATE_TEST_SUITE_P(
    Edits, ProfileWrite,
    ::testing::Values(
        WriteCase{"new file", "", "S", "k", "v", "[S]\nk=v\n"},
        WriteCase{"existing key, its line ending kept", "[S]\r\n  K = old \r\nm=1\r\n", "S", "k",
                  "new", "[S]\r\nk=new\r\nm=1\r\n"},
        WriteCase{"first of two keys", "[S]\nk=1\nk=2\n", "S", "k", "3", "[S]\nk=3\nk=2\n"},
        WriteCase{"new key after the section's last key", "[S]\na=1\n; about T\n\n[T]\nb=2\n", "S",
                  "k", "v", "[S]\na=1\nk=v\n; about T\n\n[T]\nb=2\n"},
        WriteCase{"new key in an empty section", "[S]\n[T]\n", "s", "k", "v", "[S]\nk=v\n[T]\n"},
        WriteCase{"new key in the first of two sections", "[S]\na=1\n[S]\nk=2\n", "S", "k", "v",
                  "[S]\na=1\nk=v\n[S]\nk=2\n"},
        WriteCase{"new key, CRLF file", "[S]\r\na=1\r\n", "S", "k", "v", "[S]\r\na=1\r\nk=v\r\n"},
        WriteCase{"new key, CRLF file whose first line is empty", "\r\n[S]\r\na=1\r\n", "S", "k",
                  "v", "\r\n[S]\r\na=1\r\nk=v\r\n"},
        WriteCase{"new section, LF file whose first line is empty", "\n[T]\nb=2\n", "S", "k", "v",
                  "\n[T]\nb=2\n\n[S]\nk=v\n"},
        WriteCase{"new key at an end without line ending", "[S]\r\na=1", "S", "k", "v",
                  "[S]\r\na=1\r\nk=v\r\n"},
        WriteCase{"new section after a blank line", "[T]\nb=2\n", "S", "k", "v",
                  "[T]\nb=2\n\n[S]\nk=v\n"},
        WriteCase{"new section, no final line ending", "[T]\r\nb=2", "S", "k", "v",
                  "[T]\r\nb=2\r\n\r\n[S]\r\nk=v\r\n"},
        WriteCase{"new section after a final blank line", "[T]\nb=2\n\n", "S", "k", "v",
                  "[T]\nb=2\n\n[S]\nk=v\n"},
        WriteCase{"comment that looks like the key is kept", "[S]\n;k=1\n", "S", "k", "2",
                  "[S]\nk=2\n;k=1\n"},
        WriteCase{"empty value", "[S]\nk=v\n", "S", "k", "", "[S]\nk=\n"},
        WriteCase{"blanks of the value kept by quotes", "", "S", "k", " v ", "[S]\nk=\" v \"\n"},
        WriteCase{"enclosing quotes of the value kept", "", "S", "k", "'v'", "[S]\nk=\"'v'\"\n"},
        WriteCase{"inner quotes need none", "", "S", "k", "a \"b\" c", "[S]\nk=a \"b\" c\n"},
        WriteCase{"byte order mark kept", "\xEF\xBB\xBF[S]\nk=1\n", "S", "k", "2",
                  "\xEF\xBB\xBF[S]\nk=2\n"}),
    NamedByWhat());

// Each entry would break the line structure or read back as something else. Key "k=x" with value
// "v" would give the line "k=x=v", which reads as key k with value "x=v". A key starting with ";"
// would become a comment, and one of blanks alone is empty once trimmed.
TEST(ProfileWrite, RefusesWhatCannotBeOneLine)
{
    const struct {
        std::string section, key, value;
    } refused[] = {
        {"S", "k", "a\nb"}, {"S", "k", "a\rb"}, {"S", "k", "a\0b"s}, {"S", "k", "\n"},
        {"S\nT", "k", "v"}, {"S", "k\n", "v"},  {"S", "k=x", "v"},   {"S", "", "v"},
        {"S", "  ", "v"},   {"S", ";k", "v"},   {"S", "[k]", "v"},   {"S", "k\0"s, "v"},
    };
    // The text already holds [S] with k=1, so a refusal comes from the names or the value and not
    // from a missing section.
    for (const auto &r : refused)
        EXPECT_EQ(withProfileValue("[S]\nk=1\n", r.section, r.key, r.value), std::nullopt)
            << r.section << "|" << r.key << "|" << r.value;
}

TEST(ProfileWrite, EveryAcceptedValueReadsBackAndOtherKeysStay)
{
    const std::string fixture = profile_test::fixture("windows-user.ini");
    // These are values a careless write would change on reading: outer blanks would be trimmed,
    // and two quotes alone would read as empty. The last one has 255 bytes, the longest that comes
    // back uncut.
    const std::string values[] = {
        "",
        " ",
        "\t lead",
        "trail \t",
        "\"",
        "\"\"",
        "''",
        "'quoted'",
        "\"x'",
        "a=b;c",
        "[x]",
        ";not a comment",
        "C:\\WINDOWS\\CARS.BMP",
        "/home/user/Bilder/Straße.bmp",
        std::string(255, 'p'),
    };
    // The second name is in lower case, which a lookup treats as equal to any other casing of it.
    for (const std::string section : {"Screen Saver.Velkins' Caromba", "screen saver.marquee"}) {
        for (const std::string &value : values) {
            // Every round starts from the untouched fixture, so no edit builds on an earlier one
            // and a failure belongs to the value shown.
            const auto written = withProfileValue(fixture, section, "Text", value);
            ASSERT_TRUE(written) << value;
            EXPECT_EQ(findProfileValue(*written, section, "Text"), value);
            // Density and timer.drv lie in sections other than the edited one and must keep their
            // values through the edit.
            EXPECT_EQ(findProfileValue(*written, "Screen Saver.Starfield", "Density"), "75");
            EXPECT_EQ(findProfileValue(*written, "drivers.desc", "timer.drv"), "Timer");
        }
    }
}

// profileValueText applies the value rules without a key line around the text. Outer blanks go
// first, then one pair of quotes, and the blanks inside the quotes stay. The text ends at a NUL,
// and 300 bytes are cut to 255, as in a lookup.
TEST(ProfileValueText, IsWhatAKeyLineReads)
{
    EXPECT_EQ(profileValueText("  \"  padded  \"\t"), "  padded  ");
    EXPECT_EQ(profileValueText("ab\0cd"s), "ab");
    EXPECT_EQ(profileValueText(std::string(300, 'x')), std::string(255, 'x'));
}

} // namespace
