/*
 * Reads the terms of a loan from worksheet parameters in two ways. `parse_loan_settings` fills a
 * settings object from single cells, leaving a field unset where its cell is blank.
 * `read_loan_inputs` starts from a stored settings object, or an empty one, and lays coupon
 * segments and dated CPRs from worksheet columns over it. Both end with at most one prepayment
 * model, and conflicting sources are refused instead of ranked.
 */
#include "addin/contexts/loan_inputs.hpp"

#include <cstddef>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "addin/registry/object_handle.hpp"
#include "addin/registry/workbook_registry.hpp"
#include "addin/xl/readers.hpp"
#include "addin/xl/text_inputs.hpp"

namespace dravik::addin {
namespace {

// The order of these names is the column order that `read_coupon_segments` relies on, and their
// number is the table's width.
constexpr auto coupon_headers = names("Periods", "Rate / spread", "Market index");
constexpr auto prepayment_headers = names("Date", "CPR");

WorksheetResult<MarketIndex> read_market_index_cell(const InputCell& cell, std::string_view name) {
    DRAVIK_TRY(const std::string_view text, read_text_cell(cell, name));
    // A text such as "Credit:ABC" names a credit index on ABC. Without that prefix the text goes
    // to the ordinary index parser.
    const std::optional<std::string_view> entity = enclosed(text, "Credit:", "");
    if (!entity) return parse_market_index_input(text);
    if (entity->empty()) return refuse("{} requires a credit entity", name);
    return MarketIndex::credit(trim(*entity));
}

/// Reads a text cell with one of the library's parsers.
template <auto parse>
auto read_parsed(const InputCell& cell, std::string_view name)
    -> WorksheetResult<typename decltype(parse(name))::value_type> {
    DRAVIK_TRY(const std::string_view text, read_text_cell(cell, name));
    return parse(text);
}

// On a blank cell the field keeps what it had. Otherwise the reader's value or its error decides,
// so a filled but invalid cell is not treated as missing.
template <class Field, class Read>
WorksheetResult<> read_unless_blank(std::optional<Field>& field, const InputCell& cell, std::string_view name,
                                    Read read) {
    if (cell.is_blank()) return {};
    DRAVIK_TRY(field, read(cell, name));
    return {};
}

// Chooses the model by which cells are filled. All four are read first, so a malformed number is
// reported before a wrong combination.
WorksheetResult<std::optional<PrepaymentModel>> read_prepayment_model(const Call& call) {
    std::optional<double> annual, base, multiplier, maximum;
    DRAVIK_CHECK(read_unless_blank(annual, call["annual_cpr"].value, "Annual CPR", read_number_cell));
    DRAVIK_CHECK(read_unless_blank(base, call["base_cpr"].value, "Base CPR", read_number_cell));
    DRAVIK_CHECK(
        read_unless_blank(multiplier, call["incentive_multiplier"].value, "Incentive multiplier", read_number_cell));
    DRAVIK_CHECK(read_unless_blank(maximum, call["maximum_cpr"].value, "Maximum CPR", read_number_cell));

    // The tests are for presence and not for value: an annual CPR of 0 still gives a constant
    // model, while no input at all gives none.
    if (!base && !multiplier && !maximum) return annual ? std::optional(ConstantCpr{*annual}) : std::nullopt;
    if (annual) return refuse("supply only one prepayment model: annual CPR, dated CPRs, or refinancing settings");
    // At least one refinancing input is present from here on, so the other two become required. A
    // base of 0.06 alone fails on the missing multiplier.
    if (!base) return refuse("Base CPR is required for refinancing");
    if (!multiplier) return refuse("Incentive multiplier is required for refinancing");
    if (!maximum) return refuse("Maximum CPR is required for refinancing");
    return Refinancing{*base, *multiplier, *maximum};
}

/// The rows that are neither blank nor the header. A first row that begins with the first header must have them all.
WorksheetResult<InputGrid> data_rows(InputGrid table, std::span<const std::string_view> headers,
                                     std::string_view name) {
    DRAVIK_TRY(InputGrid rows, split_table_columns(std::move(table), headers.size(), name));
    // Looks at whichever row is first at the time of the call, so it must not be used once the
    // header has been erased.
    const auto is_header = [&](std::size_t column) {
        const std::string* text = rows.front()[column].text();
        return text && normalize_header_name(*text) == normalize_header_name(headers[column]);
    };
    // The emptiness test must come first, since `is_header` reads the front row. A table without a
    // header is returned whole.
    if (rows.empty() || !is_header(0)) return rows;
    for (std::size_t column = 1; column < headers.size(); ++column) {
        // A cell that is not text gets its own error here, before the names are compared.
        DRAVIK_CHECK(read_text_cell(rows.front()[column], formatted("{} header", name)));
        if (!is_header(column)) return refuse("{} headers must be {}", name, join(headers, ", "));
    }
    rows.erase(rows.begin());
    return rows;
}

WorksheetResult<std::vector<CouponSegment>> read_coupon_segments(InputGrid table) {
    DRAVIK_TRY(const InputGrid rows, data_rows(std::move(table), coupon_headers, "coupon"));
    std::vector<CouponSegment> segments;
    for (const std::vector<InputCell>& row : rows) {
        // The segment is filled in place. The reference holds because nothing else is appended
        // until the next row.
        CouponSegment& segment = segments.emplace_back();
        DRAVIK_CHECK(read_unless_blank(segment.periods, row[0], "coupon periods", read_whole_number_cell));
        // The rate is the one required column. A row of blank, 0.05, blank gives a segment with
        // only its rate set.
        DRAVIK_TRY(segment.rate, read_number_cell(row[1], "coupon rate / spread"));
        DRAVIK_CHECK(read_unless_blank(segment.market_index, row[2], "coupon market index", read_market_index_cell));
    }
    return segments;
}

WorksheetResult<CprCurve> read_dated_cprs(InputGrid table) {
    DRAVIK_TRY(const InputGrid rows, data_rows(std::move(table), prepayment_headers, "prepayment"));
    CprCurve curve;
    for (const std::vector<InputCell>& row : rows) {
        DRAVIK_TRY(const Date date, read_parsed<Date::parse>(row[0], "CPR date (YYYY-MM-DD)"));
        DRAVIK_TRY(const double cpr, read_number_cell(row[1], "dated annual CPR"));
        curve.points.emplace_back(date, cpr);
    }
    // Checks the curve as a whole, after the last point, and not row by row. It also runs when
    // there are no rows.
    DRAVIK_CHECK(validate_prepayment_model(curve));
    return curve;
}

// A missing or blank handle means empty settings, so the caller can lay its columns over the
// result in either case.
WorksheetResult<LoanSettings> stored_settings(const Call& call) {
    const std::string_view handle = trim(call.optional_text("settings").value_or(""));
    if (handle.empty()) return LoanSettings{};
    // The text must carry the handle prefix and the kind of loan settings. A handle of some other
    // kind is therefore turned away here, before the registry is asked.
    if (!handle.starts_with(formatted("{}{}:", object_handle_prefix, ObjectKind<LoanSettings>::name)))
        return refuse("settings must be a 2-column worksheet range");
    DRAVIK_TRY(const auto stored, call.registry().get<LoanSettings>(handle));
    // Returned by value, so the caller can replace coupons or prepayment without changing the
    // object in the registry.
    return *stored;
}

}  // namespace

WorksheetResult<LoanSettings> parse_loan_settings(const Call& call) {
    // Ties a parameter to its field, with a label for error messages. Cells are read in the order
    // below, and the first bad one ends the parse.
    const auto read = [&](auto& field, std::string_view parameter, std::string_view label, auto read_cell) {
        return read_unless_blank(field, call[parameter].value, label, read_cell);
    };
    LoanSettings terms;
    DRAVIK_CHECK(read(terms.balloon_fraction, "balloon_fraction", "Balloon fraction", read_number_cell));
    DRAVIK_CHECK(read(terms.amortization_rate, "amortization_rate", "Amortization rate", read_number_cell));
    DRAVIK_CHECK(read(terms.credit_index, "credit_index", "Credit index", read_market_index_cell));
    DRAVIK_CHECK(read(terms.recovery, "recovery", "Recovery", read_number_cell));
    DRAVIK_CHECK(read(terms.fixing_frequency, "fixing_frequency", "Fixing frequency", read_parsed<parse_frequency>));
    DRAVIK_CHECK(read(terms.fixing_lag, "fixing_lag", "Fixing lag", read_whole_number_cell));
    DRAVIK_CHECK(read(terms.index_tenor, "index_tenor", "Index tenor", read_parsed<Period::parse>));
    DRAVIK_CHECK(read(terms.calendar, "calendar", "Calendar", read_parsed<Calendar::parse>));
    DRAVIK_CHECK(read(terms.business_day_convention, "business_day_convention", "Business day convention",
                      read_parsed<parse_business_day_convention>));
    DRAVIK_CHECK(read(terms.floor, "floor", "Floor", read_number_cell));
    DRAVIK_CHECK(read(terms.cap, "cap", "Cap", read_number_cell));
    DRAVIK_CHECK(
        read(terms.introductory_periods, "introductory_periods", "Introductory periods", read_whole_number_cell));
    DRAVIK_CHECK(read(terms.introductory_rate, "introductory_rate", "Introductory rate", read_number_cell));
    DRAVIK_TRY(terms.prepayment, read_prepayment_model(call));
    // Runs only when a model was given, so a loan without prepayment passes.
    if (terms.prepayment) DRAVIK_CHECK(validate_prepayment_model(*terms.prepayment));
    return terms;
}

WorksheetResult<LoanSettings> read_loan_inputs(const Call& call) {
    // The rates say how many segments there are, since either of the other columns may be left out.
    DRAVIK_TRY(InputGrid coupons,
               read_aligned_columns({call["coupon_rates"], call["coupon_periods"], call["coupon_indices"]}));
    // The columns were read with the rate first, but the segment reader expects periods first. A
    // row of 0.05, 12, blank becomes 12, 0.05, blank.
    for (std::vector<InputCell>& row : coupons)
        std::swap(row[0], row[1]);
    DRAVIK_TRY(InputGrid prepayments, read_aligned_columns({call["prepayment_dates"], call["prepayment_cprs"]}));

    DRAVIK_TRY(LoanSettings settings, stored_settings(call));
    DRAVIK_TRY(std::vector<CouponSegment> segments, read_coupon_segments(std::move(coupons)));
    DRAVIK_TRY(CprCurve curve, read_dated_cprs(std::move(prepayments)));
    // Segments from the sheet replace the stored ones entirely and are not appended. With no rows,
    // the stored segments stay.
    if (!segments.empty()) settings.coupon_segments = std::move(segments);
    // No dated CPRs leaves any stored prepayment model in force, and the conflict test below is
    // skipped.
    if (curve.points.empty()) return settings;
    // Neither source outranks the other, so a stored model of any type together with dated CPRs is
    // an error.
    if (settings.prepayment) return refuse("prepayment is defined in both settings and dated CPRs");
    settings.prepayment = std::move(curve);
    return settings;
}

}  // namespace dravik::addin
