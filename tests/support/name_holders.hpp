#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "dravik/core/format.hpp"

namespace dravik {

/// Adds the cells that hold the names of a workbook's kept objects, from its browser snapshot, by the prefix, kind and
/// name. A context's inputs and what the engine delivers are named by numbers of their own, and are left out.
inline void add_name_holders(const nlohmann::json& snapshot, std::string_view prefix,
                             std::map<std::string, std::vector<std::string>>& holders) {
    for (const auto& object : snapshot.value("objects", nlohmann::json::array())) {
        const std::string name = object.at("name");
        if (name.starts_with("input.") || name.starts_with("result.")) continue;
        auto& cells = holders[formatted("{}{}:{}", prefix, object.at("kind").get<std::string>(), name)];
        for (const auto& location : object.at("locations"))
            cells.push_back(formatted("{}!R{}C{}", location.at("sheet").get<std::string>(),
                                      location.at("row").get<int>(), location.at("column").get<int>()));
    }
}

}  // namespace dravik
