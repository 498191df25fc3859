#include "local_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <random>

#include "command_dispatcher.h"

namespace ovix::host {
namespace {

namespace fs = std::filesystem;

// A desktop whose dialogs answer as told: the path the user "picks" (empty: cancelled), or a
// failure. Records what each dialog was offered.
class PickingDesktop final : public Desktop {
  public:
    std::string pick;
    OpError failure;
    std::vector<std::string> offered;

    MainWindow* main_window() override { return nullptr; }
    OpError open_url(const std::string&) override { return std::nullopt; }
    void cancel_renders(double) override {}
    OpError choose_file_to_open(const std::string& suggested, std::string& chosen) override {
        offered.push_back("open at " + suggested);
        // On failure the output stays untouched, so a picked path cannot reach the command
        // together with an error.
        if (!failure) chosen = pick;
        return failure;
    }
    OpError choose_file_to_save(const std::string& name, std::string& chosen) override {
        offered.push_back("save as " + name);
        if (!failure) chosen = pick;
        return failure;
    }
};

class LocalFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process number and a random number keep test runs that go on at the same time out of
        // each other's folders.
        folder_ = fs::temp_directory_path() / ("ovix-local-" + std::to_string(::getpid()) + "-" +
                                               std::to_string(std::random_device()()));
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }
    fs::path put(const std::string& name, const std::string& bytes) {
        // The stream is a temporary, so it is closed and its bytes are written by the end of this
        // statement, before the path is returned.
        std::ofstream(folder_ / name, std::ios::binary) << bytes;
        return folder_ / name;
    }
    std::string get(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    CommandReply run(std::string_view name, const ArgObject& args) {
        // An empty optional means that no command has this name. The expectation reports it, and
        // the replacement failure lets the test go on without reading an empty optional.
        std::optional<CommandReply> reply = dispatch_command(name, args, desktop_);
        EXPECT_TRUE(reply.has_value()) << name;
        return reply.value_or(CommandReply::failure("not handled"));
    }

    fs::path folder_;
    PickingDesktop desktop_;
};

TEST_F(LocalFiles, OpenReadsOnlyThePickedFileWhateverPathTheShellSuggests) {
    // The length is given because the text holds a zero byte: 9 characters of markup plus \0 and
    // \xff make 11. Without it the string would end at the zero.
    const fs::path picked = put("页 a.html", std::string("<p>hi</p>\0\xff", 11));
    put("other.html", "<p>other</p>");
    desktop_.pick = picked.string();
    const CommandReply reply = run(
        "ovixSR_file_open", {{"path", ArgValue::from_string((folder_ / "other.html").string())}});
    ASSERT_EQ(reply.kind, CommandReply::Kind::Value) << reply.text;
    // The contents travel as Base64, so bytes that are not valid text survive inside JSON; the
    // final 00 FF becomes "AP8=". The name keeps its characters, while the address has them
    // percent-encoded.
    EXPECT_EQ(reply.text, R"({"url":")" + file_address(picked.string()) +
                              R"(","name":"页 a.html","data":"PHA+aGk8L3A+AP8="})");
    EXPECT_NE(reply.text.find("%E9%A1%B5%20a.html"), std::string::npos) << reply.text;
    // The path from the shell reaches the dialog as a suggestion and nothing more. The reply above
    // holds the picked file's contents, not those of other.html.
    EXPECT_EQ(desktop_.offered,
              std::vector<std::string>{"open at " + (folder_ / "other.html").string()});
}

TEST_F(LocalFiles, OpenRefusals) {
    struct Case {
        const char* what;
        ArgObject args;
        std::string pick;
        OpError dialog_failure;
        CommandReply::Kind kind;
        std::string text;  // found in the failure text
    };
    // One byte over the limit is the smallest file that has to be refused.
    put("big.txt", std::string(kLocalFileLimit + 1, 'x'));
    fs::create_directories(folder_ / "folder");
    // The folder and the device have to be told apart by file type: reading /dev/zero never comes
    // to an end, so waiting for the size limit or the end of the data is no substitute. The
    // failure for a missing file names only the file, not its folder.
    const Case cases[] = {
        {"path of the wrong type",
         {{"path", ArgValue::from_number(1)}},
         "",
         {},
         CommandReply::Kind::Failure,
         "`path`"},
        {"cancelled", {}, "", {}, CommandReply::Kind::Null, ""},
        {"no dialog",
         {},
         "",
         std::string("没有文件对话框"),
         CommandReply::Kind::Failure,
         "没有文件对话框"},
        {"too large",
         {},
         (folder_ / "big.txt").string(),
         {},
         CommandReply::Kind::Failure,
         "文件过大"},
        {"a folder",
         {},
         (folder_ / "folder").string(),
         {},
         CommandReply::Kind::Failure,
         "不是普通文件"},
        {"gone",
         {},
         (folder_ / "missing.html").string(),
         {},
         CommandReply::Kind::Failure,
         "无法读取 missing.html"},
        {"a device", {}, "/dev/zero", {}, CommandReply::Kind::Failure, "不是普通文件"},
    };
    for (const Case& c : cases) {
        desktop_.pick = c.pick;
        desktop_.failure = c.dialog_failure;
        // Offers pile up in the desktop, so each row starts with an empty list and sees only its
        // own.
        desktop_.offered.clear();
        const CommandReply reply = run("ovixSR_file_open", c.args);
        EXPECT_EQ(reply.kind, c.kind) << c.what << ": " << reply.text;
        if (c.kind == CommandReply::Kind::Failure) {
            EXPECT_NE(reply.text.find(c.text), std::string::npos) << c.what << ": " << reply.text;
        }
        // The one row with a path has the wrong type for it. Its arguments have to be refused
        // before a dialog opens.
        if (c.args.count("path")) {
            EXPECT_TRUE(desktop_.offered.empty()) << c.what;
        }
    }
}

