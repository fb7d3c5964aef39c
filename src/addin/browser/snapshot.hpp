#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "addin/engine/browser_records.hpp"
#include "addin/engine/engine.hpp"
#include "addin/workbooks/workbooks.hpp"
#include "addin/xl/cell_id.hpp"
#include "dravik/core/json/writer.hpp"

namespace dravik::addin {

/// The message of one cell. Rows and columns count from 1.
struct BrowserDiagnostic {
    SheetId sheet_id;
    std::string sheet;
    std::int64_t row;
    std::int64_t column;
    std::string message;
};

/// What the add-in holds for one workbook.
struct BrowserSnapshot {
    /// As it was asked for.
    std::string workbook;
    /// The registry's, by family, name and handle; then those that engine jobs built.
    std::vector<BrowserObjectEntry> objects;
    std::string error;
    /// By sheet, row and column.
    std::vector<BrowserDiagnostic> diagnostics;
};

void write_json(json::Writer& writer, const BrowserSnapshot& snapshot);

/// The name's case is ignored. A workbook that has never called holds nothing, which is no error.
BrowserSnapshot snapshot_workbook(Workbooks& workbooks, Engine& engine, std::string name);

}  // namespace dravik::addin
