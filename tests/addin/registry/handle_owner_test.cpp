/*
 * Checks how a workbook's number is read out of a handle's text, and how a list of values, ranges
 * included, is searched for a handle whose number is not the given workbook's.
 */
#include "addin/registry/handle_owner.hpp"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/results.hpp"

namespace dravik::addin {
namespace {

TEST(HandleOwner, IsTheWorkbookThatQualifiedTheNameOrBuiltTheEngineObject) {
    // The first qualifier decides, so w12~w3~a belongs to 12. A number with a sign, a leading zero
    // or the value 0 names no owner, nor does a handle without its last number.
    const struct {
        std::string text;
        std::optional<WorkbookId> owner;
    } cases[] = {
        {"VJObject:PricingContext:w3~ctx:7", 3},
        {"VJObject:Swap:w12~w3~a:1", 12},
        {"VJEngine:SwapTrade:3:41", 3},
        {"VJObject:Swap:a:1", std::nullopt},
        {"VJObject:Swap:w~a:1", std::nullopt},
        {"VJObject:Swap:w03~a:1", std::nullopt},
        {"VJObject:Swap:w+3~a:1", std::nullopt},
        {"VJObject:Swap:w0~a:1", std::nullopt},
        {"VJObject:Swap:w3~a", std::nullopt},
        {"VJEngine:SwapTrade:x:41", std::nullopt},
        {"w3~a", std::nullopt},
    };
    for (const auto& [text, owner] : cases)
        EXPECT_EQ(owner_of_handle(text), owner) << text;
}

TEST(HandleOwner, RefusesTheFirstHandleOfAnotherWorkbookAmongTheValues) {
    const EngineValue own = "VJObject:PricingContext:w2~ctx:1";
    const EngineValue range =
        EngineValue::Array{1, 3, {"VJObject:Swap:a:1", "VJEngine:SwapTrade:1:8", "VJObject:PricingContext:w1~ctx:1"}};
    const std::vector<EngineValue> values{own, 1.5, range};
    // For workbook 2 the search passes its own handle, the number 1.5 and the unowned Swap, then
    // stops at the engine handle before it reaches w1~ctx.
    EXPECT_EQ(error_of(refuse_other_workbooks_handles(values, 2)),
              "object handle 'VJEngine:SwapTrade:1:8' belongs to another workbook; objects can be used only in the "
              "workbook that built them");
    EXPECT_TRUE(error_of(refuse_other_workbooks_handles(values, 1))
                    .starts_with("object handle 'VJObject:PricingContext:w2~ctx:1'"));
    // Text that is not a whole handle has no owner and is let through.
    EXPECT_TRUE(refuse_other_workbooks_handles(std::vector<EngineValue>{own, "w1~ctx"}, 2));
}

}  // namespace
}  // namespace dravik::addin
