/*
 * Makes random edits in one workbook and checks after each round that it looks as if it had just
 * been typed in. A map keeps the formula that each cell should now hold. A second workbook is
 * filled from that map alone, and its values and the engine's counts are compared with those of
 * the edited one. A job or definition that an edit left behind shows up as a difference in the
 * counts.
 */
#include <array>
#include <map>
#include <random>

#include <gtest/gtest.h>

#include "tests/addin/exports/engine/toy_workbook.hpp"

namespace dravik::addin {
namespace {

/// Column A holds numbers, B contexts, C their inputs, D objects of either thread, and E prices. Other edits are made
/// under
/// --gtest_random_seed.
class RandomEdits : public testing::TestWithParam<std::size_t>, protected ToyWorkbook {
protected:
    using Formulas = std::map<std::string, std::string>;

    // The worker count is part of the seed, so the two instances make different edits, and each
    // can be repeated with the same --gtest_random_seed.
    RandomEdits() : ToyWorkbook(GetParam()), random_(static_cast<unsigned>(GetParam() + GTEST_FLAG_GET(random_seed))) {}

    std::size_t below(std::size_t limit) { return random_() % limit; }

    /// The statement.
    std::string edit(Formulas& book) {
        // B has only two rows, so that the contexts are shared by many cells. One edit in twelve
        // clears its cell.
        const std::size_t column = below(5);
        const std::string cell = column == 1 ? any('B', 2) : any(static_cast<char>('A' + column));
        if (below(12) == 0) {
            book.erase(cell);
            return "clear " + cell;
        }
        book[cell] = formula_for(cell);
        return formatted("{} = {}", cell, book[cell]);
    }

    /// Without the numbers in handles.
    std::vector<host::Value> values() {
        // The range reaches past E because a transposed RANGE there spills its second value into
        // F.
        std::vector<host::Value> values = host::to_grid(*excel.evaluate("A1:H6")).values;
        // Handles differ between the two workbooks in what follows their first eight characters,
        // so only "VJEngine" or "VJObject" is compared.
        for (host::Value& value : values)
            if (auto* text = std::get_if<std::string>(&value)) *text = text->substr(0, 8);
        return values;
    }

    /// Of jobs and of definitions.
    std::array<int, 2> counts() const { return {metrics()["subscriptions"], metrics()["definitions"]}; }

private:
    std::string any(char column, std::size_t rows = 6) { return formatted("{}{}", column, 1 + below(rows)); }

    std::string formula_for(const std::string& cell) {
        const auto a = any('A'), b = any('B', 2), d = any('D');
        // A basket refers only to rows above its own, so D4 draws from D1 to D3, and D1 takes a
        // cell of column C. This rules out circular references among the objects.
        const std::string earlier = cell[1] == '1' ? any('C') : any('D', static_cast<std::size_t>(cell[1] - '1'));
        const auto one_of = [&](std::vector<std::string> choices) { return choices[below(choices.size())]; };
        switch (cell[0]) {
            // About one value in ten is text or an error, so that failing inputs and their repair
            // come up as well.
            case 'A': return below(10) > 0 ? std::to_string(below(4)) : one_of({"\"text\"", "#N/A", "#REF!"});
            case 'B': return formatted("CONTEXT(\"{}\", {})", cell, a);
            case 'C': return formatted("ADD({}, {})", b, a);
            case 'D':
                return one_of({formatted("BUILD(\"{}\", {}, {})", cell, b, a),
                               formatted("BASKET(\"{}\", {})", cell, earlier),
                               formatted("BASKET(\"{0}\", BUILD(\"{0}.inner\", {1}, 2))", cell, b),
                               formatted("SETTING(\"{}\", {})", cell, a)});
            default:
                return one_of({formatted("READ({})", d), formatted("EVALUATE({}, {})", b, d),
                               formatted("EVALUATE({}) + GATE({})", b, a), "RANGE(B1:B2, D1:D2, , , , TRUE)"});
        }
    }

    std::mt19937 random_;
};

INSTANTIATE_TEST_SUITE_P(Workers, RandomEdits, testing::Values(1, 8));

TEST_P(RandomEdits, LeaveAWorkbookAsIfItWereNewAndNothingBehind) {
    // On reopening, the add-in has only those sheets recalculated that show one of its own functions.
    ASSERT_EQ(run("Z1 = VJ.VERSION()"), "");
    // Z1 is not in the map and so not in the copies, which does no harm as it lies outside the
    // compared range.
    Formulas book;
    for (int round = 0; round < 150; ++round) {
        std::string statements;
        // Between two edits there may be no calculation, one that is only started or a finished
        // one, so that edits also meet jobs on their way.
        for (std::size_t edits = 1 + below(8); edits > 0; --edits)
            statements += edit(book) + std::array{"\n", "\ncalc start\n", "\ncalc\n"}[below(3)];
        statements +=
            std::array{"calc", "calc", "calc full", "reopen\ncalc", "insert row 1\ndelete row 1\ncalc"}[below(5)];
        ASSERT_EQ(run(statements), "") << statements;
        const auto edited = values();
        const auto [jobs, definitions] = counts();

        // The copy opens beside the edited workbook, so the counts must be exactly double: 7 jobs
        // become 14. Anything more on the edited side would break this.
        std::string copy = "book Fresh\n";
        for (const auto& [cell, formula] : book)
            copy += formatted("{} = {}\n", cell, formula);
        ASSERT_EQ(run(copy + "calc"), "") << copy;
        ASSERT_EQ(values(), edited) << statements << "\nleft\n" << copy;
        ASSERT_EQ(counts(), (std::array{2 * jobs, 2 * definitions})) << statements << "\nleft\n" << copy;
        // Closes the copy, so that the next round goes on with the edited workbook and its
        // history.
        ASSERT_EQ(run("close\ncalc"), "");
    }
}

}  // namespace
}  // namespace dravik::addin
