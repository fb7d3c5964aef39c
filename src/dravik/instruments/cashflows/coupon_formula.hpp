#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "dravik/ad/real.hpp"
#include "dravik/core/enum_names.hpp"
#include "dravik/core/result.hpp"

namespace dravik {

enum class FormulaOperator : std::uint8_t { Max, Min, Times, Plus, Minus };

constexpr auto names_of(FormulaOperator) {
    return names("Max", "Min", "Times", "Plus", "Minus");
}

/// A coupon's rate, before its spread, as an expression in the observed index rate. Copies share the tree.
class CouponFormula {
public:
    static CouponFormula index() { return CouponFormula(nullptr); }
    static CouponFormula constant(double value);
    static CouponFormula apply(FormulaOperator operation, CouponFormula left, CouponFormula right);

    /// Max(Min(Index, cap), floor), without the bounds that are absent.
    static CouponFormula bounded_index(std::optional<double> floor, std::optional<double> cap);

    /// Fails for a constant that is not finite, and for a `bounded_index` whose floor lies above its cap.
    Result<> validate() const;

    /// Between doubles `Max` and `Min` pass over a NaN. Between `Real`s a tie has no derivative.
    template <Number N>
    N evaluate(const N& index_rate) const;

    /// By structure, and constants by their bits.
    friend bool operator==(const CouponFormula& a, const CouponFormula& b);

    /// "Max(Index, Const(0.01))"
    friend std::string diagnostic_text(const CouponFormula& formula);

private:
    struct Operation;
    struct Node;

    explicit CouponFormula(std::shared_ptr<const Node> node) : node_(std::move(node)) {}

    const double* as_constant() const;
    const Operation* as_operation() const;
    bool has_floor_above_cap() const;

    /// Null for the index itself.
    std::shared_ptr<const Node> node_;
};

}  // namespace dravik
