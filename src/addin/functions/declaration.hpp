#pragma once

#include <string_view>

#include "addin/functions/guidance.hpp"
#include "addin/xl/worksheet_function.hpp"

// A worksheet function is a body, its declaration beside it, and one line in inventory.inc:
//
//     Answer curve_discount(const Call& call) {
//         DRAVIK_TRY(const Date date, parse_iso_date(call.text("date")));
//         ...
//     }
//
//     extern constexpr WorksheetFunction vj_curve_discount{
//         .name = "VJ.CURVE.DISCOUNT",
//         .internal_name = "vj_curve_discount",
//         .route = Route::Engine,
//         .category = Category::Market,
//         .body = curve_discount,
//         .description = "...",
//         .parameters = {takes::text("curve", "Curve handle from VJ.CURVE.GET"), takes::text("date")},
//         .result = "...",
//         .errors = "...",
//     };
namespace dravik::addin {
namespace detail {

struct ParameterTaking {
    Takes takes;

    consteval Parameter operator()(std::string_view name, std::string_view help) const { return {name, takes, help}; }

    /// With the help that its name has in guidance.hpp.
    consteval Parameter operator()(std::string_view name) const { return {name, takes, guidance_for(name)}; }
};

}  // namespace detail

namespace takes {

inline constexpr detail::ParameterTaking text{Takes::Text};
inline constexpr detail::ParameterTaking number{Takes::Number};
inline constexpr detail::ParameterTaking optional_text{Takes::OptionalText};
inline constexpr detail::ParameterTaking optional_number{Takes::OptionalNumber};
inline constexpr detail::ParameterTaking optional_boolean{Takes::OptionalBoolean};
inline constexpr detail::ParameterTaking anything{Takes::Anything};

inline constexpr Parameter transpose = anything("transpose");
inline constexpr Parameter headers = anything("headers");

}  // namespace takes

/// The body, for a utility that answers each of its failures as an error value and none as a text.
template <Answer (*body)(const Call&)>
Answer without_messages(const Call& call) {
    Answer answer = body(call);
    if (!answer) answer.error().message.reset();
    return answer;
}

}  // namespace dravik::addin
