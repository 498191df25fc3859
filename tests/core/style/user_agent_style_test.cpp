// The built-in style of every tag with settings of its own.
#include <gtest/gtest.h>

#include "style/user_agent_style.h"
#include "style_test_support.h"

namespace ovix {
namespace {

using testing_support::describe_changes;

// The expected text is the full output of describe_changes, so its fields must stand in that
// function's order. An empty string means the tag looks just like the default style.
struct TagCase {
    const char* tag;
    const char* expected;  // fields that differ from default_style()
};

// Unknown tags and the empty name fall back to the default style. So does "H1", since the lookup
// is case-sensitive and callers must pass lower-case names. Several known tags, such as thead and
// caption, are listed with an empty text to pin that they have no settings, while tr does have
// Block.
TEST(UserAgentStyle, Table) {
    const TagCase cases[] = {
        {"span", ""},
        {"", ""},
        {"custom-element", ""},
        {"html", "display=Block"},
        {"div", "display=Block"},
        {"tr", "display=Block"},
        {"address", "display=Block"},
        {"thead", ""},
        {"tbody", ""},
        {"caption", ""},
        {"noscript", ""},
        {"template", ""},
        {"base", ""},
        {"head", "display=None"},
        {"title", "display=None"},
        {"style", "display=None"},
        {"script", "display=None"},
        {"meta", "display=None"},
        {"link", "display=None"},
        {"img", "display=InlineBlock width=120px height=90px border_radius=2"},
        {"h1", "display=Block font_size=32 font_weight=700 margin=21,0,21,0"},
        {"h2", "display=Block font_size=24 font_weight=700 margin=19,0,19,0"},
        {"h3", "display=Block font_size=18.7 font_weight=700 margin=18,0,18,0"},
        {"h4", "display=Block font_weight=700 margin=17,0,17,0"},
        {"h5", "display=Block font_size=13.3 font_weight=700 margin=16,0,16,0"},
        {"h6", "display=Block font_size=10.7 font_weight=700 margin=16,0,16,0"},
        {"p", "display=Block margin=16,0,16,0"},
        {"ul", "display=Block margin=16,0,16,0 padding=0,0,0,40"},
        {"ol", "display=Block margin=16,0,16,0 padding=0,0,0,40"},
        {"a", "color=26,80,255 underline=1"},
        {"b", "font_weight=700"},
        {"strong", "font_weight=700"},
        {"u", "underline=1"},
        {"small", "font_size=13"},
        {"code", "font_family=monospace font_size=14"},
        {"kbd", "font_family=monospace font_size=14"},
        {"pre",
         "display=Block background=245,245,245 font_family=monospace font_size=14 "
         "padding=12,12,12,12 border_radius=6"},
        {"blockquote",
         "display=Block color=90,90,90 padding=4,16,4,16 border_width=0,0,0,4 "
         "border_color=200,200,200"},
        {"hr",
         "display=Block height=1px margin=16,0,16,0 border_width=1,0,0,0 border_color=210,210,215"},
        {"td", "display=Block padding=4,6,4,6 border_width=1,1,1,1 border_color=210,210,215"},
        {"th",
         "display=Block font_weight=700 padding=4,6,4,6 border_width=1,1,1,1 "
         "border_color=210,210,215"},
        {"input",
         "font_size=14 padding=4,8,4,8 border_width=1,1,1,1 border_color=170,170,175 "
         "border_radius=4"},
        {"textarea",
         "font_size=14 padding=4,8,4,8 border_width=1,1,1,1 border_color=170,170,175 "
         "border_radius=4"},
        {"select",
         "font_size=14 padding=4,8,4,8 border_width=1,1,1,1 border_color=170,170,175 "
         "border_radius=4"},
        {"button",
         "background=240,240,245 font_size=14 padding=4,8,4,8 border_width=1,1,1,1 "
         "border_color=170,170,175 border_radius=4"},
        {"H1", ""},
    };
    // One side is a std::string, so this compares characters and not pointers. The tag is streamed
    // because a failure inside the loop would not otherwise say which row it came from.
    for (const TagCase& c : cases)
        EXPECT_EQ(describe_changes(default_style(), user_agent_style(c.tag)), c.expected) << c.tag;
    // The table compares six-digit text, where 18.70001 would also print as 18.7, so the
    // fractional sizes are checked again exactly. The f suffix matters: the double 18.7 is not
    // equal to the float.
    EXPECT_EQ(user_agent_style("h3").font_size, 18.7f);
    EXPECT_EQ(user_agent_style("h5").font_size, 13.3f);
    EXPECT_EQ(user_agent_style("h6").font_size, 10.7f);
}

// These are the inheritable fields a tag keeps instead of taking its parent's value. The cascade
// relies on them, for example to leave a blockquote grey inside a green body.
TEST(UserAgentStyle, OwnInheritedFields) {
    struct Case {
        const char* tag;
        bool color, font_family, font_weight;
    };
    // This list cannot be derived from the table above: td keeps its weight although that weight
    // equals the default. In turn, small and u change their font size and underline yet keep
    // nothing here, because those two fields are not inherited in the first place.
    const Case cases[] = {
        {"a", true, false, false},      {"blockquote", true, false, false},
        {"code", false, true, false},   {"kbd", false, true, false},
        {"pre", false, true, false},    {"h1", false, false, true},
        {"h6", false, false, true},     {"b", false, false, true},
        {"strong", false, false, true}, {"td", false, false, true},
        {"th", false, false, true},     {"span", false, false, false},
        {"small", false, false, false}, {"u", false, false, false},
    };
    for (const Case& c : cases) {
        const OwnInheritedFields own = user_agent_own_inherited_fields(c.tag);
        // All three fields are checked for every row, so a tag that starts keeping too much fails
        // as well as one that keeps too little.
        EXPECT_EQ(own.keeps(StyleField::color), c.color) << c.tag;
        EXPECT_EQ(own.keeps(StyleField::font_family), c.font_family) << c.tag;
        EXPECT_EQ(own.keeps(StyleField::font_weight), c.font_weight) << c.tag;
    }
}

}  // namespace
}  // namespace ovix
