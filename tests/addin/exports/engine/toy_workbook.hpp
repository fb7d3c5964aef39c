#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "host/excel.hpp"

namespace dravik::addin {

/// The stand-in and its companion on the linked add-in, whose engine runs the functions of toy_market.hpp.
class ToyWorkbook {
public:
    explicit ToyWorkbook(std::size_t workers);

    /// Runs the statements of a workbook file, and answers what went wrong.
    [[nodiscard]] std::string run(std::string_view statements);

    /// Frees the reply of an export.
    nlohmann::json parse(char* reply) const;

    nlohmann::json pulse() const;
    nlohmann::json metrics() const;

    /// Whether the engine has asked for a pulse since this was last asked.
    bool take_signal() const;

    host::Excel excel;
};

}  // namespace dravik::addin
