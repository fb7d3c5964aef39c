#include "host/hosting/windows/dispatch_server.hpp"

#include <vector>

#include <gtest/gtest.h>

#include "host/excel.hpp"
#include "host/hosting/violations.hpp"
#include "tests/support/results.hpp"

namespace dravik::host {
namespace {

using namespace automation;

/// Known by its address, as a range is, or by a number of its own, as a workbook is.
class Thing final : public Object {
public:
    Thing() = default;
    explicit Thing(Identity known_as) : known_as_(known_as) {}

    Outcome<automation::Value> invoke(std::string_view, CallKind, std::span<const automation::Value>) override {
        return automation::Value(Empty());
    }

    Outcome<Identity> identity() override { return known_as_ ? known_as_ : reinterpret_cast<Identity>(this); }

    Outcome<std::unique_ptr<Connection>> advise(EventHandler) override {
        return Failure<Status>(Status::MemberNotFound);
    }

private:
    Identity known_as_ = 0;
};

// Excel frees a range at its last release, and gives a workbook the same IUnknown for as long as it is open.
TEST(DispatchServer, FreesARangeAtItsLastReleaseAndKeepsAWorkbooksIdentity) {
    const std::size_t before = servers_in_place();
    std::vector<std::shared_ptr<Object>> ranges;
    for (int i = 0; i < 10'000; ++i) {
        ranges.push_back(std::make_shared<Thing>());
        serve(ranges.back());
    }
    ranges.clear();
    EXPECT_LE(servers_in_place(), before + 1'000) << "a released range keeps its server";

    IDispatch* const first = serve(std::make_shared<Thing>(7)).get();
    for (int i = 0; i < 1'000; ++i)
        serve(std::make_shared<Thing>());
    EXPECT_EQ(serve(std::make_shared<Thing>(7)).get(), first) << "a workbook is known by its IUnknown";
    EXPECT_TRUE(take_violations().empty());
}

// Excel frees a closed workbook's object at its last release; the add-in hears of each workbook through its events.
TEST(DispatchServer, KeepsNothingOfTheWorkbooksThatHaveClosed) {
    Excel excel;
    must(excel.load(must(Library::beside_program())));
    const auto close_workbooks = [&](int count) {
        for (int i = 0; i < count; ++i)
            i % 2 ? excel.close_workbook() : excel.reopen_workbook();
    };
    // The released servers kept for a while fill up first.
    close_workbooks(1'200);
    const std::size_t before = servers_in_place();
    close_workbooks(2'000);
    EXPECT_LE(servers_in_place(), before + 10);
    excel.unload();
    EXPECT_TRUE(take_violations().empty());
}

TEST(DispatchServer, NoticesARangeReleasedOnceTooOften) {
    IDispatch* const range = serve(std::make_shared<Thing>()).get();
    range->Release();
    EXPECT_EQ(take_violations(), std::vector<std::string>{"use of an automation object after its last release"});
}

}  // namespace
}  // namespace dravik::host
