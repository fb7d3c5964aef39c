/*
 * Finds the discount factors at which a curve's calibration instruments reprice, then works out
 * how those factors move with the quotes. Pillar times are checked first, then the residuals are
 * compiled against a trial curve and damped Newton moves its nodes, except the first. Each
 * evaluation rebuilds the trial curve and stores the residuals' derivatives in one list, which
 * both the Jacobian and the quote derivatives read. Those two therefore describe the point
 * evaluated last, so an evaluation must come before either, and the quote derivatives belong to
 * the solution only if it was evaluated last.
 */
#include "dravik/bootstrap/solver/solve_curve.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "dravik/bootstrap/solver/compile_residual.hpp"
#include "dravik/bootstrap/solver/damped_newton.hpp"
#include "dravik/math/lu_solve.hpp"
#include "dravik/termstructures/discount_term_structure.hpp"

namespace dravik {
namespace {

constexpr double starting_factor = 0.99;

// Rounding can keep a large instrument's residual above Newton's tolerance, so the test of a solution allows for the
// instrument's size. It must not allow for the quote: a huge quote leaves a residual that only looks small beside it.
constexpr double repricing_tolerance = 1e-9;

// A mistyped tenor must not hang the workbook. Thirty swaps out to fifty years, averaged day by day, need about a
// tenth of this in all their iterations.
constexpr std::size_t max_factor_reads = 10'000'000;

Matrix dense(const SparseMatrix& sparse) {
    Matrix matrix(sparse.rows(), sparse.columns());
    for (std::size_t i = 0; i < sparse.rows(); ++i)
        for (const auto [column, value] : sparse.row(i))
            matrix(i, column) = value;
    return matrix;
}

template <class T>
Result<T> pricing(const CalibrationEntry& entry, Result<T> result) {
    return during(std::move(result), "pricing calibration instrument '{}'", entry.label);
}

// Times are compared rather than dates, because a day counter can give two dates the same time:
// under a 30/360 count the 30th and the 31st of a month can be equally far from the reference
// date.
Result<> check_pillar_times(const CurveConfiguration& configuration, std::span<const CalibrationEntry> entries,
                            Date reference_date) {
    const auto time_of = [&](const CalibrationEntry& entry) {
        return year_fraction(configuration.day_counter, reference_date, entry.pillar_date);
    };
    // Only the first time is held against the reference date, since the search below makes each
    // later one larger still.
    if (const CalibrationEntry& first = entries.front(); time_of(first) <= 0.0)
        return fail::invalid_value("Curve {} needs pillar times after its reference date, but quote '{}' falls on {}",
                                   configuration.market_index, first.label, first.pillar_date);
    const auto clash = std::ranges::adjacent_find(entries, std::greater_equal{}, time_of);
    if (clash == entries.end()) return {};
    return fail::invalid_value("Curve {} needs strictly increasing pillar times, but quotes '{}' and '{}' share one",
                               configuration.market_index, clash[0].label, clash[1].label);
}

/// Gives every distinct label one column. A quote that arrives through several parents is still one quote, and
/// otherwise the columns could double with each level of dependencies.
class QuoteColumns {
public:
    std::size_t column_of(const std::string& label) {
        // The size before the insertion is the next free column, and a known label keeps the one
        // it has. The key views the caller's string, which must outlive this object: a view into
        // labels_ could dangle when that vector grows.
        const auto [found, is_new] = column_by_label_.try_emplace(label, labels_.size());
        if (is_new) labels_.push_back(label);
        return found->second;
    }

    const std::vector<std::string>& labels() const { return labels_; }

private:
    std::vector<std::string> labels_;
    /// The keys refer to the labels that were handed in.
    std::unordered_map<std::string_view, std::size_t> column_by_label_;
};

/// The residuals of a curve's instruments, as functions of its discount factors at their pillars.
class CalibrationSystem final : public EquationSystem {
public:
    static Result<CalibrationSystem> compile(const MarketIndex& index, const MakeDiscountTermStructure& trial,
                                             std::span<const CalibrationEntry> entries,
                                             const BootstrapEnvironment& environment, const ParentCurves& parents) {
        DRAVIK_TRY(SharedCurve curve, trial.build());
        CalibrationSystem system(trial, FactorTable(index, std::move(curve), parents), entries, environment);
        system.residuals_.reserve(entries.size());
        for (const CalibrationEntry& entry : entries) {
            DRAVIK_TRY(Residual residual, pricing(entry, compile_residual(entry, system.factors_, environment)));
            system.residuals_.push_back(std::move(residual));
        }
        return system;
    }

