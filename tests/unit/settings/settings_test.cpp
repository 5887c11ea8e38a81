/*
 * Takes the global SaverSettings through its ways in and out: loading from CONTROL.INI, saving to
 * it and setting single fields from text. A typical test puts known values in the record, writes
 * or saves a file in the fixture's temporary directory, loads it and compares the whole record or
 * the file's bytes. Where the result alone would not show how the file was used, tests count opens
 * with inotify, swap files from a thread, record writes in a wrapping store, or save in a child
 * under a file size limit. The record is shared state, so tests reset it between a save and the
 * load that should restore it.
 */
#include "settings/Settings.h"

#include "core/State.h"
#include "profile/ProfileFile.h"
#include "profile/ProfileText.h"
#include "settings/ProfileWriteError.h"

#include "settings_fixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace caromba;

namespace fs = std::filesystem;
using profile_test::fixture;

namespace
{

using settings_test::Keys;
using settings_test::SettingsTest;
// The header with its brackets, as it stands in a file, unlike settings_test::Section, which is
// the bare name.
const std::string &Section = settings_test::Header;

struct IntegerCase {
    std::string text;
    std::optional<std::int16_t> expected; // nothing: the field keeps its value
};

// Read from the file and applied from text (the renderer's --set) alike.
TEST_F(SettingsTest, IntegerTexts)
{
    // A value is read as a 32-bit integer and its low 16 bits are kept: 70000 - 65536 = 4464, and
    // 32768 becomes -32768. Decimal text outside the signed 32-bit range gives nothing, while the
    // $ form goes up to $FFFFFFFF. A sign may stand before $ but not before 0x, and leading zeros
    // do not count towards the size.
    const IntegerCase cases[] = {
        {"0x1F", 31},         {"0X1f", 31},
        {"$1F", 31},          {"$1f", 31},
        {"-$A", -10},         {"+$A", 10},
        {"  42", 42},         {"\t-7", -7},
        {"0x0000001F", 31},   {"\"12\"", 12},
        {"12abc", {}},        {"1e3", {}},
        {"-0x5", {}},         {"", {}},
        {"- 5", {}},          {"$", {}},
        {"0x", {}},           {"+", {}},
        {"3.0", {}},          {"0x-1", {}},
        {"70000", 4464},      {"65535", -1},
        {"32768", -32768},    {"-32769", 32767},
        {"2147483647", -1},   {"-2147483648", 0},
        {"2147483648", {}},   {"-2147483649", {}},
        {"$FFFFFFFF", -1},    {"-$FFFFFFFF", 1},
        {"$7FFFFFFF", -1},    {"$100000000", {}},
        {"$000000000001", 1}, {"99999999999999999999", {}},
    };
    // No case expects 77, so a field that kept its value cannot be mistaken for one that was set.
    constexpr std::int16_t Before = 77;
    for (const IntegerCase &c : cases) {
        SaverSettings.Mass2 = Before;
        loadLine("Mass2=" + c.text);
        EXPECT_EQ(SaverSettings.Mass2, c.expected.value_or(Before)) << "file: " << c.text;

        SaverSettings.Mass2 = Before;
        // True even for text that is no integer: the result tells whether the key is known, not
        // whether the field changed.
        EXPECT_TRUE(setSettingFromText("Mass2", c.text));
        EXPECT_EQ(SaverSettings.Mass2, c.expected.value_or(Before)) << "text: " << c.text;
    }
}

TEST_F(SettingsTest, BooleanTexts)
{
    const struct {
        std::string text;
        std::optional<bool> expected;
    } cases[] = {
        {"1", true},    {"2", true},     {"-1", true}, {"0", false},
        {"0x0", false}, {"65536", true}, // the whole integer counts, not its low 16 bits
        {"yes", {}},    {"true", {}},    {"", {}},
    };
    for (const auto &c : cases) {
        // With one starting value, text that is ignored would look the same as text that gives
        // that value. "yes" must leave false as false and true as true.
        for (const bool before : {false, true}) {
            SaverSettings.Rand2 = before;
            loadLine("Rand2=" + c.text);
            EXPECT_EQ(SaverSettings.Rand2, c.expected.value_or(before)) << c.text;

            SaverSettings.ShowProgress = before;
            EXPECT_TRUE(setSettingFromText("showprogress", c.text));
            EXPECT_EQ(SaverSettings.ShowProgress, c.expected.value_or(before)) << c.text;
        }
    }
}

TEST_F(SettingsTest, EmptyPathEmptiesAbsentPathKeeps)
{
    // A key with nothing after the equals sign clears the path, and a missing key leaves it alone.
    // Double quotes are dropped but the spaces inside them stay, and a path of 300 characters is
    // cut to 255.
    const struct {
        std::string line;
        std::string expected;
    } cases[] = {
        {"BMP1=", ""},
        {"Size1=3", "old.bmp"},
        {"bmp1 = \" /pics/a b.bmp \"", " /pics/a b.bmp "},
        {"BMP1=" + std::string(300, 'p'), std::string(255, 'p')},
    };
    for (const auto &c : cases) {
        SaverSettings.BMP1 = "old.bmp";
        loadLine(c.line);
        EXPECT_EQ(SaverSettings.BMP1, c.expected) << c.line;
    }
}

TEST_F(SettingsTest, WithoutTheSectionNothingChanges)
{
    writeFile(file(), fixture("windows-user.ini"));
    // Every field differs from its default, so a load that fell back to defaults would show
    // whichever field it touched.
    SaverSettings = {"a.bmp", "b.bmp", 3,  4,  5,     6,     7, 8, 3,    9,
                     10,      11,      12, 13, false, false, 5, 6, true, 2};
    const SaverSettingsRecord before = SaverSettings;
    LoadSettings();
    EXPECT_EQ(SaverSettings, before);

    // A missing file must act like a missing section.
    fs::remove(file());
    LoadSettings();
    EXPECT_EQ(SaverSettings, before);
}

TEST_F(SettingsTest, FreshSaveWritesTheTwentyKeysInOrder)
{
    // The fixture has just reset the record and there is no file yet, so this pins the defaults as
    // well as the order. A new file gets bare LF endings and starts with the header, with no blank
    // line before it.
    SaveSettings();
    EXPECT_EQ(readFile(file()), Section + "\nBMP1=\nBMP2=\nSize1=2\nMass1=8\nPosX1=51\nPosY1=51\n"
                                          "VelX1=0\nVelY1=0\nSize2=1\nMass2=1\nPosX2=500\n"
                                          "PosY2=325\nVelX2=-5\nVelY2=-4\nRand1=1\nRand2=1\n"
                                          "Gravity=0\nFriction=0\nShowProgress=0\nMode=0\n");
}

TEST_F(SettingsTest, SaveThenLoadGivesBackEveryField)
{
    // The prefix takes 16 bytes for its 14 characters, as ü and ï are two bytes each in UTF-8. The
    // path is thus 255 bytes, the longest that a load keeps whole.
    const std::string longPath = "/home/ünïcode/" + std::string(255 - 16, 'x');
    ASSERT_EQ(longPath.size(), 255u);
    // The paths hold what the file format could swallow: spaces and quotes at the ends, and the
    // characters =, ; and [ that have a meaning of their own in a profile. The numbers include
    // both ends of the 16-bit range.
    const SaverSettingsRecord records[] = {
        {longPath, "", 4,  9999, -3,    32767, -10, 10, 1,    1,
         -32768,   0,  10, -10,  false, true,  10,  10, true, 3},
        {" spaced name.bmp ",
         "'quoted'",
         -1,
         0,
         0,
         0,
         0,
         0,
         0,
         0,
         0,
         0,
         0,
         0,
         true,
         false,
         -5,
         -6,
         false,
         -1},
        {"C:\\WINDOWS\\CARS.BMP",
         "=;[x]",
         2,
         8,
         51,
         51,
         0,
         0,
         1,
         1,
         500,
         325,
         -5,
         -4,
         true,
         true,
         0,
         0,
         false,
         0},
    };
    for (const SaverSettingsRecord &record : records) {
        SaverSettings = record;
        SaveSettings();
        // Without this reset a load that read nothing would still compare equal.
        SaverSettings = {};
        LoadSettings();
        EXPECT_EQ(SaverSettings, record) << record.BMP1;
    }
}

// A CONTROL.INI as a Windows user has it: other savers' and programs' sections, comments, odd
// spacing, CRLF endings. Saving touches our section only.
TEST_F(SettingsTest, SaveKeepsEveryByteOutsideOurSection)
{
    for (const std::string name : {"windows-user.ini", "hand-edited.ini"}) {
        const std::string original = fixture(name);
        writeFile(file(), original);
        SaverSettings = {};
        LoadSettings();
        // Makes the save change a value, so the file is really edited and the reload below has
        // something to prove.
        SaverSettings.Mass1 = 1234;
        const SaverSettingsRecord saved = SaverSettings;
        SaveSettings();

        const std::string after = readFile(file());
        const std::size_t begin = original.find(Section);
        if (begin == std::string::npos) {
            // A new section: the old text stays whole, ended and followed by a blank line.
            EXPECT_EQ(after.substr(0, original.size()), original) << name;
            // The 4 is the length of the two CRLF pairs: one ends the old last line, the other
            // makes the blank line.
            EXPECT_EQ(after.substr(original.size(), 4 + Section.size()), "\r\n\r\n" + Section);
        } else {
            // The next section's header is indented in the fixture. From the line end before it,
            // the text must come through unchanged, whatever length our section takes.
            const std::size_t end = original.find("\r\n  [", begin);
            const std::string tail = original.substr(end);
            EXPECT_EQ(after.substr(0, begin), original.substr(0, begin)) << name;
            ASSERT_GE(after.size(), tail.size());
            EXPECT_EQ(after.substr(after.size() - tail.size()), tail) << name;
        }
        EXPECT_EQ(after.find("\n\n"), std::string::npos) << "a bare LF in a CRLF file";
        SaverSettings = {};
        LoadSettings();
        EXPECT_EQ(SaverSettings, saved) << name;
    }
}

TEST_F(SettingsTest, HandEditedFileLoadsAsTheOldFunctionsReadIt)
{
    writeFile(file(), fixture("hand-edited.ini"));
    LoadSettings();
    // Starts from the defaults, which the fixture also put in SaverSettings, so keys that the file
    // lacks are expected to keep them.
    SaverSettingsRecord expected;
    expected.BMP1 = "C:\\WINDOWS\\CARS.BMP";
    expected.Size1 = 3;
    expected.Mode = 2; // the first of two Mode keys
    EXPECT_EQ(SaverSettings, expected);

    // The repeated Mode line and the unknown key must both survive: the save writes 2 to the first
    // Mode and leaves the second at 1.
    SaveSettings();
    const std::string after = readFile(file());
    // Known keys keep their place; the new ones follow the section's last key.
    EXPECT_NE(after.find(Section + "\r\n; set up by hand, after the dialog\r\n"
                                   "BMP1=C:\\WINDOWS\\CARS.BMP\r\nSize1=3\r\nMode=2\r\nMode=1\r\n"
                                   "Unknown=kept\r\nBMP2=\r\nMass1=8\r\n"),
              std::string::npos)
        << after;
}

// Two whole records, each stored by an atomic replace, as the dialog of another process
// stores them.
struct TwoRecords {
    // The two records differ in every field, so a record put together from parts of both equals
    // neither.
    SaverSettingsRecord one{"/pics/a.bmp", "/pics/b.bmp", 1, 1, 10,    11, 1, 2, 1, 1, 20, 21, 3, 4,
                            false,         false,         0, 0, false, 0};
    SaverSettingsRecord two{
        "/pics/c.bmp", "/pics/d.bmp", 4, 9, 90,   91, -5, -6, 4, 9, 80, 81, -7, -8,
        true,          true,          5, 6, true, 3};
};

// Returns the whole file as this record's save leaves it. The record also stays in SaverSettings
// and in the file.
std::string storedText(const SaverSettingsRecord &record, const fs::path &file)
{
    SaverSettings = record;
    SaveSettings();
    return readFile(file);
}

TEST_F(SettingsTest, ALoadOpensTheFileOnce)
{
    SaverSettings = TwoRecords().two;
    SaveSettings();
    // Non-blocking, so that the read loop below ends when the queue is empty instead of waiting
    // for more. The watch is added after the save, so the opens it made are not counted.
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    // Closes too: inotify merges an event into the same one just before it.
    ASSERT_GE(inotify_add_watch(watch, file().c_str(), IN_OPEN | IN_CLOSE), 0);
    SaverSettings = {};
    LoadSettings();
    EXPECT_EQ(SaverSettings, TwoRecords().two);
    int opens = 0;
    // The bytes are read in place as inotify_event, which needs the buffer to have that type's
    // alignment.
    alignas(inotify_event) char events[4096];
    for (ssize_t n; (n = read(watch, events, sizeof events)) > 0;)
        for (ssize_t at = 0; at < n;) {
            const auto *event = reinterpret_cast<const inotify_event *>(events + at);
            opens += (event->mask & IN_OPEN) != 0;
            // Events vary in size: the fixed part is followed by len bytes of name, so the step
            // must include both.
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    close(watch);
    EXPECT_EQ(opens, 1);
}

// Another process swaps two whole records while we load: each load gives one of them,
// never ball 1 of one and ball 2 of the other.
TEST_F(SettingsTest, ALoadSeesOneOfTwoRecordsSwappedUnderIt)
{
    const TwoRecords records;
    // The initializers run left to right, so the file holds the second record when the thread
    // starts, and the first load already finds a whole one.
    const std::string texts[] = {storedText(records.one, file()), storedText(records.two, file())};
    const fs::path staged[] = {dir() / "one.ini", dir() / "two.ini"};
    std::atomic<bool> done = false;
    std::thread swapper([&] {
        for (unsigned i = 0; !done; ++i) {
            // The text is written beside the file and then renamed over it. A rename within one
            // file system replaces the name atomically, so an open gets either the old file or the
            // new one, complete.
            writeFile(staged[i % 2], texts[i % 2]);
            fs::rename(staged[i % 2], file());
        }
    });
    int mixed = 0;
    for (int load = 0; load < 300; ++load) {
        // The defaults match neither record, so a load that found nothing counts as mixed too.
        SaverSettings = {};
        LoadSettings();
        // Counted rather than asserted: an ASSERT would return while the thread is still joinable,
        // and destroying such a thread ends the process.
        mixed += SaverSettings != records.one && SaverSettings != records.two;
    }
    // Must come before the join, since the thread loops until it sees this flag.
    done = true;
    swapper.join();
    EXPECT_EQ(mixed, 0) << "of 300 loads";
}

// Records each write and hands it to the real file, or refuses it.
class RecordingProfile : public ProfileStore
{
public:
    // Keeps a reference, so the file object must outlive this one. With refuse set, writes report
    // failure and never reach the file, while reads still do.
    RecordingProfile(ProfileFile &file, bool refuse) : file_(file), refuse_(refuse) {}

    std::string readString(std::string_view section, std::string_view key,
                           std::string_view fallback) const override
    {
        return file_.readString(section, key, fallback);
    }
    std::vector<std::string> readStrings(std::string_view section,
                                         std::span<const ProfileEntry> entries) const override
    {
        return file_.readStrings(section, entries);
    }
    bool writeStrings(std::string_view section, std::span<const ProfileEntry> entries) override
    {
        std::vector<std::string> keys;
        for (const ProfileEntry &entry : entries)
            keys.emplace_back(entry.key);
        // Recorded before the decision to refuse, so refused attempts are counted as well.
        calls.push_back(keys);
        return !refuse_ && file_.writeStrings(section, entries);
    }

    std::vector<std::vector<std::string>> calls;

private:
    ProfileFile &file_;
    bool refuse_;
};

TEST_F(SettingsTest, ASaveIsOneWriteOfTheTwentyKeysInOrder)
{
    ProfileFile real(file());
    RecordingProfile recording(real, false);
    saveSettingsTo(recording, "CONTROL.INI");
    // One inner list means one call. A save split over several writes would give several lists,
    // even with the same keys in total.
    EXPECT_EQ(recording.calls, std::vector<std::vector<std::string>>{Keys});
}

// A save that fails, wherever it fails, leaves every key as it was: the user never finds a
// record that is part new and part old.
TEST_F(SettingsTest, RefusedWriteLeavesTheFileUnchanged)
{
    const SaverSettingsRecord older{
        "/pics/a.bmp", "/pics/b.bmp", 2,  8,  51,   51,   0, 0, 1,     1,
        500,           325,           -5, -4, true, true, 0, 0, false, 0};
    // BMP1 and Size1 change at the same length, so that they fit where the file may not
    // grow; Mass2 grows by three bytes.
    SaverSettingsRecord newer = older;
    // Together with the BMP1 that most cases set, these changes stand at the start, middle and end
    // of the section, so a partly done write would show.
    newer.Size1 = 3;
    newer.Mass2 = 9999;
    newer.Mode = 2;

    // The file may grow by one byte only, as on a disk that is all but full; the save runs
    // in a child, since the limit is the process's.
    const auto saveOnAFullDisk = [this] {
        const pid_t child = fork();
        if (child == 0) {
            // By default SIGXFSZ kills a process that writes past its limit. Ignored, it lets the
            // write fail with an error that the save can report.
            signal(SIGXFSZ, SIG_IGN);
            // The save needs three bytes more, as Mass2 goes from 1 to 9999, and the limit allows
            // one.
            const rlimit limit{static_cast<rlim_t>(fs::file_size(file())) + 1,
                               static_cast<rlim_t>(fs::file_size(file())) + 1};
            setrlimit(RLIMIT_FSIZE, &limit);
            try {
                SaveSettings();
            } catch (const ProfileWriteError &error) {
                // Leaves by _exit so that the child runs no exit handlers and no teardown of the
                // test it was forked from. The exit code carries the outcome to the parent, which
                // makes the checks.
                _exit(error.what() == "Unable to write to " + file().string() ? 1 : 2);
            }
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 1) << "0: saved, 2: another message";
    };
    // Runs a save in this process and expects a ProfileWriteError with exactly this message. A
    // save that returns normally is a failure.
    const auto saveExpectingTheError = [](const std::function<void()> &save,
                                          const std::string &message) {
        try {
            save();
            ADD_FAILURE() << "no error";
        } catch (const ProfileWriteError &error) {
            EXPECT_EQ(error.what(), message);
        }
    };
    const std::string message = "Unable to write to " + file().string();
    // Each case supplies the two paths and its own way to save. A line break inside a path would
    // split its entry over two lines of the file, so the save has to fail as a whole, including
    // the valid changes to other keys.
    const struct {
        const char *what;
        std::string BMP1, BMP2;
        std::function<void()> save;
    } cases[] = {
        {"a line break pasted into BMP2", "/pics/c.bmp", "/pics/b\nc.bmp",
         [&] { saveExpectingTheError(SaveSettings, message); }},
        {"a carriage return in BMP1", "/pics/a\r.bmp", older.BMP2,
         [&] { saveExpectingTheError(SaveSettings, message); }},
        {"a full disk", "/pics/c.bmp", older.BMP2, saveOnAFullDisk},
        {"a store that refuses", "/pics/c.bmp", older.BMP2,
         [&] {
             ProfileFile real(file());
             RecordingProfile refusing(real, true);
             // The name passed in goes into the message as it is, which is why this case expects
             // no directory.
             saveExpectingTheError([&] { saveSettingsTo(refusing, "CONTROL.INI"); },
                                   "Unable to write to CONTROL.INI");
             EXPECT_EQ(refusing.calls.size(), 1u);
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts from the same file with the older record fully stored in it, so that
        // an earlier case cannot influence the bytes compared.
        writeFile(file(), fixture("hand-edited.ini"));
        SaverSettings = older;
        SaveSettings();
        const std::string before = readFile(file());

        SaverSettings = newer;
        SaverSettings.BMP1 = c.BMP1;
        SaverSettings.BMP2 = c.BMP2;
        // Takes its values from SaverSettings, so the assignments above must come first.
        c.save();
        EXPECT_EQ(readFile(file()), before);
        EXPECT_EQ(profile_test::leftovers(dir(), {"CONTROL.INI"}), std::vector<std::string>{});
    }
}

TEST_F(SettingsTest, UnwritableFileGivesTheErrorWithTheFileName)
{
    // Root writes where permission bits forbid it, so a directory stands in the file's place.
    const struct {
        // With no override the file belongs under the configuration directory and the message
        // gives its bare name. With an override the message gives the path that was set.
        std::optional<std::string> override;
        fs::path blocked;
        std::string message;
    } cases[] = {
        {std::nullopt, dir() / "config" / "caromb" / "CONTROL.INI",
         "Unable to write to CONTROL.INI"},
        {(dir() / "render.ini").string(), dir() / "render.ini",
         "Unable to write to " + (dir() / "render.ini").string()},
    };
    for (const auto &c : cases) {
        setControlIniPath(c.override);
        fs::create_directories(c.blocked);
        try {
            SaveSettings();
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error &error) {
            EXPECT_EQ(error.what(), c.message);
        }
        // The failed save must leave nothing inside the directory that blocks it.
        EXPECT_TRUE(fs::is_empty(c.blocked));
    }
}

TEST_F(SettingsTest, SettingFromTextMatchesKeysWithoutCase)
{
    // Blanks around the value are dropped here, and around the key in the last of these calls.
    EXPECT_TRUE(setSettingFromText("bmp2", "  /pics/b.bmp "));
    EXPECT_EQ(SaverSettings.BMP2, "/pics/b.bmp");
    EXPECT_TRUE(setSettingFromText("VELX1", "-3"));
    EXPECT_EQ(SaverSettings.VelX1, -3);
    EXPECT_TRUE(setSettingFromText(" mode ", "3"));
    EXPECT_EQ(SaverSettings.Mode, 3);

    const SaverSettingsRecord before = SaverSettings;
    // A key must match as a whole: neither a beginning such as Size nor a full line such as BMP1=x
    // will do.
    for (const std::string unknown : {"", "Size", "Size3", "BMP1=x", "PWProtected"})
        EXPECT_FALSE(setSettingFromText(unknown, "1")) << unknown;
    EXPECT_EQ(SaverSettings, before);
}

TEST_F(SettingsTest, ARelativeProfilePathIsNotTheUsersFile)
{
    const fs::path cwd = fs::current_path();
    // The working directory belongs to the whole process, so it is put back right after the save,
    // before any check.
    fs::current_path(dir());
    setControlIniPath("render.ini");
    SaveSettings();
    fs::current_path(cwd);
    EXPECT_TRUE(fs::exists(dir() / "render.ini"));
    // The configuration directory was not even created, so the relative path was used as given,
    // from the working directory.
    EXPECT_FALSE(fs::exists(dir() / "config"));
}

} // namespace
