/*
 * Answers what message belongs to a cell. A blocked spill is explained from the cell itself; other
 * formula cells are looked up in messages taken from the add-in's snapshot, which are fetched
 * again when the workbook's name or the add-in's revision has changed.
 */
#include "host/script/diagnostics.hpp"

#include <nlohmann/json.hpp>

namespace dravik::host {

std::string Diagnostics::of(Sheet& sheet, Position position) {
    const Cell* cell = sheet.find(position);
    if (!cell || !cell->formula) return "";
    if (cell->is_blocked) return formatted("the array cannot spill into {}", *cell->spill);
    read(*sheet.workbook);
    const auto message = messages_.find({sheet.id, position});
    return message == messages_.end() ? "" : message->second;
}

void Diagnostics::read(const Workbook& workbook) {
    const companion::Exports& exports = excel_.exports();
    if (!exports.vj_browser_snapshot) return;
    // Without a revision to compare, each lookup fetches the snapshot anew.
    if (exports.vj_browser_revision) {
        const std::pair now(workbook.name, exports.vj_browser_revision());
        if (std::exchange(read_at_, now) == now) return;
    }
    const auto snapshot =
        nlohmann::json::parse(exports.take(companion::send(exports.vj_browser_snapshot, workbook.name)));
    messages_.clear();
    for (const auto& entry : snapshot.value("diagnostics", nlohmann::json::array())) {
        // Rows and columns arrive counted from 1, so row 3 is stored as 2.
        const Position position{entry.at("row").get<std::int32_t>() - 1, entry.at("column").get<std::int32_t>() - 1};
        messages_[{entry.at("sheet_id"), position}] = entry.at("message");
    }
}

}  // namespace dravik::host
