/*
 * Runs the stored-list functions against a real folder, made fresh for each test and removed
 * afterwards. A key maps to a file name, and the file is then read, written whole or renamed
 * aside, with the outcome reported as a state plus a text, an aside name or an error. The time is
 * passed in by the caller, so the names of files set aside can be compared exactly. The last test
 * needs no files and checks only how a read result turns into JSON.
 */
#include "stored_lists.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <random>

namespace ovix::host {
namespace {

namespace fs = std::filesystem;

constexpr std::time_t kNoon = 1797508800;  // 2026-12-17 12:00:00 UTC

class StoredLists : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and a random number keep test runs going on at the same time out of each
        // other's folders.
        folder_ = fs::temp_directory_path() / ("ovix-stored-" + std::to_string(::getpid()) + "-" +
                                               std::to_string(std::random_device()()));
        fs::create_directories(folder_);
    }
    // Write permission comes back first, because a test that stopped while the folder was
    // read-only would otherwise leave entries that cannot be deleted.
    void TearDown() override {
        ::chmod(folder_.c_str(), 0700);
        fs::remove_all(folder_);
    }
    void put(const std::string& name, const std::string& text) {
        std::ofstream(folder_ / name, std::ios::binary) << text;
    }
    // A file that cannot be opened also gives an empty string, so an empty result alone does not
    // prove that the file exists.
    std::string get(const std::string& name) {
        std::ifstream in(folder_ / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::vector<std::string> names() {
        std::vector<std::string> all;
        for (const auto& entry : fs::directory_iterator(folder_))
            all.push_back(entry.path().filename().string());
        // Directory iteration has no fixed order, so the names are sorted before they are
        // compared.
        std::sort(all.begin(), all.end());
        return all;
    }
    fs::path folder_;
};

// Only the three listed keys have a file. Other keys, even with the same prefix, give no name, so
// a key such as "../x" never becomes a path.
TEST_F(StoredLists, OneFileForEachKeyTheShellKeeps) {
    EXPECT_EQ(stored_file_name("ovixms.settings"), "settings.json");
    EXPECT_EQ(stored_file_name("ovixms.favorites"), "favorites.json");
    EXPECT_EQ(stored_file_name("ovixms.history"), "history.json");
    for (const char* other : {"ovixms.session", "ovixms.config", "../x", ""})
        EXPECT_EQ(stored_file_name(other), std::nullopt) << other;
}

TEST_F(StoredLists, WritesReplaceTheFileWholeAndLeaveNothingElse) {
    EXPECT_EQ(read_stored(folder_, "history.json", kNoon).state, StoredRead::State::Missing);
    EXPECT_EQ(write_stored(folder_, "history.json", "[1]"), std::nullopt);
    EXPECT_EQ(write_stored(folder_, "history.json", "[2,3]"), std::nullopt);
    const StoredRead read = read_stored(folder_, "history.json", kNoon);
    EXPECT_EQ(read.state, StoredRead::State::Read);
    EXPECT_EQ(read.text, "[2,3]");
    // The history file must be the sole entry: a temporary file left behind by either write would
    // show up here.
    EXPECT_EQ(names(), std::vector<std::string>{"history.json"});
}

TEST_F(StoredLists, WhatHoldsNoDataIsSetAsideNotReplaced) {
    // A folder in the file's place, and an empty file (a write cut short).
    fs::create_directories(folder_ / "favorites.json" / "inside");
    put("history.json", "");
    for (const char* name : {"favorites.json", "history.json"}) {
        // Reading is what moves the damaged entry away; the new name is the old one plus
        // ".damaged-" and the given time in UTC.
        const StoredRead read = read_stored(folder_, name, kNoon);
        EXPECT_EQ(read.state, StoredRead::State::Damaged) << name;
        EXPECT_EQ(read.aside, std::string(name) + ".damaged-20261217T120000Z");
    }
    EXPECT_TRUE(fs::is_directory(folder_ / "favorites.json.damaged-20261217T120000Z" / "inside"));
    // The name is free again once the folder has moved, so an ordinary write succeeds.
    EXPECT_EQ(write_stored(folder_, "favorites.json", "[]"), std::nullopt);
    EXPECT_EQ(get("favorites.json"), "[]");
}

TEST_F(StoredLists, SettingAsideNeverOverwritesAnEarlierDamagedFile) {
    put("settings.json", "{\"theme\":");
    EXPECT_EQ(set_stored_aside(folder_, "settings.json", kNoon).aside,
              "settings.json.damaged-20261217T120000Z");
    put("settings.json", "{\"font\":");
    // Same file name and same second as before, so the name is already in use and "-2" is
    // appended.
    EXPECT_EQ(set_stored_aside(folder_, "settings.json", kNoon).aside,
              "settings.json.damaged-20261217T120000Z-2");
    EXPECT_EQ(get("settings.json.damaged-20261217T120000Z"), "{\"theme\":");
    EXPECT_EQ(get("settings.json.damaged-20261217T120000Z-2"), "{\"font\":");
    // Both earlier calls moved the file away, so there is nothing left to set aside and an error
    // must be reported.
    EXPECT_FALSE(set_stored_aside(folder_, "settings.json", kNoon).error.empty());
}

TEST_F(StoredLists, AReadOnlyFolderIsReadAndKeptAsItIs) {
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
    put("favorites.json", "[{\"url\":\"https://a.test/\"}]");
    put("history.json", "");
    ASSERT_EQ(::chmod(folder_.c_str(), 0500), 0);
    const StoredRead read = read_stored(folder_, "favorites.json", kNoon);
    EXPECT_EQ(read.state, StoredRead::State::Read);
    EXPECT_EQ(read.text, "[{\"url\":\"https://a.test/\"}]");
    // An empty file would count as damaged, but it cannot be renamed in a read-only folder, so the
    // state is Unreadable and the file stays.
    EXPECT_EQ(read_stored(folder_, "history.json", kNoon).state, StoredRead::State::Unreadable);
    // The mode change covers the folder, not the file in it, so a write made in place could still
    // get through; the write must fail and leave the old text.
    EXPECT_NE(write_stored(folder_, "favorites.json", "[]"), std::nullopt);
    ::chmod(folder_.c_str(), 0700);
    EXPECT_EQ(get("favorites.json"), "[{\"url\":\"https://a.test/\"}]");
    EXPECT_EQ(get("history.json"), "");
}

TEST_F(StoredLists, ReadRepliesAsJson) {
    StoredRead read;
    EXPECT_EQ(stored_read_json(read), R"({"state":"missing"})");
    read.state = StoredRead::State::Read;
    read.text = "[\"a\\\"\"]\n";
    EXPECT_EQ(stored_read_json(read), R"({"state":"read","text":"[\"a\\\"\"]\n"})");
    // The text from the previous step is still set, yet the reply carries only the field that
    // belongs to its state.
    read.state = StoredRead::State::Damaged;
    read.aside = "x.damaged-1";
    EXPECT_EQ(stored_read_json(read), R"({"state":"damaged","aside":"x.damaged-1"})");
    read.state = StoredRead::State::Unreadable;
    read.error = "无法读取";
    EXPECT_EQ(stored_read_json(read), R"({"state":"unreadable","error":"无法读取"})");
}

}  // namespace
}  // namespace ovix::host
