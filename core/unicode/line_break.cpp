#include "unicode/line_break.h"

#include <algorithm>

namespace ovix {

namespace {

using C = LineBreakClass;

LineBreakClass table_class(char32_t c) {
    const auto ranges = line_break_ranges();
    const auto it =
        std::upper_bound(ranges.begin(), ranges.end(), c,
                         [](char32_t v, const LineBreakRange& r) { return v < r.first; });
    if (it == ranges.begin()) return C::XX;
    const LineBreakRange& r = *(it - 1);
    return c <= r.last ? r.cls : C::XX;
}

LineBreakClass resolved(LineBreakClass cls) {
    switch (cls) {
        case C::AI:
        case C::SG:
        case C::XX:
        case C::SA:
            return C::AL;
        case C::CJ:
            return C::ID;
        case C::CB:
            return C::B2;
        default:
            return cls;
    }
}

bool is_one_of(LineBreakClass c, std::initializer_list<LineBreakClass> set) {
    return std::find(set.begin(), set.end(), c) != set.end();
}

bool is_east_asian_class(LineBreakClass c) {
    return is_one_of(c, {C::ID, C::EB, C::EM, C::H2, C::H3, C::JL, C::JV, C::JT});
}

}  // namespace

LineBreakClass line_break_class_beyond_ascii(char32_t c) {
    return resolved(table_class(c));
}

bool line_break_allowed(LineBreakClass a, bool a_wide, LineBreakClass b, bool b_wide, bool spaces) {
    // Inside words and numbers, the common case.
    if (!spaces && (a == C::AL || a == C::NU) && (b == C::AL || b == C::NU)) return false;
    // Never before closing punctuation, marks that attach, or glue; never after glue or
    // opening punctuation, spaces or not. Browsers do break at spaces before "!", "?" and "/"
    // ("a !b", "a / b").
    if (is_one_of(b, {C::CL, C::CP, C::IS, C::WJ, C::ZW, C::CM, C::ZWJ})) return false;
    if ((b == C::EX || b == C::SY) && !spaces) return false;
    if (a == C::OP || a == C::WJ) return false;
    // An initial quote opens: nothing breaks after it. A final quote closes.
    if (a == C::QU_Pi || b == C::QU_Pf) return false;
    if (spaces) return true;

    if (a == C::GL) return false;
    if (b == C::GL) return a == C::BA || a == C::HY;
    if ((a == C::CL || a == C::CP) && b == C::NS) return false;
    if (a == C::B2 && b == C::B2) return false;
    // Quotes: glued to both neighbours, except that an initial quote may start a line after
    // East Asian text and a final quote may end one before it.
    if (b == C::QU_Pi) return is_east_asian_class(a) || a_wide;
    if (a == C::QU_Pf) return is_east_asian_class(b) || b_wide;
    if (a == C::QU || b == C::QU) return false;
    if (b == C::BA || b == C::HY || b == C::NS || b == C::IN) return false;
    if (a == C::BB) return false;
    if (a == C::SY && b == C::HL) return false;
    const bool a_letter = a == C::AL || a == C::HL;
    const bool b_letter = b == C::AL || b == C::HL;
    if ((a_letter && b == C::NU) || (a == C::NU && b_letter)) return false;
    // As browsers set them, a solidus stays with the letters after it ("/usr/bin", "i/o").
    if (a == C::SY && !a_wide && b_letter) return false;
    if (a == C::PR && (b == C::ID || b == C::EB || b == C::EM)) return false;
    if ((a == C::ID || a == C::EB || a == C::EM) && b == C::PO) return false;
    if ((a == C::PR || a == C::PO) && b_letter) return false;
    if (a_letter && (b == C::PR || b == C::PO)) return false;
    // Numbers with their prefixes, suffixes and separators.
    if ((a == C::CL || a == C::CP || a == C::NU) && (b == C::PO || b == C::PR)) return false;
    if ((a == C::PO || a == C::PR) && (b == C::OP || b == C::NU)) return false;
    if ((a == C::HY || a == C::IS || a == C::NU || a == C::SY) && b == C::NU) return false;
    // Korean syllable blocks.
    if (a == C::JL && is_one_of(b, {C::JL, C::JV, C::H2, C::H3})) return false;
    if ((a == C::JV || a == C::H2) && (b == C::JV || b == C::JT)) return false;
    if ((a == C::JT || a == C::H3) && b == C::JT) return false;
    if (is_one_of(a, {C::JL, C::JV, C::JT, C::H2, C::H3}) && b == C::PO) return false;
    if (a == C::PR && is_one_of(b, {C::JL, C::JV, C::JT, C::H2, C::H3})) return false;
    if (a_letter && b_letter) return false;
    if (a == C::IS && b_letter) return false;
    if ((a_letter || a == C::NU) && b == C::OP && !b_wide) return false;
    if (a == C::CP && !a_wide && (b_letter || b == C::NU)) return false;
    if (a == C::RI && b == C::RI) return false;
    if (a == C::EB && b == C::EM) return false;
    return true;
}

}  // namespace ovix
