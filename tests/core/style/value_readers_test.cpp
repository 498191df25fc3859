// Numbers, lengths, colours, side lists and alignment keywords.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "style/number_reader.h"
#include "style/value_readers.h"
#include "style_test_support.h"

namespace ovix {
namespace {

using testing_support::color;
using testing_support::length;
using testing_support::number;
using testing_support::sides;

struct TextCase {
    const char* text;
    const char* expected;  // "-" when unreadable
};

// The whole text must be a number: a space, a unit or a second point makes it unreadable, as do
// the hex, inf and nan forms that strtof accepts. A number out of range is still readable: too
// large gives infinity, too small gives zero with its sign. A zero mantissa stays zero however
// large the exponent.
TEST(NumberReader, ReadsOnlyDecimalNumbers) {
    const TextCase cases[] = {
        {"0", "0"},
        {"-0", "-0"},
        {"+1.5", "1.5"},
        {".5", "0.5"},
        {"5.", "5"},
        {"1e3", "1000"},
        {"1E-2", "0.01"},
        {"-2.5e+1", "-25"},
        {"1e39", "inf"},
        {"-1e39", "-inf"},
        {"1e-50", "0"},
        {"-1e-50", "-0"},
        {"1e999999999999", "inf"},
        {"0.000e999999999999", "0"},
        {"", "-"},
        {".", "-"},
        {"+", "-"},
        {"-.", "-"},
        {"e5", "-"},
        {"1e", "-"},
        {"1e+", "-"},
        {"1.2.3", "-"},
        {" 5", "-"},
        {"5 ", "-"},
        {"0x10", "-"},
        {"inf", "-"},
        {"nan", "-"},
        {"infinity", "-"},
        {"++1", "-"},
        {"1f", "-"},
    };
    for (const TextCase& c : cases) {
        const auto value = parse_number(c.text);
        EXPECT_EQ(value ? number(*value) : "-", c.expected) << c.text;
    }
    // Correctly rounded to the nearest float, not via double arithmetic.
    EXPECT_EQ(*parse_number("18.7"), 18.7f);
    EXPECT_EQ(*parse_number("3.4028235e38"), std::numeric_limits<float>::max());
    // Needs signbit, because -0 and 0 compare equal.
    EXPECT_TRUE(std::signbit(*parse_number("-0")));
}

// Unreadable or unsupported input becomes auto, a bare number counts as pixels, and units ignore
// case and may follow a space. Points are the exception: "xpt" and "pt" give 0px, not auto.
TEST(ValueReaders, Length) {
    const TextCase cases[] = {
        {"", "auto"},          {"auto", "auto"},    {" AUTO ", "auto"},
        {"10px", "10px"},      {"10 PX", "10px"},   {"-3.5px", "-3.5px"},
        {"px", "auto"},        {"2em", "2em"},      {"1.5rem", "auto"},
        {"50%", "50%"},        {"%", "auto"},       {"12pt", "15.9996px"},
        {"xpt", "0px"},        {"pt", "0px"},       {"10", "10px"},
        {"10vw", "auto"},      {"1e39px", "infpx"}, {"10px !important", "auto"},
        {"calc(1px)", "auto"},
    };
    for (const TextCase& c : cases) EXPECT_EQ(length(parse_length(c.text)), c.expected) << c.text;
    // Points are multiplied by 1.3333 and not by 4/3, so 12pt is about 15.9996. The next check
    // makes sure it is not rounded to 16.
    EXPECT_EQ(parse_length("12pt").value, 12 * 1.3333f);
    EXPECT_NE(parse_length("12pt").value, 16.0f);
}

// Hex colours take three or six digits, and in the short form each digit is doubled: A becomes AA,
// which is 170. In rgb() a channel is plain digits up to 255, so "0255" passes while a sign, a
// percentage or 256 rejects the whole colour. Names ignore case, but some CSS names, such as
// lightblue, are not known.
TEST(ValueReaders, Color) {
    const TextCase cases[] = {
        {"#ABC", "170,187,204"},
        {"#AbCdEf", "171,205,239"},
        {" #000000 ", "0,0,0"},
        {"#abcd", "-"},
        {"#abcdef12", "-"},
        {"#ggg", "-"},
        {"#", "-"},
        {"rgb( 1 , 2 , 3 )", "1,2,3"},
        {"RGB(255,0,0255)", "255,0,255"},
        {"rgb(0,0,255)", "0,0,255"},
        {"rgb(256,0,0)", "-"},
        {"rgb(1,2)", "-"},
        {"rgb(1,2,3,4)", "-"},
        {"rgb(+1,2,3)", "-"},
        {"rgb(1 2 3)", "-"},
        {"rgb(10%,0,0)", "-"},
        {"rgba(1,2,3,1)", "-"},
        {"rgb(1,2,3) ", "1,2,3"},
        {"Red", "255,0,0"},
        {"LightGrey", "211,211,211"},
        {"salmon", "250,128,114"},
        {"darkgrey", "-"},
        {"lightblue", "-"},
        {"transparent", "-"},
        {"red !important", "-"},
        {"", "-"},
    };
    for (const TextCase& c : cases) {
        const auto value = parse_color(c.text);
        EXPECT_EQ(value ? color(*value) : "-", c.expected) << c.text;
    }
}

TEST(ValueReaders, SidesResolutionAndAlignment) {
    // One to four values expand as in the CSS shorthand: with three, the left side repeats the
    // second value. Five values give all zeros instead of using the first four. An em or auto
    // entry counts as 0 without spoiling its neighbours, so "1px auto 3" gives 1,0,3,0.
    const TextCase side_cases[] = {
        {"4px", "4,4,4,4"},
        {"4px 8px", "4,8,4,8"},
        {"1px 2px 3px", "1,2,3,2"},
        {"1px 2px 3px 4px", "1,2,3,4"},
        {"1px 2px 3px 4px 5px", "0,0,0,0"},
        {"1em", "0,0,0,0"},
        {"1px auto 3", "1,0,3,0"},
        {"", "0,0,0,0"},
        {"2pt", "2.6666,2.6666,2.6666,2.6666"},
    };
    for (const TextCase& c : side_cases)
        EXPECT_EQ(sides(parse_sides(c.text)), c.expected) << c.text;

    // Em and percent resolve against a fixed 16: 2 * 16 = 32, and 50% of 16 is 8. Auto resolves to
    // 0 and ignores the number it carries.
    EXPECT_EQ(resolve_length({LengthUnit::Auto, 5}), 0);
    EXPECT_EQ(resolve_length({LengthUnit::Px, 5}), 5);
    EXPECT_EQ(resolve_length({LengthUnit::Em, 2}), 32);
    EXPECT_EQ(resolve_length({LengthUnit::Percent, 50}), 8);

    EXPECT_EQ(parse_align("center"), TextAlign::Center);
    EXPECT_EQ(parse_align(" right "), TextAlign::Right);
    EXPECT_EQ(parse_align("justify"), TextAlign::Justify);
    // Keywords are trimmed but must be in lower case; other text, the empty string included, falls
    // back to Left.
    for (const char* other : {"CENTER", "Center", "left", "start", "space-between", "flex-end", ""})
        EXPECT_EQ(parse_align(other), TextAlign::Left) << other;
}

}  // namespace
}  // namespace ovix
