#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "layout/reading_text.h"

namespace ovix {
namespace {

// Advances in font units: Liberation's faces have 2048 units to the em, Noto CJK 1000.
constexpr float kLatinEm = 2048;

TEST(ReadingTextWidth, SumsTheFacesAdvances) {
    struct Case {
        const char* text;
        ReadingFace face;
        float size;
        float width;
    };
    const Case cases[] = {
        {"", ReadingFace::Sans, 16, 0},
        // H e l l o space w o r l d in Liberation Sans.
        {"Hello world", ReadingFace::Sans, 16,
         (1479 + 1139 + 455 + 455 + 1139 + 569 + 1479 + 1139 + 682 + 455 + 1139) * 16 / kLatinEm},
        // Bold letters are wider; every Liberation Mono character is 1229 units.
        {"Hello", ReadingFace::SansBold, 10, (1479 + 1139 + 569 + 569 + 1251) * 10 / kLatinEm},
        {"a\xE4\xB8\xAD!", ReadingFace::Mono, 10, 1229 * 10 / kLatinEm + 10 + 1229 * 10 / kLatinEm},
        // Ideographs, full-width and CJK punctuation are one em in the CJK face behind.
        {"\xE4\xB8\xAD\xE6\x96\x87\xEF\xBC\x8C\xE3\x80\x82", ReadingFace::Serif, 20, 80},
        // Kana is one em; Noto's hangul is narrower.
        {"\xE3\x81\x82\xEA\xB0\x80", ReadingFace::SansBold, 12, 12 + 0.92f * 12},
        // Curly quotes and the em dash come from the Latin face, proportional.
        {"\xE2\x80\x9C\xE2\x80\x94", ReadingFace::Sans, 16, (682 + 2048) * 16 / kLatinEm},
        // Soft hyphen and zero-width space draw nothing; canvas measures a tab as a space.
        {"a\xC2\xAD\xE2\x80\x8B", ReadingFace::Sans, 16, 1139 * 16 / kLatinEm},
        {"\t", ReadingFace::Sans, 16, 569 * 16 / kLatinEm},
        // In no face: an emoji is taken as wide, Thai as an average letter.
        {"\xF0\x9F\x98\x80\xE0\xB8\x81", ReadingFace::Sans, 10, 10 + 5.6f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(reading_text_width(c.text, c.face, c.size), c.width, 1e-3) << c.text;
    }
}

TEST(ReadingTextWidth, WholePixelsRoundEachAdvance) {
    // 11.55 9.0 3.55 3.55 9.0 4.45 11.55 9.0 5.33 3.55 8.9 at 16 px.
    EXPECT_EQ(reading_text_width_whole_pixels("Hello world", ReadingFace::Sans, 16), 81);
    EXPECT_EQ(reading_text_width_whole_pixels("Hello world", ReadingFace::Mono, 16), 110);
    EXPECT_EQ(reading_text_width_whole_pixels("\xE4\xB8\xAD\xEF\xBC\x8C", ReadingFace::Serif, 13),
              26);
    EXPECT_EQ(reading_text_width_whole_pixels("", ReadingFace::Sans, 16), 0);
}

TEST(ReadingTextWidth, PiecesAddUpToTheWhole) {
    const std::string a = "Reading mode \xE4\xB8\xAD\xE6\x96\x87";
    const std::string b = "\xEF\xBC\x88V0.1.0\xEF\xBC\x89 caf\xC3\xA9";
    for (ReadingFace face : {ReadingFace::Sans, ReadingFace::SerifBold, ReadingFace::Mono}) {
        const float whole = reading_text_width(a + b, face, 17.5f);
        EXPECT_NEAR(whole, reading_text_width(a, face, 17.5f) + reading_text_width(b, face, 17.5f),
                    1e-3);
        float by_char = 0;
        for (char32_t c :
             std::u32string_view(U"Reading mode \u4E2D\u6587\uFF08V0.1.0\uFF09 caf\u00E9"))
            by_char += reading_advance_em(c, face);
        EXPECT_NEAR(whole, by_char * 17.5f, 1e-3);
    }
}

TEST(ReadingTextWidth, DamagedTextStillMeasures) {
    const float w = reading_text_width("a\xFF\xE4\xB8", ReadingFace::Sans, 16);
    EXPECT_GT(w, reading_text_width("a", ReadingFace::Sans, 16));
    EXPECT_LT(w, 100);
}

TEST(ReadingFace, FirstKnownFamilyAndWeightDecide) {
    struct Case {
        const char* family;
        std::uint16_t weight;
        ReadingFace face;
    };
    const Case cases[] = {
        {"system-ui", 400, ReadingFace::Sans},
        {"", 400, ReadingFace::Sans},
        {"monospace", 400, ReadingFace::Mono},
        {"'Courier New', monospace", 700, ReadingFace::MonoBold},
        {"Georgia, serif", 599, ReadingFace::Serif},
        {"  \"TIMES NEW ROMAN\" ", 600, ReadingFace::SerifBold},
        {"MyWebFont, Menlo, serif", 400, ReadingFace::Mono},
        {"Arial, monospace", 400, ReadingFace::Sans},
        {"NoSuchFace, AnotherOne", 900, ReadingFace::SansBold},
        {"\xE5\xAE\x8B\xE4\xBD\x93, sans-serif", 400, ReadingFace::Serif},  // 宋体
        {",,serif,", 400, ReadingFace::Serif},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(reading_face(c.family, c.weight), c.face) << c.family << " " << c.weight;
    }
}

TEST(ReadingFace, FamilyListNamesTheMeasuredFaces) {
    EXPECT_EQ(reading_face_family(ReadingFace::Sans),
              "\"Liberation Sans\", \"Noto Sans CJK SC\", \"Microsoft YaHei\", \"PingFang SC\", "
              "sans-serif");
    EXPECT_EQ(reading_face_family(ReadingFace::SansBold), reading_face_family(ReadingFace::Sans));
    EXPECT_TRUE(reading_face_family(ReadingFace::SerifBold)
                    .starts_with("\"Liberation Serif\", \"Noto Serif CJK SC\", "));
    EXPECT_TRUE(reading_face_family(ReadingFace::Mono)
                    .starts_with("\"Liberation Mono\", \"Noto Sans Mono CJK SC\", "));
    EXPECT_TRUE(reading_face_family(ReadingFace::MonoBold).ends_with(", monospace"));
}

}  // namespace
}  // namespace ovix