TEST_F(LocalFiles, ExportWritesOnlyWhereTheUserChose) {
    const fs::path chosen = folder_ / "mine.html";
    // The chosen file already exists, so the test also shows that an export replaces the old
    // contents and does not append to them.
    put("mine.html", "old");
    desktop_.pick = chosen.string();
    // The suggested name tries to climb out of the folder. What the dialog gets is "_.._.bashrc":
    // no slash is left in it and it does not begin with a dot.
    const CommandReply reply =
        run("ovixSR_bookmarks_export",
            {{"text", ArgValue::from_string("<!DOCTYPE NETSCAPE-Bookmark-file-1>\n")},
             {"name", ArgValue::from_string("../../.bashrc")}});
    ASSERT_EQ(reply.kind, CommandReply::Kind::Value) << reply.text;
    EXPECT_EQ(reply.text, chosen.string());
    EXPECT_EQ(get(chosen), "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n");
    // The shell's name is only offered, and only as a plain name (the rule of downloaded files).
    EXPECT_EQ(desktop_.offered, std::vector<std::string>{"save as _.._.bashrc"});
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1)
        << "no temporary file left";
}

TEST_F(LocalFiles, ExportRefusals) {
    fs::create_directories(folder_ / "folder");
    struct Case {
        const char* what;
        ArgObject args;
        std::string pick;
        CommandReply::Kind kind;
        std::string text;
    };
    // Rows with bad arguments leave the pick empty, which would count as cancelled and reply Null.
    // A Failure there can only come from checking the arguments. The last row expects a missing
    // parent folder to be an error and not to be created.
    const Case cases[] = {
        {"no text",
         {{"name", ArgValue::from_string("b.html")}},
         "",
         CommandReply::Kind::Failure,
         "`text`"},
        {"text of the wrong type",
         {{"text", ArgValue::other()}},
         "",
         CommandReply::Kind::Failure,
         "`text`"},
        {"name of the wrong type",
         {{"text", ArgValue::from_string("x")}, {"name", ArgValue::from_bool(true)}},
         "",
         CommandReply::Kind::Failure,
         "`name`"},
        {"cancelled", {{"text", ArgValue::from_string("x")}}, "", CommandReply::Kind::Null, ""},
        {"a folder chosen",
         {{"text", ArgValue::from_string("x")}},
         (folder_ / "folder").string(),
         CommandReply::Kind::Failure,
         "无法保存 folder"},
        {"a folder that is gone",
         {{"text", ArgValue::from_string("x")}},
         (folder_ / "gone" / "b.html").string(),
         CommandReply::Kind::Failure,
         "无法保存 b.html"},
    };
    for (const Case& c : cases) {
        desktop_.pick = c.pick;
        desktop_.offered.clear();
        const CommandReply reply = run("ovixSR_bookmarks_export", c.args);
        EXPECT_EQ(reply.kind, c.kind) << c.what << ": " << reply.text;
        if (c.kind == CommandReply::Kind::Failure) {
            EXPECT_NE(reply.text.find(c.text), std::string::npos) << c.what << ": " << reply.text;
        }
    }
    // Nothing was written anywhere: the folder holds what it held.
    std::vector<std::string> left;
    // The walk goes into subfolders, so a file left inside "folder" or a newly made "gone" would
    // show up in the list.
    for (const auto& e : fs::recursive_directory_iterator(folder_))
        left.push_back(e.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"folder"});
}

TEST(LocalFileNames, FileAddresses) {
    // Slashes stay as separators, and a character outside ASCII is escaped byte by byte in UTF-8,
    // three escapes for this one.
    EXPECT_EQ(file_address("/tmp/a b/页.html"), "file:///tmp/a%20b/%E9%A1%B5.html");
    // Left as they are, "%", "?" and "#" would be read as an escape, a query and a fragment, and
    // the address would name another file.
    EXPECT_EQ(file_address("/tmp/100%?#.txt"), "file:///tmp/100%25%3F%23.txt");
}

}  // namespace
}  // namespace ovix::host
