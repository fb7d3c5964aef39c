/*
 * Answers a browser's questions about stored objects with tables of text: the curves that an
 * object has, the quotes and settings behind a curve, its nodes with their rates, or a trial
 * evaluation. answer_browser_query resolves the handle, finds the object's curves, checks the
 * chosen one against them and passes on to the view that is asked for. Where the caller bounds the
 * work, the bound is checked before a curve is requested from a context, since the request may
 * build it. The engine function at the end takes the same path from its four text arguments.
 */
#include "addin/browser/browser_views.hpp"

#include <algorithm>
#include <array>
#include <iterator>
#include <memory>
#include <optional>
#include <utility>

#include "addin/browser/object_description.hpp"
#include "addin/browser/trial_evaluation.hpp"
#include "addin/contexts/pricing_context.hpp"
#include "addin/contexts/stored_curve.hpp"
#include "addin/engine/natives.hpp"
#include "addin/xl/text_inputs.hpp"
#include "dravik/bootstrap/calibration_instrument.hpp"
#include "dravik/core/json/to_text.hpp"
#include "dravik/core/number_text.hpp"
#include "dravik/core/text.hpp"
#include "dravik/formats/configuration_forms.hpp"
#include "dravik/formats/quote_forms.hpp"
#include "dravik/market/market_data_request.hpp"
#include "dravik/quotes/quote_identifier.hpp"