    Result<std::vector<double>> residuals_at(std::span<const double> point) override {
        // The first node is the reference date, whose factor stays 1, so the unknowns start at the
        // second.
        std::ranges::copy(point, trial_.discount_factors.begin() + 1);
        DRAVIK_TRY(SharedCurve curve, trial_.build());
        DRAVIK_CHECK(factors_.replace_trial(std::move(curve)));

        std::vector<double> values(entries_.size());
        by_slot_.clear();
        for (std::size_t i = 0; i < values.size(); ++i) {
            DRAVIK_TRY(values[i], pricing(entries_[i], residuals_[i].evaluate(factors_, environment_, by_slot_)));
            // Where the next residual's derivatives begin: if the first two residuals add 3 and 5
            // of them, the starts are 0, 3 and 8, and row_of(1) is the 5 from position 3.
            row_starts_[i + 1] = by_slot_.size();
            // Tested after each instrument, so that a single evaluation with too many flows stops
            // partway. The count includes the earlier evaluations, and exactly 10,000,000 still
            // passes.
            if (earlier_factor_reads_ + by_slot_.size() > max_factor_reads)
                return fail::solver("Calibration instruments have too many flows to be solved");
        }
        earlier_factor_reads_ += by_slot_.size();
        return values;
    }

    Matrix jacobian() const override { return derivatives_by_pillars_of(FactorTable::trial); }

    Result<> check_solved(std::span<const double> values) const {
        // Finiteness has a pass of its own because a NaN compares false with the tolerance and
        // would count as repriced.
        for (std::size_t i = 0; i < values.size(); ++i)
            if (!std::isfinite(values[i]))
                return fail::solver("Residual of calibration instrument '{}' is not finite", entries_[i].label);
        for (std::size_t i = 0; i < values.size(); ++i) {
            // A notional of 1,000,000 allows a residual of 0.001, while one below 1 is treated as
            // 1 and allows 1e-9.
            const double size = std::max(1.0, residuals_[i].notional);
            if (std::abs(values[i]) > repricing_tolerance * size)
                return fail::solver("Calibration instrument '{}' does not reprice after {} iterations",
                                    entries_[i].label, max_newton_iterations);
        }
        return {};
    }

    /// The residuals stay zero as the quotes move, so by the implicit function theorem the factors move by
    /// -J^-1 (d residuals / d quotes). For a large curve both matrices are kept, sparse, and solved only for what a
    /// valuation asks.
    Result<CurvePillars> quote_derivatives() const {
        // Columns are assigned before any row is filled: the curve's own labels in the order of
        // the entries, then the parents'. The row width is fixed from them, so column_of in the
        // loop must find labels already there.
        QuoteColumns columns;
        for (const CalibrationEntry& entry : entries_)
            columns.column_of(entry.label);
        const std::vector<FactorTable::CurveId> parents = parents_read();
        for (const FactorTable::CurveId parent : parents)
            for (const std::string& label : factors_.curve(parent).pillar_labels())
                columns.column_of(label);

        SparseMatrix by_node(entries_.size());
        SparseMatrix right_sides(columns.labels().size());
        std::vector<double> row(by_node.columns());
        std::vector<double> right_side(right_sides.columns());
        std::vector<double> by_parent_pillar;
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            const std::span<const Weight> derivatives = row_of(i);
            factors_.to_pillar_derivatives(FactorTable::trial, derivatives, row);
            by_node.add_dense_row(row);

            // Contributions are subtracted into the row, so it must start from zero for each
            // instrument. A label met both as an own quote and through a parent adds up in one
            // column: derivatives of 0.2 and 0.3 leave -0.5.
            std::ranges::fill(right_side, 0.0);
            right_side[columns.column_of(entries_[i].label)] -= residuals_[i].quote_sensitivity(factors_);
            for (const FactorTable::CurveId parent : parents) {
                const YieldTermStructure& curve = factors_.curve(parent);
                by_parent_pillar.assign(curve.pillar_count(), 0.0);
                factors_.to_pillar_derivatives(parent, derivatives, by_parent_pillar);
                for (std::size_t pillar = 0; pillar < by_parent_pillar.size(); ++pillar)
                    right_side[columns.column_of(curve.pillar_labels()[pillar])] -= by_parent_pillar[pillar];
            }
            right_sides.add_dense_row(right_side);
        }
        // 500 instruments by 500 labels make exactly 250,000 and are still solved here; 501 by 500
        // are not. This branch builds its own dense Jacobian, and by_node serves only the other
        // one.
        if (entries_.size() * columns.labels().size() <= max_solved_sensitivities) {
            DRAVIK_TRY(const Matrix by_quote, lu_solve(jacobian(), dense(right_sides)));
            return CurvePillars{columns.labels(),
                                std::make_shared<const NodeSensitivities>(SparseMatrix::from_dense(by_quote))};
        }
        DRAVIK_TRY(NodeSensitivities sensitivities, NodeSensitivities::implied(by_node, std::move(right_sides)));
        return CurvePillars{columns.labels(), std::make_shared<const NodeSensitivities>(std::move(sensitivities))};
    }

private:
    CalibrationSystem(const MakeDiscountTermStructure& trial, FactorTable factors,
                      std::span<const CalibrationEntry> entries, const BootstrapEnvironment& environment)
        : trial_(trial),
          factors_(std::move(factors)),
          entries_(entries),
          environment_(environment),
          row_starts_(entries.size() + 1) {}

