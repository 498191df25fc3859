// The property names the engine understands, resolved once per declaration.
#pragma once

#include <cstdint>
#include <string_view>

namespace ovix {

enum class Property : std::uint8_t {
    Unknown,  // also the recognised names that change nothing observable
    Display,
    Color,
    Background,
    BackgroundColor,
    FontSize,
    FontWeight,
    FontFamily,
    TextAlign,
    TextDecoration,
    Width,
    Height,
    MinWidth,
    MaxWidth,
    MinHeight,
    MaxHeight,
    Margin,
    MarginTop,
    MarginRight,
    MarginBottom,
    MarginLeft,
    Padding,
    PaddingTop,
    PaddingRight,
    PaddingBottom,
    PaddingLeft,
    Border,
    BorderTop,
    BorderRight,
    BorderBottom,
    BorderLeft,
    BorderWidth,
    BorderColor,
    BorderRadius,
    LineHeight,
    FlexDirection,
    JustifyContent,
    AlignItems,
    Flex,
    FlexGrow,
    Gap,
    ColumnGap,
    RowGap,
};

// `name` is already trimmed and lower case; exact comparison.
Property property_from_name(std::string_view name);

}  // namespace ovix
