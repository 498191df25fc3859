/*
 * Maps a property name to its enumerator, so that later code can compare small integers instead of
 * text. The lookup walks a constant table from the top and falls back to Unknown. It keeps no
 * state, so it can be called at any time.
 */
#include "style/property.h"

namespace ovix {

namespace {

struct PropertyName {
    std::string_view name;
    Property property;
};

// A new property needs a row here as well as an enumerator; without the row its name reads as
// Unknown. Names are compared whole, so "border" does not catch "border-top" and the order of the
// rows does not affect the result. A shorthand has its own enumerator and is not expanded here.
constexpr PropertyName kPropertyNames[] = {
    {"display", Property::Display},
    {"color", Property::Color},
    {"background", Property::Background},
    {"background-color", Property::BackgroundColor},
    {"font-size", Property::FontSize},
    {"font-weight", Property::FontWeight},
    {"font-family", Property::FontFamily},
    {"text-align", Property::TextAlign},
    {"text-decoration", Property::TextDecoration},
    {"width", Property::Width},
    {"height", Property::Height},
    {"min-width", Property::MinWidth},
    {"max-width", Property::MaxWidth},
    {"min-height", Property::MinHeight},
    {"max-height", Property::MaxHeight},
    {"margin", Property::Margin},
    {"margin-top", Property::MarginTop},
    {"margin-right", Property::MarginRight},
    {"margin-bottom", Property::MarginBottom},
    {"margin-left", Property::MarginLeft},
    {"padding", Property::Padding},
    {"padding-top", Property::PaddingTop},
    {"padding-right", Property::PaddingRight},
    {"padding-bottom", Property::PaddingBottom},
    {"padding-left", Property::PaddingLeft},
    {"border", Property::Border},
    {"border-top", Property::BorderTop},
    {"border-right", Property::BorderRight},
    {"border-bottom", Property::BorderBottom},
    {"border-left", Property::BorderLeft},
    {"border-width", Property::BorderWidth},
    {"border-color", Property::BorderColor},
    {"border-radius", Property::BorderRadius},
    {"line-height", Property::LineHeight},
    {"flex-direction", Property::FlexDirection},
    {"justify-content", Property::JustifyContent},
    {"align-items", Property::AlignItems},
    {"flex", Property::Flex},
    {"flex-grow", Property::FlexGrow},
    {"gap", Property::Gap},
    {"column-gap", Property::ColumnGap},
    {"row-gap", Property::RowGap},
};

}  // namespace

Property property_from_name(std::string_view name) {
    for (const PropertyName& entry : kPropertyNames)
        if (entry.name == name) return entry.property;
    // Not an error: the caller gets an ordinary enumerator and must check for it.
    return Property::Unknown;
}

}  // namespace ovix
