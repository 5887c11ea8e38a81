/*
 * Checks how an argument list becomes a RunOptions value: an action, the settings overrides, the
 * unknown options and the flag set by --only. The parse helper puts a program name in front and
 * calls parseRunOptions, and the tests then look at the parts of the result or at the exception
 * thrown instead. Together they fix which option wins over another, which words are swallowed as
 * an option's value, what bad values report, and how overrides are laid over stored settings.
 */
#include "app/RunOptions.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace caromba;

namespace
{

// The vector is a copy that lives until the call returns, so the pointers collected in argv stay
// valid while parseRunOptions reads them.
RunOptions parse(std::vector<std::string> args)
{
    std::vector<const char *> argv{"caromb"};
    for (const std::string &a : args)
        argv.push_back(a.c_str());
    return parseRunOptions(static_cast<int>(argv.size()), argv.data());
}

struct OptionCase {
    const char *name;
    std::vector<std::string> args;
    SettingsOverrides expected;
};

class RunOptionsTest : public ::testing::TestWithParam<OptionCase>
{
};

TEST_P(RunOptionsTest, OptionsBecomeOverrides)
{
    const RunOptions options = parse(GetParam().args);
    EXPECT_EQ(options.action, RunOptions::Action::Run);
    EXPECT_EQ(options.overrides, GetParam().expected);
}

// Sets a single field through a pointer to member and leaves the others at their defaults. The
// comparison with a whole SettingsOverrides therefore also catches an option that sets a field
// besides its own.
SettingsOverrides with(auto member, auto value)
{
    SettingsOverrides overrides;
    overrides.*member = value;
    return overrides;
}

// A mode may be a name in any case or its number: trails gives 1, CHECKERS gives 3, and --mode=2
// is taken as it stands. An empty picture path and a friction of 0 are values that were given, so
// they must differ from a field left unset.
INSTANTIATE_TEST_SUITE_P(
    Cases, RunOptionsTest,
    ::testing::Values(
        OptionCase{"NothingWithoutOptions", {"/s"}, {}},
        OptionCase{"ModeByName", {"-root", "-mode", "trails"}, with(&SettingsOverrides::Mode, 1)},
        OptionCase{"ModeInAnyCaseOrByNumber",
                   {"/s", "--mode", "CHECKERS"},
                   with(&SettingsOverrides::Mode, 3)},
        OptionCase{"ModeNumber", {"/s", "--mode=2"}, with(&SettingsOverrides::Mode, 2)},
        OptionCase{"PictureWithBlanks",
                   {"-root", "-bmp1", "/my pics/a b.webp"},
                   with(&SettingsOverrides::BMP1, std::string("/my pics/a b.webp"))},
        OptionCase{
            "EmptyPicture", {"-root", "--bmp2="}, with(&SettingsOverrides::BMP2, std::string())},
        OptionCase{
            "GravityAtItsBounds", {"/s", "-gravity", "10"}, with(&SettingsOverrides::Gravity, 10)},
        OptionCase{"FrictionZero", {"/s", "-friction", "0"}, with(&SettingsOverrides::Friction, 0)},
        OptionCase{"ProgressOn", {"/s", "-progress"}, with(&SettingsOverrides::ShowProgress, true)},
        OptionCase{"TheLastOneWins",
                   {"/s", "-progress", "--no-progress"},
                   with(&SettingsOverrides::ShowProgress, false)},
        // A window id that reads like an option is the host option's value.
        OptionCase{"HostOptionsValueIsNoOption", {"-window-id", "-progress"}, {}},
        // Words that are no option keep the first-parameter rule's meaning: ignored; so do
        // unknown options, which the run names on standard error.
        OptionCase{"UnknownWordsAreLeftAlone", {"/s", "/p", "1234", "-fps", "mode"}, {}}),
    [](const auto &info) { return std::string(info.param.name); });

// Options after the first parameter that are neither ours nor Qt's are named as written,
// in their order; the first parameter chooses the run whatever it reads like, and a value
// of an option is no option.
TEST(RunOptionsTest, UnknownOptionsAreNamed)
{
    // A name ends at its equals sign, so --fps=60 is reported as --fps. A lone "-" counts as no
    // option. Values go with the option before them: -5 after -window-id and -x after -platform
    // are not reported, while a -x standing by itself is.
    const struct {
        const char *name;
        std::vector<std::string> args;
        std::vector<std::string> unknown;
    } cases[] = {
        {"a typo of an option", {"/s", "-noprogress"}, {"-noprogress"}},
        {"each of several, with two dashes and a value",
         {"/s", "--fps=60", "-mode", "trails", "-x", "-"},
         {"--fps", "-x"}},
        {"after blanks before the first parameter", {"", " ", "-root", "--no-such"}, {"--no-such"}},
        {"the first parameter itself", {"-s", "-p"}, {"-p"}},
        {"values of ours, of the host's and of Qt's",
         {"-root", "-bmp1", "-a.png", "-window-id", "-5", "-platform", "-x", "-qwindowtitle=-t"},
         {}},
        {"Qt's own options", {"/s", "-reverse", "--style=fusion", "-stylesheet", "s.qss"}, {}},
        {"the help's words", {"/s", "--version", "--install-xscreensaver", "--only"}, {}},
        {"no options at all", {"/s", "/p", "1234"}, {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(parse(c.args).unknown, c.unknown) << c.name;
}

TEST(RunOptionsTest, BadValuesAreErrorsThatNameTheOption)
{
    // The limits are tried from just outside: mode 4, gravity 11 and -1, and a path of 256 bytes
    // where 255 are allowed. With --install-xscreensaver the word refused may also be a known
    // option such as -root, and --only may come before it.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases{
        {{"/s", "-mode", "sideways"}, "-mode takes normal, trails, spotty or checkers"},
        {{"/s", "-mode", "4"}, "-mode takes"},
        {{"/s", "-gravity", "11"}, "-gravity takes a whole number from 0 to 10"},
        {{"/s", "-gravity", "-1"}, "-gravity takes"},
        {{"/s", "--friction=3x"}, "-friction takes"},
        {{"/s", "-friction", ""}, "-friction takes"},
        {{"/s", "-bmp1"}, "-bmp1 needs a value"},
        {{"/s", "-bmp2", std::string(256, 'x')}, "-bmp2 takes a path of at most 255 bytes"},
        {{"--install-xscreensaver", "--bogus"},
         "--install-xscreensaver takes only --only, not \"--bogus\""},
        {{"--install-xscreensaver", "--onyl"}, "takes only --only, not \"--onyl\""},
        {{"--only", "--install-xscreensaver", "-root"}, "takes only --only, not \"-root\""},
    };
    for (const auto &[args, message] : cases) {
        try {
            parse(args);
            // Reached only when parse threw nothing, so a bad value that is accepted fails the
            // test. No row has an empty argument list, which back() relies on.
            ADD_FAILURE() << args.back() << " was taken";
        } catch (const RunOptionError &error) {
            // The expected text may be just a part of the message, so the short rows fix the
            // option's name and not the whole wording.
            EXPECT_NE(std::string(error.what()).find(message), std::string::npos) << error.what();
        }
    }
}

TEST(RunOptionsTest, HelpAndVersionWinOverEverythingElse)
{
    for (const char *help : {"--help", "-help", "-h"}) {
        EXPECT_EQ(parse({help}).action, RunOptions::Action::Help);
        // sideways is no mode and would be an error by itself, yet the help word after it turns
        // the result into Help.
        EXPECT_EQ(parse({"/s", "-mode", "sideways", help}).action, RunOptions::Action::Help);
    }
    EXPECT_EQ(parse({"--version"}).action, RunOptions::Action::Version);
    // Help also wins over a version request that stands before it.
    EXPECT_EQ(parse({"--version", "-h"}).action, RunOptions::Action::Help);
    // A help word as a picture's path is a path.
    EXPECT_EQ(parse({"/s", "-bmp1", "-h"}).action, RunOptions::Action::Run);
    const RunOptions install = parse({"--install-xscreensaver", "--only"});
    EXPECT_EQ(install.action, RunOptions::Action::InstallXScreenSaver);
    EXPECT_TRUE(install.only);
}

TEST(RunOptionsTest, OverridesWinOverTheStoredSettingsTheyName)
{
    SaverSettingsRecord settings;
    settings.Mode = 2;
    settings.Gravity = 4;
    settings.BMP2 = "kept.bmp";
    const SettingsOverrides overrides =
        parse({"/s", "-mode", "normal", "-bmp1", "a.png"}).overrides;
    // applyTo writes just the fields that were given. Mode goes from 2 to 0, which shows that a
    // given 0 is not mistaken for a missing value; Gravity and BMP2 were not named and keep 4 and
    // "kept.bmp".
    overrides.applyTo(settings);
    EXPECT_EQ(settings.Mode, 0);
    EXPECT_EQ(settings.BMP1, "a.png");
    EXPECT_EQ(settings.Gravity, 4);
    EXPECT_EQ(settings.BMP2, "kept.bmp");
}

} // namespace
