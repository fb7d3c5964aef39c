/*
 * Takes discount curves out of a context and samples them. VJ.CURVE.GET registers a curve as an
 * object of its own and returns a handle, and the other functions start from that handle instead
 * of the context. Discount factors are read straight from the curve, while forwards, zero rates
 * and the node table go through CurveRates, which pairs the curve with the requested compounding
 * and frequency. The registry ties the two halves together and decides by fingerprint whether a
 * curve is taken out again.
 */
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "addin/contexts/pricing_context.hpp"
#include "addin/contexts/stored_curve.hpp"
#include "addin/functions/declaration.hpp"
#include "addin/registry/object_handle.hpp"
#include "addin/xl/result_table.hpp"
#include "addin/xl/text_inputs.hpp"
#include "dravik/formats/index_forms.hpp"

namespace dravik::addin {
namespace {

// The 64-bit FNV-1a hash. The multiplication wraps modulo 2^64, which is well defined for unsigned
// integers. Unlike std::hash, the result does not depend on the standard library in use.
std::uint64_t fnv1a_hash(std::string_view bytes) {
    std::uint64_t hash = 0xcbf29ce484222325;
    // The cast matters where char is signed: a byte such as 0xE9 would otherwise extend to a
    // negative number and flip the upper bits of the hash.
    for (const char byte : bytes)
        hash = (hash ^ static_cast<unsigned char>(byte)) * 0x100000001b3;
    return hash;
}

/// The same for every build of the context.
std::string curve_name(std::string_view context, const MarketIndex& index) {
    // The separator keeps the two parts apart, so that "ab" with "c" and "a" with "bc" hash
    // different texts. The hash is padded to 16 hex digits, which gives names of equal length.
    return formatted("context_curve_{:016x}", fnv1a_hash(formatted("{}|{}", without_revision(context), index)));
}

// The name stays put while the fingerprint follows the context. A rebuilt market therefore
// replaces the curve under its old name instead of leaving one entry behind for each build.
Answer get_curve(const Call& call) {
    WorkbookRegistry& registry = call.registry();
    const std::string& handle = call.text("context");
    DRAVIK_TRY(const MarketIndex index, parse_market_index_input(call.text("market_index")));
    DRAVIK_TRY(auto identity, context_fingerprint(registry, handle));

    // Deferred, so that the context is resolved when the registry asks for a new curve and not on
    // every call. It captures by reference and must not be kept beyond this call.
    const auto take_out = [&]() -> WorksheetResult<DiscountCurveElement> {
        DRAVIK_TRY(const PricingContext context, resolve_context(registry, handle));
        DRAVIK_TRY(const DiscountCurveElement* element, context->discount_curve(index));
        // Copies the element out of the context, because the pointer refers to something that the
        // context owns and the local context ends with this function.
        return *element;
    };
    // The fingerprint joins the handle, the index and the identity of the context. A change in any
    // of them calls for a new curve.
    return registry.reuse_or_build(curve_name(handle, index), ObjectKind<DiscountCurveElement>::name,
                                   fingerprint_inputs(handle, index).in_context(std::move(identity)), take_out);
}

WorksheetResult<SharedCurve> curve_of(const Call& call) {
    DRAVIK_TRY(const auto element, call.registry().get<DiscountCurveElement>(call.text("curve")));
    return element->curve;
}

/// A curve's rates as the call wants them quoted.
struct CurveRates {
    SharedCurve curve;
    Compounding compounding;
    Frequency frequency;

    // The conventions are parsed before the curve is looked up, so a misspelt compounding is
    // reported even if the handle is stale too.
    static WorksheetResult<CurveRates> read(const Call& call) {
        DRAVIK_TRY(const Compounding compounding,
                   parse_compounding_input(text_or(call.optional_text("compounding"), "Simple")));
        DRAVIK_TRY(const Frequency frequency,
                   parse_frequency_input(text_or(call.optional_text("frequency"), "Annual")));
        DRAVIK_TRY(SharedCurve curve, curve_of(call));
        return CurveRates{std::move(curve), compounding, frequency};
    }