namespace dravik::addin {
namespace {

using Rows = std::vector<BrowserDetail>;

// Year 0 is the reference date itself, so a sampled table also starts with a reference row.
constexpr std::array sample_years{0, 1, 2, 3, 5, 10, 20, 30};

// Gives zero rates as well as forwards, when the start is the reference date. The messages of
// curve_nodes_view state this convention in words, so the two must change together.
WorksheetResult<double> simple_rate(const YieldTermStructure& curve, Date start, Date end) {
    return curve.forward_rate(start, end, Compounding::Simple, Frequency::Annual);
}

/// The nodes of a curve that shows none: one at its reference date, then yearly samples.
WorksheetResult<std::vector<CurveNode>> sampled_nodes(const YieldTermStructure& curve) {
    std::vector<CurveNode> nodes;
    for (const int years_ahead : sample_years) {
        // One date or factor that fails ends the sampling with its error, so the table has no
        // silent gaps.
        DRAVIK_TRY(const Date date, curve.reference_date().advance(years(years_ahead)));
        DRAVIK_TRY(const double factor, curve.discount(date));
        nodes.push_back({date, factor, ""});
    }
    return nodes;
}

Rows flattened(const json::Value& value) {
    Rows rows;
    flatten_value("", value, rows);
    return rows;
}

// Leaves out the quotes, which have rows of their own in the table.
std::string configuration_message(const Rows& rows) {
    std::vector<std::string> parts;
    for (const BrowserDetail& row : rows)
        if (row.label != "quotes") parts.push_back(formatted("{}: {}", row.label, row.value));
    return join(parts, "; ");
}

/// Where the context's built curve puts the quote's node, or else where the quote itself says it is.
std::string pillar_date(const MarketData& context, const CurveConfiguration& configuration, const std::string& id,
                        const Quote* stored) {
    // Asks what is built already before it asks for the curve, so that listing a curve's inputs
    // does not set off its bootstrap.
    const BuiltIndices built = context.built_indices();
    if (std::ranges::find(built.discount_curves, configuration.market_index) != built.discount_curves.end()) {
        if (const auto element = context.discount_curve(configuration.market_index)) {
            const YieldTermStructure& curve = *(*element)->curve;
            // A node on the reference date is passed over even if its label matches. When no node
            // bears the id, the search falls through to the quote's own terms.
            for (const CurveNode& node : curve.nodes().value_or(std::vector<CurveNode>{}))
                if (node.date != curve.reference_date() && node.label == id) return to_string(node.date);
        }
    }
    // From here on, whatever cannot be worked out gives an empty cell and not a refusal, so one
    // quote without a date does not cost the reader the whole table.
    if (!stored) return "";
    const QuoteDetails& details = stored->details;
    const Date reference = context.evaluation_date();
    // These two kinds state their date themselves, as a maturity or, failing that, a tenor from
    // the evaluation date, so no calibration instrument is needed.
    if (details.instrument == QuoteInstrumentType::DiscountFactor ||
        details.instrument == QuoteInstrumentType::ZeroRate) {
        if (details.maturity) return to_string(*details.maturity);
        if (!details.tenor) return "";
        const auto date = reference.advance(*details.tenor);
        return date ? to_string(*date) : "";
    }
    // The other kinds have their date worked out by the instrument that the quote describes.
    const auto instrument = CalibrationInstrument::from_quote(*stored, reference, context.inputs().quote_level);
    if (!instrument) return "";
    const auto date = instrument->pillar_date(*stored);
    return date ? to_string(*date) : "";
}

WorksheetResult<BrowserView> curve_inputs_view(const CurveConfiguration& configuration, const MarketData& context) {
    const std::string curve_text = to_string(configuration.market_index);
    BrowserView view =
        BrowserView::with_columns(formatted("{} — curve instruments & inputs", curve_text),
                                  {"Identifier / pillar", "Instrument / input", "Quote side", "Value", "Pillar date"});
    // Columns count from 0, so this is "Value".
    view.numeric_columns = {3};
    const Rows settings = flattened(json::to_value(configuration));
    view.message = configuration_message(settings);

    // A curve made of a base and a spread shows those two curves and returns before any quotes are
    // read. The settings appear twice because each row needs its own entry in parameters.
    if (configuration.base_index && configuration.spread_index) {
        view.rows = {{to_string(*configuration.base_index), "Base curve", "", "", ""},
                     {to_string(*configuration.spread_index), "Spread curve", "", "", ""}};
        view.parameters = {settings, settings};
        return view;
    }

    const QuoteLevel level = context.inputs().quote_level;
    const std::string side(to_string(level));
    // A quote that the context holds gives its details and its value at the context's level, and
    // the view is refused if it has no such level. One that it lacks is described from its
    // identifier alone, with an empty value, and the view is refused if the identifier cannot be
    // parsed.
    for (const std::string& id : configuration.quotes) {
        const Quote* stored = context.inputs().quotes.get(id);
        std::optional<QuoteDetails> parsed;
        std::string value;
        if (stored) {
            DRAVIK_TRY(const double level_value, stored->levels.level(level));
            value = plain_text(level_value);
        } else {
            DRAVIK_TRY(parsed, parse_quote_identifier(id));
        }
        // The dereference holds because parsed is filled in just the case where stored is null.
        const QuoteDetails& details = stored ? stored->details : *parsed;

        Rows parameters = flattened(json::to_value(details));
        if (stored) std::ranges::move(flattened(json::to_value(stored->levels)), std::back_inserter(parameters));
        // The curve's settings follow the quote's own fields, and the prefix keeps the two apart
        // where labels coincide.
        for (const BrowserDetail& setting : settings)
            if (setting.label != "quotes")
                parameters.push_back({formatted("Curve: {}", setting.label), setting.value, setting.numeric});

        view.rows.push_back({id, std::string(to_string(details.instrument)), side, std::move(value),
                             pillar_date(context, configuration, id, stored)});
        // Pushed in step with the row above, so that entry n of parameters belongs to row n.
        view.parameters.push_back(std::move(parameters));
    }
    return view;
}

BrowserView no_configuration_view(const std::string& curve_text) {
    BrowserView view{.title = formatted("{} — curve inputs", curve_text)};
    view.message =
        "No calibration configuration is available here. For a supplied curve, inspect its defining cell; for a "
        "context-derived curve, select its pricing context.";
    return view;
}

// The object's own curve wins over the context's. The context is still asked first, so its failure
// to give the curve refuses the view even when the object has one.
WorksheetResult<BrowserView> nodes_view(const StoredObject& object, const PricingContext* context,
                                        const MarketIndex& index, const std::string& curve_text) {
    const DiscountCurveElement* from_context = nullptr;
    if (context) {
        DRAVIK_TRY(from_context, (*context)->discount_curve(index));
    }
    // Must stay in scope as long as element, which may point into what it holds.
    const auto own = object.get_if<DiscountCurveElement>();
    const DiscountCurveElement* element = own ? own.get() : from_context;
    if (!element || !element->curve)
        return refuse("This curve has no constructed nodes here. Select an initialized pricing context.");
    return curve_nodes_view(*element->curve, curve_text);
}

/// Refuses, before anything is built, a curve whose bootstrap, with those of the curves that it is built on, would take
/// more work than the bound.
WorksheetResult<> check_build_work(const MarketData& context, const MarketIndex& index,
                                   std::optional<std::size_t> max_work) {
    // Without a bound there is nothing to check, and the work is not estimated.
    if (!max_work) return {};
    const std::array requests{CurveRequest{CurveKind::Discount, index}};
    const BuildWork work = context.build_work(requests, *max_work);
    // Work equal to the bound is let through.
    if (work.flows <= *max_work) return {};
    return refuse_main_thread_work(work, 0);
}

// Market data lists the curves of its resolved context, which is handed back through the last
// parameter so that the caller need not resolve it again. Any other object lists its own curves
// and leaves that parameter empty.
WorksheetResult<std::vector<std::string>> curves_of(WorkbookRegistry& registry, const BrowserQuery& query,
                                                    const StoredObject& object,
                                                    std::optional<PricingContext>& context) {
    if (!object.get_if<MarketData>()) return object_curves(object);
    DRAVIK_TRY(context, resolve_context(registry, query.handle));
    return market_curves(**context);
}

Answer run_browser_job(const Call& call) {
    const std::span<const EngineValue> arguments = call.values();
    // The order is that of the parameters declared with the function below: handle, context,
    // pricer, request.
    const std::string* text = arguments[3].text();
    if (!text) return refuse("invalid browser job");
    DRAVIK_TRY(BrowserQuery query, BrowserQuery::parse(*text));
    // The three handles must be known to be text before they are dereferenced. They then replace
    // those in the JSON, because the arguments carry the handles as this worker knows them.
    for (std::size_t position = 0; position < 3; ++position)
        if (!arguments[position].text()) return refuse("invalid browser job");
    query.handle = *arguments[0].text();
    query.context = *arguments[1].text();
    query.pricer = *arguments[2].text();
    DRAVIK_TRY(BrowserView view, answer_browser_query(call.registry(), query));
    return EngineValue(std::make_shared<const BrowserView>(std::move(view)));
}

}  // namespace

WorksheetResult<BrowserView> answer_browser_query(WorkbookRegistry& registry, const BrowserQuery& query,
                                                  std::optional<std::size_t> max_work) {
    DRAVIK_TRY(const ObjectRecord* record, registry.resolve(query.handle));
    // A copy, so that nothing below depends on the record's pointer while the registry is used
    // again.
    const StoredObject object = record->object;
    // Goes first because an evaluation names no curve and would fail the check for one below.
    if (query.view == "evaluate") return trial_evaluation(registry, object, query, max_work);

    std::optional<PricingContext> own_context;
    DRAVIK_TRY(std::vector<std::string> curves, curves_of(registry, query, object, own_context));
    if (query.view == "curves") return BrowserView{.curves = std::move(curves)};

    // The curve must match a listed one letter for letter. A name kept from before a change of
    // inputs is refused here, before anything is built for it.
    if (std::ranges::find(curves, query.curve) == curves.end())
        return refuse("Select an available curve and refresh if its inputs have changed.");
    DRAVIK_TRY(const MarketIndex index, parse_market_index_input(query.curve));

    // Market data is viewed in its own context, and the one that the query names counts only for
    // other objects.
    std::optional<PricingContext> context = own_context;
    if (!context && !query.context.empty()) {
        DRAVIK_TRY(context, resolve_context(registry, query.context));
    }

    // The first configuration for the index is shown. Without a context, or a configuration in it,
    // the answer is an explanatory view and not a refusal.
    if (query.view == "instruments") {
        if (context)
            for (const CurveConfiguration& configuration : (*context)->inputs().curve_configurations)
                if (configuration.market_index == index) return curve_inputs_view(configuration, **context);
        return no_configuration_view(query.curve);
    }
    if (query.view == "nodes") {
        // Must come before nodes_view, which asks the context for the curve and may thereby
        // bootstrap it. Without a context there is no curve to build.
        if (context) DRAVIK_CHECK(check_build_work(**context, index, max_work));
        return nodes_view(object, context ? &*context : nullptr, index, query.curve);
    }
    return refuse("Unknown browser view.");
}

WorksheetResult<BrowserView> curve_nodes_view(const YieldTermStructure& curve, std::string_view curve_text) {
    BrowserView view =
        BrowserView::with_columns(formatted("{} — curve table", curve_text),
                                  {"Pillar", "Date", "Discount factor", "Zero rate", "Forward from prior node"});
    view.numeric_columns = {2, 3, 4};
    // A curve that reports no nodes and one that reports an empty list are treated alike, and both
    // are sampled.
    std::vector<CurveNode> nodes = curve.nodes().value_or(std::vector<CurveNode>{});
    const bool sampled = nodes.empty();
    if (sampled) {
        DRAVIK_TRY(nodes, sampled_nodes(curve));
    }
    view.message = sampled ? "Annual samples (this curve exposes no dated nodes). Rates are decimal, Simple/Annual, "
                             "using the curve's day count."
                           : "Rates are decimal, Simple/Annual, using the curve's day count.";

    const Date reference = curve.reference_date();
    // Points into nodes, which must therefore not change during the loop.
    const CurveNode* prior = nullptr;
    for (const CurveNode& node : nodes) {
        const bool at_reference = node.date == reference;
        // Each node carries its own quote's label, so that a quote on the reference date moves no other label.
        std::string pillar = at_reference ? "Reference" : sampled ? "Sample" : std::string(node.label);
        std::string zero;
        // Left empty at the reference date, where the period has no length and so no rate.
        if (!at_reference) {
            DRAVIK_TRY(const double rate, simple_rate(curve, reference, node.date));
            zero = plain_text(rate);
        }
        std::string forward;
        // The first row has no forward. If it is the reference date, the second row's forward
        // equals its zero rate, as both cover the same period. Later they part: factors of 0.96
        // and 0.92 one year apart give 0.96 / 0.92 - 1, about 0.0435.
        if (prior) {
            DRAVIK_TRY(const double rate, simple_rate(curve, prior->date, node.date));
            forward = plain_text(rate);
        }
        view.rows.push_back({std::move(pillar), to_string(node.date), plain_text(node.discount_factor), std::move(zero),
                             std::move(forward)});
        prior = &node;
    }
    return view;
}

// Walks a JSON value depth first and adds a row for each leaf, labelled with the path to it. With
// an empty prefix, {"a_b": {"c_d": 1}} gives one row, "a b: c d" with the value 1, marked numeric.
// Rows are appended, so what the caller has already collected stays.
void flatten_value(const std::string& prefix, const json::Value& value, std::vector<BrowserDetail>& rows) {
    std::visit(
        [&]<class T>(const T& content) {
            // A null adds no row, so an unset field does not appear at all.
            if constexpr (std::same_as<T, std::nullptr_t>) {
                return;
            } else if constexpr (std::same_as<T, std::string>) {
                rows.push_back({prefix, content});
            } else if constexpr (std::same_as<T, bool>) {
                rows.push_back({prefix, content ? "true" : "false"});
            } else if constexpr (std::same_as<T, json::Value::Array>) {
                // An array stays whole, as JSON text in a single row, whatever its elements are.
                rows.push_back({prefix, json::to_text(value)});
            } else if constexpr (std::same_as<T, json::Value::Object>) {
                // An empty object adds no rows. Underscores become spaces in a copy of the key, so
                // the value itself is untouched.
                for (const auto& [key, child] : content) {
                    std::string label = key;
                    std::ranges::replace(label, '_', ' ');
                    flatten_value(prefix.empty() ? label : formatted("{}: {}", prefix, label), child, rows);
                }
            } else {
                // The kinds not handled above are written as JSON text and flagged numeric.
                rows.push_back({prefix, json::to_text(value), true});
            }
        },
        value.content);
}

// A constexpr variable has internal linkage by default, and extern lets other translation units
// refer to it. The body reads its arguments by position, so the parameters here must keep their
// order.
extern constexpr WorksheetFunction browser_job{
    .name = "__BROWSER",
    .internal_name = native::browser,
    .route = Route::Engine,
    .category = Category::System,
    .body = run_browser_job,
    .description = "Answers a browser request about an object that the engine built",
    .parameters = {{"handle", Takes::Anything, "The handle of the object to view, as this worker knows it"},
                   {"context", Takes::Anything, "The handle of the pricing context, or empty"},
                   {"pricer", Takes::Anything, "The handle of the pricer, or empty"},
                   {"request", Takes::Anything, "The browser request as JSON"}},
    .result = "A browser view.",
    .errors = "The view's own failure text.",
};

}  // namespace dravik::addin
