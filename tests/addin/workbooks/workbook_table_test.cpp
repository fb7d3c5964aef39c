#include "addin/workbooks/workbook_table.hpp"

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace dravik::addin {
namespace {

using automation::Identity;
using Ids = std::vector<WorkbookId>;
using Open = std::vector<OpenWorkbook>;
using Sheets = std::vector<OpenWorksheet>;

/// The addresses of the worksheet objects that are alive, once for each. A new sheet's object gets the lowest free from
/// 1000, as an allocator may give a new object the address of one just freed; the same sheet's is the same address.
using Addresses = std::multiset<Identity>;

class Worksheet final : public automation::Object {
public:
    Worksheet(std::shared_ptr<Addresses> taken, Identity address) : taken_(std::move(taken)), address_(address) {
        taken_->insert(address_);
    }
    ~Worksheet() override { taken_->erase(taken_->find(address_)); }

    automation::Outcome<automation::Value> invoke(std::string_view, automation::CallKind,
                                                  std::span<const automation::Value>) override {
        return Failure<automation::Status>(automation::Status::UnknownName);
    }
    automation::Outcome<Identity> identity() override { return address_; }
    automation::Outcome<std::unique_ptr<automation::Connection>> advise(automation::EventHandler) override {
        return Failure<automation::Status>(automation::Status::UnknownName);
    }

private:
    std::shared_ptr<Addresses> taken_;
    Identity address_;
};

class Table : public testing::Test {
protected:
    /// An object of the sheet at that address, or of a new sheet.
    OpenWorksheet worksheet(std::string name, std::optional<Identity> address = std::nullopt) {
        Identity at = address.value_or(1000);
        while (!address && taken->contains(at))
            ++at;
        const auto object = AutomationObject::from(std::make_shared<Worksheet>(taken, at)).value();
        return {HeldIdentity::of(object).value(), std::move(name)};
    }

    std::shared_ptr<Addresses> taken = std::make_shared<Addresses>();
    BrowserRevision revision;
    WorkbookTable table{revision};
};

TEST_F(Table, KnowsACallerByItsSheetFirstAndThenByItsName) {
    EXPECT_EQ(table.workbook_for_caller({"A", "S"}, 10), 1U);
    EXPECT_EQ(table.workbook_for_caller({"B", "S"}, 20), 2U);
    EXPECT_EQ(table.workbook_for_caller({"b", "T"}, 21), 2U);
    const auto before = revision.value();
    EXPECT_EQ(table.workbook_for_caller({"b", "S"}, 20), 2U);
    EXPECT_EQ(revision.value(), before);

    // A has been saved under some other name, and B as A.
    EXPECT_EQ(table.workbook_for_caller({"A", "S"}, 20), 2U);
    EXPECT_GT(revision.value(), before);

    table.clear();
    EXPECT_EQ(table.workbook_for_caller({"A", "S"}, 10), 3U);
    table.reset();
    EXPECT_EQ(table.workbook_for_caller({"A", "S"}, 10), 1U);
}

TEST_F(Table, BindsByNameAndThenFollowsTheIdentity) {
    table.workbook_for_caller({"a", "S"}, 10);
    table.workbook_for_caller({"B", "S"}, 20);
    EXPECT_TRUE(table.needs_reconciling());
    EXPECT_EQ(table.retain_open(Open{{100, "A"}}), Ids{2});
    EXPECT_TRUE(table.needs_reconciling());
    EXPECT_TRUE(table.retain_sheets(1, Sheets{worksheet("S", 1000)}).empty());
    EXPECT_FALSE(table.needs_reconciling());

    EXPECT_EQ(table.retain_open(Open{{200, "A"}, {100, "Saved"}}), Ids{});
    EXPECT_EQ(table.find("A"), nullptr);
    EXPECT_EQ(table.find("SAVED")->id, 1U);
    EXPECT_EQ(table.retain_open({}), Ids{1});
}

TEST_F(Table, FollowsARenamedSheetByItsIdentity) {
    table.workbook_for_caller({"A", "S"}, 10);
    table.workbook_for_caller({"A", "T"}, 11);
    table.workbook_for_caller({"A", "U"}, 12);
    EXPECT_EQ(table.retain_open(Open{{100, "A"}}), Ids{});
    EXPECT_TRUE(
        table.retain_sheets(1, Sheets{worksheet("S", 1000), worksheet("T", 1001), worksheet("U", 1002)}).empty());

    // S renamed R, T renamed S, and U deleted without an event that was heard.
    const Sheets now{worksheet("R", 1000), worksheet("S", 1001)};
    EXPECT_EQ(table.sheet_keys({"A", "S"}, 1001), (std::vector<SheetKey>{{1, 11}}));
    const std::vector<SheetKey> lost = table.retain_sheets(1, now);
    EXPECT_EQ(lost, (std::vector<SheetKey>{{1, 12}}));
    EXPECT_EQ(table.sheet_keys({"A", "R"}), (std::vector<SheetKey>{{1, 10}}));
    EXPECT_EQ(table.sheet_keys({"a", "S"}), (std::vector<SheetKey>{{1, 11}}));
    EXPECT_FALSE(table.needs_reconciling());

    // Of two sheets that would have one name, only the one that called last can be open under it, as when a reopening
    // has given the sheets new ids, and then it takes the identity.
    table.workbook_for_caller({"A", "R"}, 13);
    EXPECT_EQ(table.sheet_keys({"A", "R"}, 1003), (std::vector<SheetKey>{{1, 13}}));
    EXPECT_EQ(table.sheet_keys({"A", "R"}, 1000), (std::vector<SheetKey>{{1, 10}}));
    table.workbook_for_caller({"A", "R"}, 10);
    EXPECT_EQ(table.retain_sheets(1, now), (std::vector<SheetKey>{{1, 13}}));
    table.workbook_for_caller({"A", "R"}, 14);
    EXPECT_EQ(table.retain_sheets(1, now), (std::vector<SheetKey>{{1, 10}}));
    EXPECT_EQ(table.sheet_keys({"A", "R"}, 1000), (std::vector<SheetKey>{{1, 14}}));
    EXPECT_TRUE(table.retain_sheets(1, now).empty());
}

TEST_F(Table, TakesTheWorksheetThatASheetWasFoundByItsCellsOn) {
    table.workbook_for_caller({"A", "S"}, 10);
    table.workbook_for_caller({"A", "T"}, 11);
    table.workbook_for_caller({"A", "U"}, 12);
    EXPECT_EQ(table.retain_open(Open{{100, "A"}}), Ids{});

    // S renamed R and a new sheet named S, T found on two worksheets, and U found after it has called as V.
    const Sheets now{worksheet("R", 1000), worksheet("S", 1001), worksheet("T", 1002), worksheet("U", 1003)};
    table.workbook_for_caller({"A", "V"}, 12);
    const std::vector<SheetFoundByCells> found{
        {10, "S", now[0].identity}, {11, "T", std::nullopt}, {12, "U", now[1].identity}};
    EXPECT_EQ(table.retain_sheets(1, now, found), (std::vector<SheetKey>{{1, 11}, {1, 12}}));
    EXPECT_EQ(table.sheet_keys({"A", "R"}, 1000), (std::vector<SheetKey>{{1, 10}}));
    EXPECT_EQ(table.sheet_keys({"A", "S"}), (std::vector<SheetKey>{}));
    EXPECT_FALSE(table.needs_reconciling());
}

TEST_F(Table, LetsGoOfAWorksheetFoundByANameThatTheSheetHadGivenUp) {
    table.workbook_for_caller({"A", "S"}, 10);
    table.workbook_for_caller({"A", "T"}, 11);
    EXPECT_EQ(table.retain_open(Open{{100, "A"}}), Ids{});
    EXPECT_TRUE(table.retain_sheets(1, Sheets{worksheet("S", 1000), worksheet("T", 1001)}).empty());

    // T renamed U and back, with a call between that a pass saw agree with its worksheet: still T.
    table.workbook_for_caller({"A", "U"}, 11);
    table.note_worksheet_names(1, Sheets{worksheet("S", 1000), worksheet("U", 1001)});
    // S calls as R, though the worksheet found for it by its name has been S all along: that was another sheet's.
    table.workbook_for_caller({"A", "R"}, 10);
    const Sheets now{worksheet("S", 1000), worksheet("T", 1001)};
    EXPECT_EQ(table.retain_sheets(1, now), (std::vector<SheetKey>{{1, 10}}));
    EXPECT_EQ(table.sheet_keys({"A", "T"}, 1001), (std::vector<SheetKey>{{1, 11}}));

    // Found anew by the name of its call, S goes on as R whatever its worksheet is named next.
    table.workbook_for_caller({"A", "R"}, 10);
    EXPECT_TRUE(table.retain_sheets(1, Sheets{worksheet("R", 1002), worksheet("T", 1001)}).empty());
    EXPECT_TRUE(table.retain_sheets(1, Sheets{worksheet("Q", 1002), worksheet("T", 1001)}).empty());
    EXPECT_EQ(table.sheet_keys({"A", "Q"}, 1002), (std::vector<SheetKey>{{1, 10}}));
}

TEST_F(Table, GivesADeletedSheetsRecordsToNoSheetMadeAfterIt) {
    table.workbook_for_caller({"A", "S"}, 10);
    table.workbook_for_caller({"A", "T"}, 11);
    EXPECT_EQ(table.retain_open(Open{{100, "A"}}), Ids{});
    EXPECT_TRUE(table.retain_sheets(1, Sheets{worksheet("S"), worksheet("T")}).empty());

    // T is deleted without an event that was heard, and a sheet added: Excel holds no reference to T any more.
    const Sheets now{worksheet("S", 1000), worksheet("Added")};
    EXPECT_EQ(table.sheet_keys({"A", "Added"}, now[1].identity.value()), (std::vector<SheetKey>{}));
    EXPECT_EQ(table.retain_sheets(1, now), (std::vector<SheetKey>{{1, 11}}));
    EXPECT_EQ(table.sheet_keys({"A", "Added"}), (std::vector<SheetKey>{}));

    // The table let go of T with its record, and of S when it is emptied: only the objects listed now are left.
    EXPECT_EQ(worksheet("Another").identity.value(), 1001U);
    table.reset();
    EXPECT_EQ(*taken, (Addresses{1000, 1002}));
}

TEST_F(Table, DropsAClosingWorkbookWhenAnotherTakesItsNameOrItsAddress) {
    for (const OpenWorkbook& opened : Open{{200, "a"}, {100, "Other"}}) {
        const WorkbookId id = table.workbook_for_caller({"A", "S"}, 10);
        EXPECT_EQ(table.remove_stale(opened), Ids{});
        table.mark_closing({100, "A"});
        EXPECT_EQ(table.remove_stale({300, "Unrelated"}), Ids{});
        EXPECT_EQ(table.remove_stale(opened), Ids{id});
    }
}

}  // namespace
}  // namespace dravik::addin
