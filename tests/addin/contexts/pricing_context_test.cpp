/*
 * Follows pricing contexts through one workbook registry: how they get an identity, take inputs,
 * are prepared from a chosen list of input handles and are resolved. The fixture creates a root
 * context, and add() attaches contributions to a context from engine calls simulated in different
 * rows. The tests then pass handles to prepare_context and look at what resolve_context,
 * context_fingerprint and fixings_source answer. These calls act on the same registry, so their
 * order matters: what is resolved depends on which inputs were last added or prepared.
 */
#include "addin/contexts/pricing_context.hpp"

#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "addin/contexts/context_input.hpp"
#include "addin/registry/object_registry.hpp"
#include "dravik/quotes/quote_identifier.hpp"
#include "tests/addin/registry/sample_objects.hpp"
#include "tests/support/results.hpp"

namespace dravik::addin {
namespace {

using Texts = std::vector<std::string>;

const Date today = must(Date::parse("2025-03-10"));
const Date yesterday = must(Date::parse("2025-03-09"));

// The date goes on the stored quotes, so passing yesterday makes a contribution that disagrees
// with a context created for today.
ContextContribution quote(std::string_view identifier, double mid, Date date = today) {
    StoredQuotes quotes(date);
    quotes.insert({must(parse_quote_identifier(identifier)), {.mid = mid}});
    return {.quotes = quotes};
}

SharedFixings sofr_fixing(Date date) {
    FixingStore fixings;
    fixings.insert(MarketIndex::SOFR, date, 0.04);
    return std::make_shared<const FixingStore>(fixings);
}

/// A worker's registry, which keeps whatever it has been given.
class Contexts : public testing::Test {
protected:
    template <class Action>
    std::string call_from(int row, const Action& action) {
        // The action runs inside an opened engine call, and the call is closed before the result
        // is unwrapped, so a refused action does not leave the call open.
        registry.begin_engine_call({{1, row, 0}, "vj_test", 0});
        const WorksheetResult<std::string> handle = action();
        registry.end_call(handle.has_value());
        return must(handle);
    }

    // Counting up edits gives a new input fingerprint each time, so creating the same name again
    // is a change although its quotes are as empty as before.
    std::string create(std::string_view name) {
        return call_from(0, [&] {
            return registry.store(name, MarketData({.quotes = StoredQuotes(today)}), fingerprint_inputs(++edits),
                                  {.keep_revision = true});
        });
    }

    std::string add(int row, const std::string& context, const ContextContribution& contribution) {
        return call_from(
            row, [&] { return add_context_input(registry, context, contribution, fingerprint_inputs(++edits)); });
    }

    std::string identity() { return *must(context_fingerprint(registry, root)); }

