#include <functional>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "addin/functions/natives.hpp"
#include "addin/lifecycle/main_thread.hpp"
#include "addin/lifecycle/unheard_changes.hpp"
#include "dravik/core/format.hpp"
#include "tests/host/book_run.hpp"
#include "tests/support/results.hpp"

// Workbooks that are too long to be written out by hand.
namespace dravik::addin {
namespace {

/// Rows 1 to `days` of contexts in M, each of its own day with a SOFR curve from a rate in N.
std::string markets_by_day(int days) {
    std::string rows;
    for (int day = 1; day <= days; ++day)
        rows += formatted(R"(M{0} = VJ.CONTEXT.CREATE("day {0}", "2025-03-1{0}", "USD", "SOFR")
                             N{0} = 0.04{0}
                             O{0} = VJ.CONTEXT.ADD.CURVE(M{0}, "SOFR", "OIS_USD_SOFR_10Y", N{0})
                             )",
                          day);
    return rows;
}

class LongRanges : public testing::TestWithParam<std::size_t> {
protected:
    LongRanges() {
        must(excel.load(host::Library::this_program()));
        MainThread::get().engine.open(engine_natives(), GetParam());
    }

    /// What went wrong.
    std::string run(std::string_view statements) { return host::run_book(excel, statements).errors; }

    host::Excel excel;
};

// A paired range is expanded 128 rows at a time.
TEST_P(LongRanges, EqualTheirSingleEvaluationsInOrder) {
    std::string book;
    book += markets_by_day(7);
    for (int row = 1; row <= 300; ++row)
        book += formatted(R"(A{0} = M{1}
                             B{0} = VJ.INSTRUMENT.SWAP("S{0}", M1, "2025-04-01", "", "USD", "SOFR", {0}000, 0.05, 0,
                                                       "Actual360", "Simple", "Annual", "Annual", "Annual", , "3Y")
                             C{0} = VJ.EVALUATE(M1, B{0})
                             D{0} = VJ.EVALUATE(A{0}, B{0})
                             )",
                          row, 1 + row % 7);
    EXPECT_EQ(run(book + R"(E1 = VJ.EVALUATE.RANGE(M1, B1:B300)
                            F1 = VJ.EVALUATE.RANGE(A1:A300, B1:B300)
                            expect E1# = C1:C300 within 0
                            expect F1# = D1:D300 within 0
                            expect F300 < E300
                            remember before = F300
                            N7 = 0.03
                            expect F1# = D1:D300 within 0
                            expect F300 > @before)"),
              "");
    EXPECT_EQ(run(R"(B290 = M1
                     expect F1 fails "Valuation row 290: evaluate requires a trade"
                     B2 = M1
                     expect F1 fails "Valuation row 2: evaluate requires a trade"
                     expect E1 fails "evaluate requires a trade"
                     expect F2 empty)"),
              "");
}

TEST_P(LongRanges, AnArchiveIsWrittenOnlyIfItFitsACell) {
    // The name of a base index pads the text: "é" is one UTF-16 unit in two bytes.
    const auto archive_of = [](std::size_t padding) {
        std::string name;
        while (padding-- > 0)
            name += "é";
        return formatted(R"(A1 = VJ.CONTEXT.CREATE("usd", "2025-03-10", "USD", "Equity:{}")
                            A2 = VJ.SNAPSHOT.TO.JSON(VJ.SNAPSHOT.FROM.RANGE("archive", A1, "2025-03-10T21:00:00Z"))
                            )",
                         name);
    };
    constexpr std::string_view unpadded =
        R"([{"timestamp":"2025-03-10T21:00:00+00:00","quotes":{"reference_date":"2025-03-10","quotes":{}},"fx":[],)"
        R"("curves":[],"credit_curves":[],"volatility_surfaces":[],"volatility_cubes":[],"simulations":[],"pricers":[],)"
        R"("base_currency":"USD","base_index":{"Equity":""}}])";
    const std::size_t room = 32'767 - unpadded.size();
    EXPECT_EQ(run(archive_of(room) + R"(expect A2 starts "[{")"), "");
    EXPECT_EQ(
        run(archive_of(room + 1) + R"(expect A2 fails "Snapshot JSON exceeds Excel's 32767-character cell limit")"),
        "");
}

// A desk too large for a pass at rest to check whole: the passes check a slice of it each, and the calculation in which
// the engine answers a reader that a macro cleared with events off, while others in its topic stay, gets one pass while
// that result waits. The result must go, for no cell can take it, and the workbook come to rest as one typed so does.
TEST_P(LongRanges, LetAResultGoWhoseCellWasClearedUnheardAwayFromTheSliceThatAPassChecks) {
    // Each formula long enough for a pass at rest to check a sixth of them.
    constexpr int readers = 600;
    const std::size_t length = most_characters_checked_at_rest / (readers / 6);
    std::string reader = "VJ.CONTEXT.QUOTE($A$2, $A$1)";
    while (reader.size() < length)
        reader += " + 0";
    const auto desk = [&](std::string_view name, std::string_view rate, int cleared) {
        std::string book = formatted(R"(book {}
                                        A1 = "OIS_USD_SOFR_5Y"
                                        A2 = VJ.CONTEXT.CREATE("desk", "2025-03-10", "USD", "SOFR")
                                        A3 = VJ.CONTEXT.ADD.QUOTE(A2, A1, {})
                                        )",
                                     name, rate);
        for (int row = 1; row <= readers; ++row)
            if (row != cleared) book += formatted("B{} = {}\n", row, reader);
        return book;
    };
    // Calculated in full, the cleared cell does not call either. Each history closes its workbooks.
    for (const std::string_view calculation : {"calc full", "calc"}) {
        SCOPED_TRACE(calculation);
        const std::string fresh = formatted("Fresh{}", calculation.size());
        const std::string edited = formatted("Edited{}", calculation.size());
        EXPECT_EQ(run(desk(fresh, "0.05", 50) + "remember fresh = B1:B600\n" + desk(edited, "0.03", 0) +
                      formatted(R"(calc
                                   A3 = VJ.CONTEXT.ADD.QUOTE(A2, A1, 0.05)
                                   calc start
                                   macro
                                   events off
                                   clear B50
                                   events on
                                   end macro
                                   {}
                                   expect B1:B600 = @fresh
                                   close
                                   close)",
                                calculation)),
                  "");
    }
}

