#pragma once

#include <string_view>

#include "addin/registry/stored_object.hpp"
#include "dravik/instruments/instrument_contract.hpp"
#include "dravik/instruments/position.hpp"

// An instrument is stored as an `InstrumentContract` and a trade as an `AnyPosition`: read them with
// `registry.get<InstrumentContract>(handle)`, or with `record->object.get_if<AnyPosition>()` where either will do.
namespace dravik::addin {

template <>
struct ObjectKind<InstrumentContract> {
    static constexpr std::string_view name = "Instrument";
    static std::string_view of(const InstrumentContract& contract) { return contract.kind(); }
};

template <>
struct ObjectKind<AnyPosition> {
    static constexpr std::string_view name = "Trade";
    static std::string_view of(const AnyPosition& position) { return position_kind(position); }
};

}  // namespace dravik::addin
