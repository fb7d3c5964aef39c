#pragma once

#include "addin/contexts/evaluation/trade_evaluation.hpp"
#include "addin/xl/call.hpp"

namespace dravik::addin {

/// Of a function with the parameters "pricer" and "policy".
inline PricerChoice read_pricer_choice(const Call& call) {
    return {.pricer = call.optional_text("pricer").value_or(""), .policy = call.optional_text("policy").value_or("")};
}

}  // namespace dravik::addin