// A blotter whose rows a macro inserts in three areas and deletes with events off, and two sheets of readers that no
// pass has followed yet: a pass follows such sheets whole, as many as its budget has room for and at least one, and the
// blotter's used range alone, or the first sheet of readers with the last, is more. So while the passes follow the
// blotter's rows and then the first sheet of readers, macros move blocks of values onto readers of the last sheet,
// whose context has changed, before the results of their topics come. Those results must go though no pass has come to
// that sheet yet, and the workbook come to rest as one typed so does.
TEST_P(LongRanges, LetTheResultsGoOfReadersMovedOverWhileThePassesFollowTheSheetsBeforeThem) {
    constexpr int lines = 2'000;
    constexpr int second_readers = 30'000;
    constexpr int third_readers = 12'000;
    static_assert(second_readers + third_readers > most_cells_followed_at_a_pass);
    const auto readers = [](std::string_view reader, int count, const std::function<std::optional<int>(int)>& moved) {
        std::string sheet;
        for (int row = 1; row <= count; ++row)
            if (const std::optional<int> value = moved(row))
                sheet += formatted("B{} = {}\n", row, *value);
            else
                sheet += formatted("B{} = {}\n", row, reader);
        return sheet;
    };
    // Where the macros move the values of D1:D100 and D101:D120 to.
    const auto moved = [](int row) -> std::optional<int> {
        if (row > 11'500 && row <= 11'600) return row - 11'500;
        if (row > 11'800 && row <= 11'820) return row - 11'700;
        return std::nullopt;
    };
    std::string fresh = R"(book Fresh
                           A1 = "OIS_USD_SOFR_5Y"
                           A2 = VJ.CONTEXT.CREATE("moving", "2025-03-10", "USD", "SOFR")
                           A3 = VJ.CONTEXT.ADD.QUOTE(A2, A1, 0.05)
                           )";
    fresh += readers("VJ.CONTEXT.QUOTE($A$2, $A$1)", third_readers, moved) + "remember fresh = B1:B12000\n";
    std::string edited = "book Edited\n";
    edited += markets_by_day(4);
    for (int line = 1; line <= lines; ++line)
        edited += formatted(R"(A{0} = VJ.INSTRUMENT.SWAP("S{0}", $M$1, "2025-04-01", "", "USD", "SOFR", {0}000, 0.05, 0,
                                                      "Actual360", "Simple", "Annual", "Annual", "Annual", , "3Y")
                               B{0} = VJ.TRADE.CREATE("T{0}", $M$1, A{0}, "", "Receive")
                               C{0} = VJ.EVALUATE($M$1, B{0})
                               D{0} = VJ.EVALUATE($M$2, B{0})
                               E{0} = VJ.EVALUATE($M$3, B{0})
                               F{0} = VJ.EVALUATE($M$4, B{0})
                               )",
                            line);
    edited += R"(sheet Sheet2
                 A1 = "OIS_USD_SOFR_5Y"
                 A2 = VJ.CONTEXT.CREATE("moving", "2025-03-10", "USD", "SOFR")
                 A3 = VJ.CONTEXT.ADD.QUOTE(A2, A1, 0.03)
                 A4 = VJ.CONTEXT.CREATE("still", "2025-03-10", "USD", "SOFR")
                 A5 = VJ.CONTEXT.ADD.QUOTE(A4, A1, 0.02)
                 )";
    const auto unmoved = [](int) -> std::optional<int> { return std::nullopt; };
    edited += readers("VJ.CONTEXT.QUOTE($A$4, $A$1)", second_readers, unmoved) + "sheet Sheet3\n";
    edited += readers("VJ.CONTEXT.QUOTE(Sheet2!$A$2, Sheet2!$A$1)", third_readers, unmoved);
    for (int row = 1; row <= 120; ++row)
        edited += formatted("D{0} = {0}\n", row);
    EXPECT_EQ(run(fresh + edited + R"(sheet Sheet1
                                      calc
                                      macro
                                      events off
                                      insert rows 100:102,500:501,800:804
                                      N1 = 0.031
                                      N2 = 0.032
                                      calc
                                      delete rows 20:22
                                      end macro
                                      Sheet2!A3 = VJ.CONTEXT.ADD.QUOTE(Sheet2!A2, Sheet2!A1, 0.05)
                                      calc start
                                      macro
                                      events off
                                      sheet Sheet3
                                      move D1:D100 to B11501
                                      end macro
                                      macro
                                      events off
                                      move D101:D120 to B11801
                                      events on
                                      end macro
                                      calc
                                      expect Sheet3!B1:B12000 = @fresh)"),
              "");
}

INSTANTIATE_TEST_SUITE_P(Workers, LongRanges, testing::Values(1, 4));

}  // namespace
}  // namespace dravik::addin
