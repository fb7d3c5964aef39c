/*
 * Merges cashflow rows that differ just in amount, notional and a rate or spread that can be
 * averaged, and gives back one sorted table. A row finds its bucket by hash and then by full key;
 * the bucket sums amount and notional and keeps its first row as the pattern. Buckets last from
 * call to call, so several tables can be added before the final step turns them into rows. That
 * step works out the averaged rate or spread again from the sums.
 */
#include "dravik/pricers/aggregation/cashflow_aggregator.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <tuple>
#include <utility>

namespace dravik {
namespace {

using Bits = std::optional<std::uint64_t>;

Bits bits_of(std::optional<double> number) {
    // Equality of bits agrees with the hash: a NaN matches the same NaN, while 0.0 and -0.0
    // differ.
    return number ? Bits(std::bit_cast<std::uint64_t>(*number)) : std::nullopt;
}

/// Whether the amount is linear in the coupon rate, so that one rate can stand for several.
bool averages_rate(const CashflowRow& row) {
    return row.type == CashflowType::FixedRateCoupon && row.details && row.details->coupon_rate;
}

bool averages_spread(const CashflowRow& row) {
    if (row.type != CashflowType::FloatingRateCoupon || !row.details) return false;
    const auto& conventions = row.details->overnight_conventions;
    // A spread that compounds daily does not enter the amount linearly, so it stays in the key.
    return !conventions || !conventions->compound_spread_daily;
}

/// Nothing shows that two coupons without details are alike.
bool can_merge(const CashflowRow& row) {
    using enum CashflowType;
    return row.details || (row.type != FixedRateCoupon && row.type != FloatingRateCoupon &&
                           row.type != OptionEmbeddedCoupon && row.type != OptionEmbeddedCashflow);
}

bool is_paid_away(const CashflowRow& row) {
    // Keeps the two directions in separate buckets, so that paying 100 and receiving 100 do not
    // net to 0. The sign bit counts -0.0 as paid away.
    return std::signbit(row.details ? row.details->signed_notional : row.amount);
}

Bits distinguishing_spread(const CashflowRow& row) {
    return row.details && !averages_spread(row) ? bits_of(row.details->spread) : std::nullopt;
}

auto key_of_columns(const CashflowRow& row) {
    return std::tuple(row.payment_date, row.currency, row.type, row.leg, bits_of(row.accrual), is_paid_away(row),
                      bits_of(row.fixing), bits_of(row.floor), bits_of(row.cap), row.details.has_value());
}

auto key_of_details(const CashflowRow& row) {
    const CashflowDetails& details = *row.details;
    // A rate or spread that will be averaged is left out; otherwise coupons at 2% and 4% could not
    // merge.
    return std::tuple_cat(
        std::tuple(averages_rate(row) ? std::nullopt : bits_of(details.coupon_rate), distinguishing_spread(row)),
        std::tie(details.accrual_start, details.accrual_end, details.day_counter, details.rate_convention,
                 details.fixing_index, details.coupon_index, details.overnight_conventions, details.payoff));
}

bool share_a_bucket(const CashflowRow& a, const CashflowRow& b) {
    // The columns tell whether details exist, so once they match, details in `a` mean details in
    // `b`.
    return key_of_columns(a) == key_of_columns(b) && (!a.details || key_of_details(a) == key_of_details(b));
}

/// Of the parts of the key that tell most rows apart.
std::size_t hash_of(const CashflowRow& row) {
    // Take just parts that the key compares, or rows with equal keys could get different hashes
    // and stay apart. A collision does no harm, as the full key is compared afterwards.
    const std::uint64_t parts[]{static_cast<std::uint64_t>(row.payment_date.serial()),
                                static_cast<std::uint64_t>(row.currency),
                                static_cast<std::uint64_t>(row.type),
                                row.leg,
                                *bits_of(row.accrual),
                                bits_of(row.fixing).value_or(0),
                                distinguishing_spread(row).value_or(0)};
    constexpr std::uint64_t golden_ratio = 0x9E37'79B9'7F4A'7C15;
    std::uint64_t hash = 0;
    for (const std::uint64_t part : parts)
        hash = std::rotl((hash ^ part) * golden_ratio, 29);
    return hash;
}

/// Gives a merged coupon the rate or the spread that earns its amount on its notional.
Result<> restate_coupon(CashflowRow& row) {
    CashflowDetails& details = *row.details;
    const double length = year_fraction(details.day_counter, details.accrual_start, details.accrual_end);
    // Every rate earns nothing in no time, so the first row's will do.
    if (length == 0.0 && row.amount == 0.0) return {};

    const double exposure = details.signed_notional * length;
    // Coupons of 100 at 2% and 300 at 4% over half a year earn 1 + 6 = 7, and 7 / (400 x 0.5)
    // gives 3.5%.
    const double rate = row.amount / exposure;
    if (length <= 0.0 || !std::isfinite(exposure) || !std::isfinite(rate))
        return fail::invalid_value("Invalid equivalent coupon accrual or interest");
    if (averages_rate(row)) {
        details.coupon_rate = rate;
        return {};
    }
    if (!row.fixing) return fail::value_not_set("Floating coupon fixing");
    // The fixing is part of the key, so the first row's holds for the whole bucket: a rate of 3.5%
    // on a fixing of 3% leaves 0.5%.
    details.spread = rate - *row.fixing;
    if (!std::isfinite(*details.spread)) return fail::invalid_value("Nonfinite equivalent coupon spread");
    return {};
}

Result<CashflowRow> merged_row(CashflowRow row, double amount, double notional) {
    row.amount = amount;
    // Without notional there is nothing to divide by. Dropping the details also makes both tests
    // below false, so the row keeps its amount and no rate is sought.
    if (notional == 0.0) row.details.reset();
    if (row.details) row.details->signed_notional = notional;
    if (averages_rate(row) || averages_spread(row)) DRAVIK_CHECK(restate_coupon(row));
    return row;
}

}  // namespace

Result<> CashflowAggregator::aggregate_cashflows(const CashflowTable& table) {
    for (const CashflowRow& row : table) {
        CashflowBucket& bucket = bucket_for(row);
        // A failure stops midway, with the earlier rows already added.
        DRAVIK_CHECK(bucket.amount.add(row.amount));
        if (row.details) DRAVIK_CHECK(bucket.notional.add(row.details->signed_notional));
    }
    return {};
}

CashflowAggregator::CashflowBucket& CashflowAggregator::bucket_for(const CashflowRow& row) {
    if (can_merge(row)) {
        const std::size_t hash = hash_of(row);
        for (auto [candidate, end] = open_buckets_.equal_range(hash); candidate != end; ++candidate)
            if (CashflowBucket& bucket = buckets_[candidate->second]; share_a_bucket(bucket.first_row, row))
                return bucket;
        // Stores the position that the new bucket is about to take, so it has to precede
        // `emplace_back`. Rows that cannot merge are not entered here, and so stay alone.
        open_buckets_.emplace(hash, buckets_.size());
    }
    return buckets_.emplace_back(CashflowBucket{.first_row = row});
}

Result<CashflowTable> CashflowAggregator::into_table() && {
    std::vector<CashflowBucket*> ordered;
    ordered.reserve(buckets_.size());
    for (CashflowBucket& bucket : buckets_)
        ordered.push_back(&bucket);
    // Buckets that tie keep the order in which they were first seen. Currencies sort by their
    // text.
    std::ranges::stable_sort(ordered, {}, [](const CashflowBucket* bucket) {
        const CashflowRow& row = bucket->first_row;
        return std::tuple(row.payment_date, to_string(row.currency), row.type, row.leg);
    });

    CashflowTable table;
    table.reserve(ordered.size());
    for (CashflowBucket* bucket : ordered) {
        // Moves the first rows out of the buckets, which is why the method takes an expiring
        // aggregator.
        DRAVIK_TRY(table.emplace_back(),
                   merged_row(std::move(bucket->first_row), bucket->amount.total(), bucket->notional.total()));
    }
    return table;
}

}  // namespace dravik