    // The ids after the trial's are the parents'. One for which is_read is false adds no labels,
    // so the solved curve carries no derivatives on its account.
    std::vector<FactorTable::CurveId> parents_read() const {
        std::vector<FactorTable::CurveId> parents;
        for (FactorTable::CurveId id = FactorTable::trial + 1; id < factors_.curve_count(); ++id)
            if (factors_.is_read(id)) parents.push_back(id);
        return parents;
    }

    /// The derivatives of one residual by slot, at the last point.
    std::span<const Weight> row_of(std::size_t i) const {
        // The view lasts only until the next residuals_at, which clears and refills the list.
        return std::span(by_slot_).subspan(row_starts_[i], row_starts_[i + 1] - row_starts_[i]);
    }

    Matrix derivatives_by_pillars_of(FactorTable::CurveId curve) const {
        Matrix derivatives(entries_.size(), factors_.curve(curve).pillar_count());
        for (std::size_t i = 0; i < entries_.size(); ++i)
            factors_.to_pillar_derivatives(curve, row_of(i), derivatives.row(i));
        return derivatives;
    }

    // A copy of the caller's maker, overwritten at each evaluation, so solve_curve has to put the
    // solution into its own.
    MakeDiscountTermStructure trial_;
    FactorTable factors_;
    // Both the entries and the environment belong to the caller and must outlive the system.
    std::span<const CalibrationEntry> entries_;
    const BootstrapEnvironment& environment_;
    std::vector<Residual> residuals_;
    /// The derivatives of all the residuals at the last point, one after another.
    std::vector<Weight> by_slot_;
    std::vector<std::size_t> row_starts_;
    std::size_t earlier_factor_reads_ = 0;
};

}  // namespace

Result<SharedCurve> solve_curve(const CurveConfiguration& configuration, std::span<const CalibrationEntry> entries,
                                const BootstrapEnvironment& environment, const ParentCurves& parents) {
    ensure(!entries.empty(), "a bootstrapped curve has calibration instruments");
    DRAVIK_CHECK(check_pillar_times(configuration, entries, environment.reference_date()));
    // Node 0 is the known one. Three entries give four dates and the factors 1, 0.99, 0.99, 0.99,
    // so there are as many unknowns as equations.
    MakeDiscountTermStructure maker{.dates = {environment.reference_date()},
                                    .discount_factors = {1.0},
                                    .day_counter = configuration.day_counter,
                                    .interpolator = configuration.interpolator,
                                    .enable_extrapolation = configuration.enable_extrapolation};
    for (const CalibrationEntry& entry : entries) {
        maker.dates.push_back(entry.pillar_date);
        maker.discount_factors.push_back(starting_factor);
    }

    DRAVIK_TRY(CalibrationSystem system,
               CalibrationSystem::compile(configuration.market_index, maker, entries, environment, parents));
    DRAVIK_TRY(const NewtonPoint solution, damped_newton(system, std::vector(entries.size(), starting_factor)));
    DRAVIK_CHECK(system.check_solved(solution.residuals));
    std::ranges::copy(solution.unknowns, maker.discount_factors.begin() + 1);
    // This has to follow the solve, whose last evaluation left the derivatives it reads. The build
    // comes last as it needs both the factors and the pillars.
    DRAVIK_TRY(maker.pillars, system.quote_derivatives());
    return maker.build();
}

}  // namespace dravik
