/*
 * Checks how downloads are named and which addresses may be downloaded: reducing a given name to a
 * plain file name, numbering clashes, and accepting or refusing a URL. The first test draws on a
 * JSON fixture, which shared_cases reads whole and json_strings flattens into a list of strings,
 * paired up again as given and wanted name. The other tests carry their cases inline.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "download_names.h"

namespace ovix::host {
namespace {

// The strings of a JSON text from `from` on, in order; enough for the fixture's pairs.
std::vector<std::string> json_strings(const std::string& text, std::size_t from) {
    std::vector<std::string> out;
    std::size_t i = text.find('"', from);
    while (i != std::string::npos) {
        std::string s;
        for (++i; i < text.size() && text[i] != '"'; ++i) {
            if (text[i] != '\\') {
                s += text[i];
                continue;
            }
            // Stepping onto the escaped character here keeps an escaped quote from ending the
            // string.
            const char e = text[++i];
            if (e == 'n') {
                s += '\n';
            } else if (e == 'r') {
                s += '\r';
            } else if (e == 'u') {
                const unsigned v = std::stoul(text.substr(i + 1, 4), nullptr, 16);
                // Leaves i on the last hex digit; the loop's own step then moves past it.
                i += 4;
                if (v < 0x80) {
                    s += static_cast<char>(v);
                } else if (v < 0x800) {
                    s += static_cast<char>(0xc0 | (v >> 6));
                    s += static_cast<char>(0x80 | (v & 0x3f));
                } else {
                    s += static_cast<char>(0xe0 | (v >> 12));
                    s += static_cast<char>(0x80 | ((v >> 6) & 0x3f));
                    s += static_cast<char>(0x80 | (v & 0x3f));
                }
            } else {
                s += e;
            }
        }
        out.push_back(s);
        // i stands on the closing quote, so the search for the next opening one starts just after
        // it.
        i = text.find('"', i + 1);
    }
    return out;
}

std::vector<std::pair<std::string, std::string>> shared_cases() {
    std::ifstream in(OVIX_FIXTURES_DIR "/safe_file_names.json", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const std::string all = text.str();
    // The 7 skips the quoted key itself, which would otherwise become the first string and shift
    // every pair.
    const std::vector<std::string> strings = json_strings(all, all.find("\"cases\"") + 7);
    std::vector<std::pair<std::string, std::string>> cases;
    for (std::size_t i = 0; i + 1 < strings.size(); i += 2)
        cases.emplace_back(strings[i], strings[i + 1]);
    return cases;
}

TEST(DownloadNames, HostileNamesBecomePlainFileNames) {
    const auto cases = shared_cases();
    // An unreadable fixture yields no cases, and the loop below would then pass without checking
    // anything.
    ASSERT_GE(cases.size(), 20u);
    for (const auto& [given, want] : cases) EXPECT_EQ(safe_file_name(given), want) << given;
}

TEST(DownloadNames, LongNamesAreCutKeepingTheExtension) {
    std::string cjk;
    for (int i = 0; i < 100; ++i) cjk += "文";
    std::string cjk_kept;
    for (int i = 0; i < 65; ++i) cjk_kept += "文";
    // The expected names stay within 200 bytes, extension included: 196 + 4 for the first. Each 文
    // takes 3 bytes, so 65 of them and ".txt" make 199, and one more would make 202.
    const std::pair<std::string, std::string> cases[] = {
        {std::string(300, 'a') + ".pdf", std::string(196, 'a') + ".pdf"},
        {cjk + ".txt", cjk_kept + ".txt"},
        {std::string(250, 'b'), std::string(200, 'b')},
        // A byte that begins no character is dropped rather than kept broken.
        {"bad\xff\xfe.txt", "bad.txt"},
    };
    for (const auto& [given, want] : cases) EXPECT_EQ(safe_file_name(given), want);
}

TEST(DownloadNames, ClashesAreNumberedBeforeTheExtension) {
    // Number 0 means no clash and leaves the name alone; otherwise only the part after the last
    // dot counts as the extension.
    EXPECT_EQ(numbered_file_name("a.zip", 0), "a.zip");
    EXPECT_EQ(numbered_file_name("a.tar.gz", 1), "a.tar (1).gz");
    EXPECT_EQ(numbered_file_name("README", 2), "README (2)");
}

TEST(DownloadNames, OnlyWebAddressesAreDownloaded) {
    const std::pair<const char*, bool> cases[] = {
        {"http://127.0.0.1:8080/a.zip", true},
        {"HTTPS://example.com", true},
        {"https://user@example.com/x", true},
        {"file:///etc/passwd", false},
        {"ftp://example.com/x", false},
        {"javascript:alert(1)", false},
        {"http://", false},
        {"http:///path", false},
        {"https://example.com/a b", false},
        {"https://example.com/\n", false},
        {"", false},
    };
    for (const auto& [url, ok] : cases) EXPECT_EQ(download_address_ok(url), ok) << url;
}

}  // namespace
}  // namespace ovix::host