    Answer forward(Date start, Date end) const { return curve->forward_rate(start, end, compounding, frequency); }
    // A zero rate is the forward rate that starts on the reference date. On that date itself the
    // period has no length, which is why node_table does not ask for it there.
    Answer zero(Date date) const { return forward(curve->reference_date(), date); }
};

Answer discount_factor(const Call& call) {
    DRAVIK_TRY(const Date date, parse_iso_date(call.text("date")));
    DRAVIK_TRY(const SharedCurve curve, curve_of(call));
    return curve->discount(date);
}

Answer forward_rate(const Call& call) {
    DRAVIK_TRY(const Date start, parse_iso_date(call.text("start_date")));
    DRAVIK_TRY(const Date end, parse_iso_date(call.text("end_date")));
    DRAVIK_TRY(const CurveRates rates, CurveRates::read(call));
    return rates.forward(start, end);
}

Answer zero_rate(const Call& call) {
    DRAVIK_TRY(const Date date, parse_iso_date(call.text("date")));
    DRAVIK_TRY(const CurveRates rates, CurveRates::read(call));
    return rates.zero(date);
}

// Gives one row per node, with rates in the requested convention. A rate that cannot be computed
// fails the whole table, not just its cell.
Answer node_table(const Call& call) {
    DRAVIK_TRY(const TableLayoutFlags layout, read_table_layout(call));
    DRAVIK_TRY(const CurveRates rates, CurveRates::read(call));
    const auto nodes = rates.curve->nodes();
    // A curve without node support and a curve with an empty node list are separate cases with
    // separate messages. This check also has to come first, since the next one dereferences nodes.
    if (!nodes) return refuse("curve does not expose nodes; use VJ.CURVE.DISCOUNT or VJ.CURVE.FORWARD to sample it");
    if (nodes->empty()) return refuse("curve exposes no nodes");

    // Typed as Answer, like the results of zero() and forward(), so that both branches of the
    // conditionals below have one type.
    const Answer blank = EngineValue::Blank{};
    ResultTable table{"Pillar", "Date", "Discount factor", "Zero rate", "Forward from prior node"};
    const CurveNode* prior = nullptr;
    for (const CurveNode& node : *nodes) {
        const bool is_reference = node.date == rates.curve->reference_date();
        DRAVIK_TRY(const EngineValue zero, is_reference ? blank : rates.zero(node.date));
        // The first row has no earlier node and stays blank. With nodes at the reference date, 1Y
        // and 2Y, the forwards are blank, reference to 1Y, and 1Y to 2Y. In the 1Y row the forward
        // equals the zero rate, because both cover the same period.
        DRAVIK_TRY(const EngineValue forward, prior ? rates.forward(prior->date, node.date) : blank);
        table.add_row(
            {is_reference ? "Reference" : node.label, to_string(node.date), node.discount_factor, zero, forward});
        // Set after the row is complete, since the forward above still needs the previous node.
        // The pointer refers to an element of nodes, which the loop leaves unchanged.
        prior = &node;
    }
    return std::move(table).spill(layout);
}

constexpr Parameter curve = takes::text("curve", "Curve handle from VJ.CURVE.GET");
// The defaults stated here and for the frequency are applied in CurveRates::read and have to be
// kept in step with it.
constexpr Parameter compounding = takes::optional_text(
    "compounding",
    "Optional compounding such as Simple, Compounded or Continuous; omitted or blank defaults to Simple");
constexpr Parameter frequency = takes::optional_text(
    "frequency", "Optional compounding frequency such as Annual or Quarterly; omitted or blank defaults to Annual");

constexpr std::string_view lookup_errors =
    "#VALUE! for invalid inputs, a stale or wrong-type handle, or a date that the curve does not cover.";

}  // namespace

extern constexpr WorksheetFunction vj_curve_get{
    .name = "VJ.CURVE.GET",
    .internal_name = "vj_curve_get",
    .route = Route::Engine,
    .category = Category::Market,
    .body = get_curve,
    .description = "Returns the discount curve that a PricingContext constructs for a market index",
    .parameters = {takes::text("context"), takes::text("market_index")},
    .result = "DiscountCurveElement handle for the other VJ.CURVE functions. It changes whenever the market does.",
    .errors = "#VALUE! for an invalid context, conflicting inputs, or a curve that is not defined or cannot be built.",
};

extern constexpr WorksheetFunction vj_curve_discount{
    .name = "VJ.CURVE.DISCOUNT",
    .internal_name = "vj_curve_discount",
    .route = Route::Engine,
    .category = Category::Market,
    .body = discount_factor,
    .description = "Returns a DiscountCurveElement discount factor at a date",
    .parameters = {curve, takes::text("date")},
    .result = "Value on the curve's reference date of one unit paid on the date.",
    .errors = lookup_errors,
};

extern constexpr WorksheetFunction vj_curve_forward{
    .name = "VJ.CURVE.FORWARD",
    .internal_name = "vj_curve_forward",
    .route = Route::Engine,
    .category = Category::Market,
    .body = forward_rate,
    .description = "Returns a DiscountCurveElement forward rate between two dates",
    .parameters = {curve, takes::text("start_date"), takes::text("end_date"), compounding, frequency},
    .result = "Annual forward rate as a decimal, under the curve's day counter.",
    .errors = lookup_errors,
};

extern constexpr WorksheetFunction vj_curve_zero_rate{
    .name = "VJ.CURVE.ZERO.RATE",
    .internal_name = "vj_curve_zero_rate",
    .route = Route::Engine,
    .category = Category::Market,
    .body = zero_rate,
    .description = "Returns the zero rate from the curve reference date to a date; defaults to Simple and Annual",
    .parameters = {curve, takes::text("date"), compounding, frequency},
    .result = "Annual zero rate as a decimal, under the curve's day counter.",
    .errors = lookup_errors,
};

// Works from the nodes that the curve exposes, so a curve without them has to be sampled date by
// date with the functions above.
extern constexpr WorksheetFunction vj_curve_table{
    .name = "VJ.CURVE.TABLE",
    .internal_name = "vj_curve_table",
    .route = Route::Engine,
    .category = Category::Market,
    .body = node_table,
    .description =
        "Spills a curve's pillar dates, discount factors, zero rates, and forwards; rate convention defaults to "
        "Simple/Annual",
    .parameters = {curve, compounding, frequency, takes::transpose, takes::headers},
    .result = "Spill of Pillar, Date, Discount factor, Zero rate and Forward from prior node, one row for each node.",
    .errors = "#VALUE! for invalid inputs, a stale or wrong-type handle, or a composite curve, which has no nodes.",
};

}  // namespace dravik::addin
