/*
 * Checks text measuring that needs no font: each character's width is a fixed factor times the
 * font size. Further tables check how text is cut into segments and which class single characters
 * fall in, the classes being what decides the cuts. Each test stands alone and shares no state.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layout/text_measure.h"

namespace ovix {
namespace {

// Factors apply per character, not per byte: the two-byte accented letter at size 10 is 5.6 wide,
// not 11.2.
TEST(MeasureText, FactorPerCharacter) {
    struct Case {
        const char* text;
        float size;
        float width;
    };
    const Case cases[] = {
        {"", 16, 0},
        {"hello world", 16, 5 * 0.56f * 16 + 0.32f * 16 + 5 * 0.56f * 16},  // 94.72
        {"\xE4\xB8\xAD\xE6\x96\x87", 20, 40},                               // two ideographs
        {"\t", 16, 0.6f * 16},
        {"\n", 16, 0.56f * 16},
        {"\xC3\xA9", 10, 5.6f},          // accented letter
        {"\xEF\xBC\x8C", 10, 10},        // full-width comma
        {"\xF0\xA0\x80\x80", 10, 10},    // U+20000
        {"\xF0\x9F\x98\x80", 10, 5.6f},  // emoji
        {"\xE3\x80\x80", 10, 10},        // ideographic space is wide
        {"\xC2\xA0", 10, 5.6f},          // no-break space
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(measure_text(c.text, c.size), c.width, 1e-4) << c.text;
    }
}

TEST(SplitSegments, CutsWhereTheClassChanges) {
    struct Case {
        std::string text;
        std::vector<std::string> segments;
        // One flag per entry of `segments`; a shorter list would be read past its end below.
        std::vector<bool> spaces;
    };
    // The ideograph and the "a" after it are separate literals because a hex escape would
    // otherwise swallow the "a" as another digit.
    const Case cases[] = {
        {"hello, world", {"hello", ",", " ", "world"}, {false, false, true, false}},
        {"a  b", {"a", "  ", "b"}, {false, true, false}},
        {"x\n\n\ty", {"x", "\n\n\t", "y"}, {false, true, false}},
        {"ab12CD", {"ab12CD"}, {false}},
        // ideographs and full-width punctuation stay one segment
        {"\xE4\xB8\xAD\xE6\x96\x87\xEF\xBC\x8C\xE3\x80\x82",
         {"\xE4\xB8\xAD\xE6\x96\x87\xEF\xBC\x8C\xE3\x80\x82"},
         {false}},
        {"caf\xC3\xA9", {"caf", "\xC3\xA9"}, {false, false}},
        {"\xF0\x9F\x98\x80!", {"\xF0\x9F\x98\x80!"}, {false}},
        {"\xE4\xB8\xAD"
         "a",
         {"\xE4\xB8\xAD", "a"},
         {false, false}},
        {"", {}, {}},
    };
    for (const Case& c : cases) {
        LargeVector<TextSegment> segs;
        measure_segments(c.text, 16, segs);
        // A fatal check, since the loop below indexes the expected lists by the actual segments.
        ASSERT_EQ(segs.size(), c.segments.size()) << c.text;
        for (std::size_t i = 0; i < segs.size(); ++i) {
            // Offsets count bytes: the accented letter after "caf" begins at 3 and has length 2.
            EXPECT_EQ(c.text.substr(segs[i].begin, segs[i].length), c.segments[i]) << c.text;
            EXPECT_EQ(segs[i].is_space, c.spaces[i]) << c.text;
        }
    }
}

// Class and width are separate matters: U+3000 is whitespace and U+20000 is Other, yet both
// measure a full em above.
TEST(SegmentClass, ClassOfEachCharacterKind) {
    EXPECT_EQ(segment_class(U' '), SegmentClass::Whitespace);
    EXPECT_EQ(segment_class(U'\u3000'), SegmentClass::Whitespace);
    EXPECT_EQ(segment_class(U'7'), SegmentClass::WordChar);
    EXPECT_EQ(segment_class(U'Z'), SegmentClass::WordChar);
    EXPECT_EQ(segment_class(U'\u4E2D'), SegmentClass::Wide);
    EXPECT_EQ(segment_class(U'\uFF01'), SegmentClass::Wide);
    EXPECT_EQ(segment_class(U'\U00020000'), SegmentClass::Other);
    EXPECT_EQ(segment_class(U'-'), SegmentClass::Other);
}

}  // namespace
}  // namespace ovix
