/*
 * Turns a range of trade handles into one named portfolio in the registry. The handles are read,
 * fingerprinted, made into a portfolio and stored, and a failure in reading or creating it returns
 * before anything is stored here.
 */
#include <string>
#include <utility>
#include <vector>

#include "addin/contexts/evaluation/portfolio.hpp"
#include "addin/functions/declaration.hpp"
#include "addin/functions/pricing/help_texts.hpp"

namespace dravik::addin {
namespace {

Answer create_portfolio_from_inputs(const Call& call) {
    // A range that yields no handles is an error, not an empty portfolio.
    DRAVIK_TRY(std::vector<std::string> trades, read_text_list(call["trades"], EmptyList::Refused));
    // Must come before the list is moved into create_portfolio, since a moved-from vector no
    // longer reliably holds the handles. The JSON text keeps order and repeats, so A, A, B and A,
    // B give different fingerprints.
    InputFingerprint fingerprint{.inputs = json::to_text(trades)};
    DRAVIK_TRY(Portfolio portfolio, create_portfolio(call.registry(), call.text("name"), std::move(trades)));
    return call.registry().store(call.text("name"), std::move(portfolio), std::move(fingerprint));
}

}  // namespace

extern constexpr WorksheetFunction vj_portfolio_create{
    .name = "VJ.PORTFOLIO.CREATE",
    .internal_name = "vj_portfolio_create",
    .route = Route::Definition,
    .category = Category::Pricing,
    .body = create_portfolio_from_inputs,
    .description =
        "Creates a portfolio from a range of live trade handles; repeated handles count as repeated positions",
    .parameters = {takes::text("name"),
                   takes::anything("trades",
                                   "Cell or range of trade handles from VJ.TRADE.CREATE, read row by row; blank cells "
                                   "are skipped, and a handle given twice counts twice")},
    .result = "Portfolio handle for VJ.EVALUATE.PORTFOLIO.",
    .errors = pricing_errors,
};

}  // namespace dravik::addin