    int edits = 0;
    RegistryObserver observer;
    ObjectRegistry registries{observer};
    WorkbookRegistry& registry = registries.workbook(7);
    // Must stay below registry and edits, because its initializer calls create(), which uses both.
    const std::string root = create("usd");
};

TEST_F(Contexts, HaveANewIdentityWhenTheRootOrAnInputChanges) {
    const std::string bare = identity();
    add(1, root, quote("OIS_USD_SOFR_1Y", 0.04));
    const std::string quoted = identity();
    // The same row contributes again with nothing but the mid moved from 0.04 to 0.05, which has
    // to be enough for a new identity.
    add(1, root, quote("OIS_USD_SOFR_1Y", 0.05));
    const std::string requoted = identity();
    // The root keeps its handle when it is created again, so the handle cannot tell the revisions
    // apart and the identity must. The input added to the former revision then makes resolving ask
    // for a recalculation.
    EXPECT_EQ(create("usd"), root);

    EXPECT_EQ(std::set({bare, quoted, requoted, identity()}).size(), 4u);
    EXPECT_NE(error_of(resolve_context(registry, root)).find("must be recalculated"), std::string::npos);
}

TEST_F(Contexts, AnswerFromThePreparedInputsAloneAndShareWhatTheyBuilt) {
    const Texts inputs{add(1, root, quote("OIS_USD_SOFR_1Y", 0.04))};
    // Added but left out of the list, so the prepared context must show one quote although two
    // inputs exist.
    add(2, root, quote("OIS_USD_SOFR_2Y", 0.05));

    const PreparedContext first = must(prepare_context(registry, root, inputs));
    const auto shared_identity = must(context_fingerprint(registry, root));
    EXPECT_TRUE(first.newly_assembled);
    EXPECT_EQ(first.context->inputs().quotes.size(), 1u);

    EXPECT_FALSE(must(prepare_context(registry, root, inputs)).newly_assembled);
    // Compares pointers: the same assembled context is handed out again, not an equal copy.
    EXPECT_EQ(must(resolve_context(registry, root)), first.context);
    EXPECT_EQ(must(context_fingerprint(registry, root)), shared_identity);

    // An empty list means no inputs, not all that were added, so the context resolves with 0
    // quotes.
    EXPECT_FALSE(must(prepare_context(registry, root, {})).newly_assembled);
    EXPECT_EQ(must(resolve_context(registry, root))->inputs().quotes.size(), 0u);
    EXPECT_NE(identity(), *shared_identity);
}

TEST_F(Contexts, LetGoOfAMarketThatIsReplacedOrWhoseRootIsGone) {
    const auto market_of = [&](const std::string& context) {
        const Texts inputs{add(1, context, quote("OIS_USD_SOFR_1Y", 0.04))};
        // A weak pointer keeps the test from owning the market, so expired() tells whether its
        // last owner has let go.
        return std::weak_ptr(must(prepare_context(registry, context, inputs)).context);
    };
    const auto first = market_of(root);
    EXPECT_FALSE(first.expired());
    const auto second = market_of(root);
    EXPECT_TRUE(first.expired());

    must(registry.remove(root));
    // Expiry is checked after three other contexts have been prepared, not straight after the
    // removal, so the market may outlive its root for a while.
    for (const char* name : {"a", "b", "c"})
        market_of(create(name));
    EXPECT_TRUE(second.expired());
}

TEST_F(Contexts, RefuseInputsThatAreNotTheirOwn) {
    const std::string own = add(1, root, quote("OIS_USD_SOFR_1Y", 0.04));
    const std::string foreign = add(2, create("eur"), quote("OIS_EUR_ESTR_1Y", 0.02));
    const std::string misdated = add(3, root, quote("OIS_USD_SOFR_2Y", 0.04, yesterday));
    const std::string note = call_from(4, [&] { return registry.store("note", Note{}, {}); });
    const auto refusal = [&](const std::string& context, const Texts& inputs) {
        return error_of(prepare_context(registry, context, inputs));
    };

    EXPECT_EQ(refusal(note, {}), "expected PricingContext, received Note");
    EXPECT_EQ(refusal(root, {own, note}), "expected ContextInput, received Note");
    EXPECT_EQ(refusal(root, {own, foreign}), "context input belongs to another context");
    // The list has both a wrong date and a repeated handle, and the repeat is what gets reported.
    EXPECT_EQ(refusal(root, {own, misdated, own}), "the input range contains the same context input more than once");
    EXPECT_EQ(refusal(root, {misdated}),
              "a context quote contribution has a different market date; recalculate its source cell");
}

TEST_F(Contexts, MergeFixingsWithoutChangingAnyInputsOwn) {
    const SharedFixings history = sofr_fixing(yesterday);
    const std::string first = add(1, root, {history});
    // With a single fixing input the context holds the contributed store itself, which is why
    // merging a second one must not write into it.
    EXPECT_EQ(must(resolve_context(registry, root))->inputs().fixings, history);

    add(2, root, {sofr_fixing(today)});
    EXPECT_EQ(must(must(resolve_context(registry, root))->fixings().index_fixings(MarketIndex::SOFR))->size(), 2u);
    // Today's fixing would be found here if the merge had added it to the first input's store.
    EXPECT_FALSE(must(fixings_source(registry, first))->find(MarketIndex::SOFR, today));

    // A root without fixings answers with an empty store, while an input without fixings is
    // refused.
    EXPECT_TRUE(must(fixings_source(registry, root))->all_series().empty());
    EXPECT_EQ(error_of(fixings_source(registry, add(3, root, {}))), "expected a fixing input");
}

}  // namespace
}  // namespace dravik::addin
