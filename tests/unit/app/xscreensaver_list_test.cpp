/*
 * Checks, on strings alone, the edits behind the installation: adding an entry to a programs list,
 * building that entry, turning app-defaults into preferences and selecting one program.
 * withCarombaProgram returns the new text, the entry's index counted from 0 and whether anything
 * changed, and its result can be fed back to it. In the literals \\n is the two-character mark
 * that ends an entry, \n is a real line break, and a backslash right before a line break continues
 * the value on the next line.
 */
#include "app/XScreenSaverList.h"

#include <gtest/gtest.h>
#include <string>

using namespace caromba;

namespace
{

// Ends with the entry's mark but with neither a continuation nor a line break, because what
// follows differs between the rows: "\\\n" when the value goes on, "\n" when it ends.
const std::string Entry = "\t\t\t\t\"Velkins' Caromba\"  caromb -root\t\t\t    \\n";

// The way XScreenSaver's own files lay out a list: one entry a line, each ending in \n\,
// disabled ones with "-", some for a visual, and a blank line within the value at its end.
const std::string Written = "# XScreenSaver Preferences File\n"
                            "mode:\t\trandom\n"
                            "programs:\t\t\t\t\t\t\t\t      \\\n"
                            "\t\t\t\tmaze --root\t\t\t\t    \\n\\\n"
                            "- GL: \t\t\t\tsuperquadrics --root\t\t\t    \\n\\\n"
                            "-\t\t\t\tpyro --root\t\t\t\t    \\n\\\n"
                            "\t\t\t\t\t\t\t\t      \\n\n"
                            "\n"
                            "pointerHysteresis:\t10\n";

struct EditCase {
    const char *name;
    std::string before, after;
    std::size_t index;
};

class WithCarombaProgramTest : public ::testing::TestWithParam<EditCase>
{
};

TEST_P(WithCarombaProgramTest, AddsTheEntryAtTheEndOfTheListAndKeepsEveryOtherLine)
{
    const EditCase &c = GetParam();
    // The second argument supplies a list only when the text has none. Its qix entry then takes
    // index 0 and the added one index 1.
    const ProgramsEdit edit =
        withCarombaProgram(c.before, "programs:\t\\\n\tqix --root \\n\n", "caromb");
    EXPECT_EQ(edit.text, c.after);
    EXPECT_EQ(edit.index, c.index);
    EXPECT_TRUE(edit.changed);
    // Once there, a second run changes nothing.
    const ProgramsEdit again = withCarombaProgram(edit.text, "", "/elsewhere/caromb");
    // The second call names another path and still changes nothing, so an entry is recognised by
    // its program's file name and not by the full command. A program that has moved is thus not
    // listed twice.
    EXPECT_FALSE(again.changed);
    EXPECT_EQ(again.text, edit.text);
    EXPECT_EQ(again.index, c.index);
}

// Disabled entries count too: maze is 0, superquadrics 1 and pyro 2, so the new entry gets 3,
// ahead of the blank line that closes the value. If the last entry lacks its end mark or the text
// its final line break, that is supplied; otherwise the new entry would run into its neighbour.
INSTANTIATE_TEST_SUITE_P(
    Cases, WithCarombaProgramTest,
    ::testing::Values(
        EditCase{"AsXScreenSaverWritesIt", Written,
                 "# XScreenSaver Preferences File\n"
                 "mode:\t\trandom\n"
                 "programs:\t\t\t\t\t\t\t\t      \\\n"
                 "\t\t\t\tmaze --root\t\t\t\t    \\n\\\n"
                 "- GL: \t\t\t\tsuperquadrics --root\t\t\t    \\n\\\n"
                 "-\t\t\t\tpyro --root\t\t\t\t    \\n\\\n" +
                     Entry + "\\\n" +
                     "\t\t\t\t\t\t\t\t      \\n\n"
                     "\n"
                     "pointerHysteresis:\t10\n",
                 3},
        EditCase{"LastEntryWithoutItsNewline", "programs: maze --root \\n\\\n  qix --root\nx: 1",
                 "programs: maze --root \\n\\\n  qix --root \\n\\\n" + Entry + "\nx: 1", 2},
        EditCase{"OneLineList", "lock: False\nprograms: qix --root \\n\n",
                 "lock: False\nprograms: qix --root \\n\\\n" + Entry + "\n", 1},
        EditCase{"EmptyList", "programs:\n", "programs:" + Entry + "\n", 0},
        EditCase{"NoListTakesTheDefaultsOne", "timeout: 0:05:00",
                 "timeout: 0:05:00\nprograms:\t\\\n\tqix --root \\n\\\n" + Entry + "\n", 1},
        EditCase{"NoFinalLineBreak", "programs: qix --root \\n",
                 "programs: qix --root \\n\\\n" + Entry + "\n", 1}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(XScreenSaverListTest, APathThatTheShellWouldSplitOrRunIsQuoted)
{
    EXPECT_EQ(carombaProgramEntry("/opt/caromba-1.1/bin/caromb"),
              "\"Velkins' Caromba\"  /opt/caromba-1.1/bin/caromb -root");
    // The blank, the apostrophe and the semicolon each mean something to a shell, so the whole
    // path goes into single quotes. An apostrophe cannot stand inside them: the quotes are closed,
    // an escaped apostrophe is added and the quotes are opened again.
    EXPECT_EQ(carombaProgramEntry("/home/me/My Apps/it's;x/caromb"),
              "\"Velkins' Caromba\"  '/home/me/My Apps/it'\\''s;x/caromb' -root");
}

TEST(XScreenSaverListTest, AnyEntryOfCarombCountsAsThere)
{
    // The entries differ in label, visual, quoting, options and in being disabled with "-"; what
    // they share is a program whose file name is caromb.
    for (const char *entry : {"caromb -root", "- \"Velkins' Caromba\" /opt/bin/caromb --root",
                              "\"Velkins' Caromba\"  '/home/me/My Apps/it'\\''s/caromb' -root",
                              "GL: caromb -root -mode trails", "\"Mine\" caromb"}) {
        const std::string text = std::string("programs: qix --root \\n\\\n ") + entry + " \\n\n";
        const ProgramsEdit edit = withCarombaProgram(text, "", "caromb");
        EXPECT_FALSE(edit.changed) << entry;
        // qix is entry 0, so the entry already present is reported at 1.
        EXPECT_EQ(edit.index, 1u) << entry;
    }
    // A program whose name only contains caromb is another program.
    EXPECT_TRUE(withCarombaProgram("programs: carombola --root \\n\n", "", "caromb").changed);
}

TEST(XScreenSaverListTest, DefaultsBecomeAPreferencesFileWithoutTheDialogsResources)
{
    // Resources with a leading "*" lose it and stay, while the comment, the Dialog resource and
    // the one written with "XScreenSaver." drop out. Continuation lines go with the resource they
    // belong to, so "- GL:" is not taken for a resource name in spite of its colon.
    const std::string appDefaults = "! a comment\n"
                                    "*mode:\t\t\trandom\n"
                                    "*programs:\t\\\n"
                                    "\t\tmaze --root \\n\\\n"
                                    "- GL:\tqix --root \\n\n"
                                    "XScreenSaver.bourneShell:\t/bin/sh\n"
                                    "*default.Dialog.foreground:\t#000000\n"
                                    "*manualCommand: xdg-open man:%s || \\\n"
                                    "\t\tyelp man:%s\n";
    EXPECT_EQ(defaultsAsPreferences(appDefaults), "mode:\t\t\trandom\n"
                                                  "programs:\t\\\n"
                                                  "\t\tmaze --root \\n\\\n"
                                                  "- GL:\tqix --root \\n\n"
                                                  "manualCommand: xdg-open man:%s || \\\n"
                                                  "\t\tyelp man:%s\n");
}

TEST(XScreenSaverListTest, OnlySetsTheModeAndTheSelectionAndNothingElse)
{
    // Values are replaced where they stand, and the tabs after the colon are kept.
    EXPECT_EQ(withOnlyProgram("mode:\t\trandom\nlock: False\nselected:\t\t3\n", 7),
              "mode:\t\tone\nlock: False\nselected:\t\t7\n");
    // Resources that are missing are appended, after the line break that the text lacked.
    EXPECT_EQ(withOnlyProgram("lock: False", 0), "lock: False\nmode:\t\tone\nselected:\t\t0\n");
    const std::string already = "mode:\tone\nselected: 2\n";
    // Text that already selects this program comes back as it was, including its own spacing.
    EXPECT_EQ(withOnlyProgram(already, 2), already);
}

// A file that ends inside a value: its last line's continuation mark joins nothing, and the
// entry goes on the line after it.
INSTANTIATE_TEST_SUITE_P(
    ContinuedAtTheEnd, WithCarombaProgramTest,
    ::testing::Values(
        EditCase{"LastLineContinuedWithItsLineBreak", "programs: qix --root \\n\\\n",
                 "programs: qix --root \\n\\\n" + Entry + "\n", 1},
        EditCase{"LastLineContinuedWithoutALineBreak", "programs: qix --root \\n\\",
                 "programs: qix --root \\n\\\n" + Entry + "\n", 1},
        EditCase{"EmptyListContinuedAtTheEnd", "programs:\\\n", "programs:" + Entry + "\n", 0},
        EditCase{"ALineOfNoResourceContinuedAtTheEnd", "programs: qix --root \\n\nno resource \\",
                 "programs: qix --root \\n\\\n" + Entry + "\nno resource \\", 1},
        // A blank line ends the value, so that the list added is no part of it.
        EditCase{"NoListAfterAValueContinuedAtTheEnd", "timeout: 0:05:00\\",
                 "timeout: 0:05:00\\\n\nprograms:\t\\\n\tqix --root \\n\\\n" + Entry + "\n", 1}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(XScreenSaverListTest, AnEntryWhoseLabelIsNeverClosedRunsNothing)
{
    // All that follows the open quote is its label: the entry has no program.
    const ProgramsEdit edit =
        withCarombaProgram("programs: \"Velkins' Caromba  caromb -root \\n\n", "", "caromb");
    // The name caromb inside the open label must not count as a match, so a new entry is added
    // behind the broken one, which still occupies index 0.
    EXPECT_TRUE(edit.changed);
    EXPECT_EQ(edit.index, 1u);
}

TEST(XScreenSaverListTest, DefaultsTakeTheClassWildcardAndLeaveBareNames)
{
    // "XScreenSaver*name" reaches XScreenSaver as "*name" does; a bare name in an
    // app-defaults file names no resource of the program.
    const std::string appDefaults = "XScreenSaver*mode:\trandom\n"
                                    "timeout:\t0:01:00\n"
                                    "XScreenSaver*programs: \\\n"
                                    "\tqix --root \\n\n"
                                    "lock:\tTrue\n";
    // The bare timeout and lock lines drop out, while programs keeps the line that continues it
    // even though that line has no prefix of its own.
    EXPECT_EQ(defaultsAsPreferences(appDefaults), "mode:\trandom\n"
                                                  "programs: \\\n"
                                                  "\tqix --root \\n\n");
}

} // namespace
