#pragma once

// Files for the profile and settings tests: a private temporary directory per test and
// the fixtures; whole_file.h reads and writes whole files.

#include "whole_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace caromba;

namespace profile_test
{

inline std::string fixture(const std::string &name)
{
    return readFile(std::filesystem::path(CAROMBA_FIXTURES) / "ini" / name);
}

// Names in the directory that are not the given files: what a write left behind.
inline std::vector<std::string> leftovers(const std::filesystem::path &dir,
                                          const std::vector<std::string> &expected)
{
    std::vector<std::string> others;
    for (const auto &entry : std::filesystem::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (std::find(expected.begin(), expected.end(), name) == expected.end())
            others.push_back(name);
    }
    return others;
}

// A fresh directory for one test, also made the user's configuration directory, removed
// with everything in it at the end.
class TempDirTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string templ =
            (std::filesystem::temp_directory_path() / "caromba-ini-XXXXXX").string();
        ASSERT_NE(mkdtemp(templ.data()), nullptr);
        dir_ = templ;
        setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);
    }

    void TearDown() override
    {
        unsetenv("XDG_CONFIG_HOME");
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    const std::filesystem::path &dir() const { return dir_; }

private:
    std::filesystem::path dir_;
};

} // namespace profile_test
