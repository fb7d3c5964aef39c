#include "addin/workbooks/workbook_table.hpp"

#include <vector>

#include <gtest/gtest.h>

namespace dravik::addin {
namespace {

using Ids = std::vector<WorkbookId>;
using Open = std::vector<OpenWorkbook>;

class Table : public testing::Test {
protected:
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
    EXPECT_TRUE(table.retain_sheets(1, std::vector<OpenWorksheet>{{1000, "S"}}).empty());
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
    EXPECT_TRUE(table.retain_sheets(1, std::vector<OpenWorksheet>{{1000, "S"}, {1001, "T"}, {1002, "U"}}).empty());

    // S renamed R, T renamed S, and U deleted without an event that was heard.
    const std::vector<OpenWorksheet> now{{1000, "R"}, {1001, "S"}};
    EXPECT_EQ(table.sheet_keys({"A", "S"}, 1001), (std::vector<SheetKey>{{1, 11}}));
    const std::vector<SheetKey> lost = table.retain_sheets(1, now);
    EXPECT_EQ(lost, (std::vector<SheetKey>{{1, 12}}));
    EXPECT_EQ(table.sheet_keys({"A", "R"}), (std::vector<SheetKey>{{1, 10}}));
    EXPECT_EQ(table.sheet_keys({"a", "S"}), (std::vector<SheetKey>{{1, 11}}));
    EXPECT_FALSE(table.needs_reconciling());

    // A sheet that has called only under a name that another has taken since is not known by that name.
    table.workbook_for_caller({"A", "R"}, 13);
    EXPECT_EQ(table.sheet_keys({"A", "R"}, 1003), (std::vector<SheetKey>{{1, 13}}));
    EXPECT_EQ(table.sheet_keys({"A", "R"}, 1000), (std::vector<SheetKey>{{1, 10}}));
    EXPECT_EQ(table.retain_sheets(1, std::vector<OpenWorksheet>{{1000, "R"}, {1001, "S"}}),
              (std::vector<SheetKey>{{1, 13}}));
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
