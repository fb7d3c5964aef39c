#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace dravik::soak {

/// The seeded stream that every choice is drawn from.
class Draw {
public:
    explicit Draw(std::uint64_t seed) : engine_(seed) {}

    std::size_t below(std::size_t limit) { return static_cast<std::size_t>(engine_() % limit); }
    bool chance(double probability) { return std::uniform_real_distribution<double>(0, 1)(engine_) < probability; }

    template <class T>
    const T& pick(const std::vector<T>& choices) {
        return choices[below(choices.size())];
    }

private:
    std::mt19937_64 engine_;
};

/// A cell of the desk and the formulas that it may hold, each as a workbook file writes it.
struct Slot {
    /// With its sheet, as in Quotes!D2.
    std::string cell;
    std::function<std::string(Draw&)> valid;
    /// An input that a user gets wrong: an invalid quote, date, tenor or notional. Empty for a cell that has none.
    std::function<std::string(Draw&)> failing;
};

/// The cells of a trading workbook: quotes on a sheet of their own, and on the other two contexts with their curves,
/// instruments on either, trades, evaluations, a portfolio and the readers of results. Every object is named after its
/// cell, so no two cells share a name, and no context input is computed from a price.
const std::vector<Slot>& desk_slots();

inline constexpr std::array<const char*, 2> desk_sheets{"Trades", "Quotes"};

/// What covers every cell that a slot or a spill from one can reach.
inline constexpr std::array<const char*, 2> desk_areas{"Trades!A1:W48", "Quotes!A1:F8"};

/// Makes the sheets of a desk in the current workbook, before any reference to them.
std::string sheets_statements();

/// The formulas of one workbook, and what each cell held before, for undoing.
class Book {
public:
    explicit Book(std::string name) : name_(std::move(name)) {}

    const std::string& name() const { return name_; }
    const std::map<std::string, std::string>& formulas() const { return formulas_; }
    bool has_failures() const { return !failing_.empty(); }

    /// The statement that makes the change. An empty formula clears the cell.
    std::string set(const std::string& cell, const std::string& formula, bool is_failure = false);

    /// Restores the cell's previous formula; nothing when the cell has never changed.
    std::optional<std::string> undo(const std::string& cell);

    /// A cell that holds a failing input, at random; none when no input fails.
    std::optional<std::string> any_failing(Draw& draw) const;

    /// Every cell as a fresh workbook would be given it.
    std::string statements() const;

private:
    struct Entry {
        std::string formula;
        bool is_failure = false;
    };

    std::string apply(const std::string& cell, const Entry& entry);

    std::string name_;
    std::map<std::string, std::string> formulas_;
    std::map<std::string, std::vector<Entry>> earlier_;
    std::set<std::string> failing_;
};

}  // namespace dravik::soak
