/*
 * Lets a workbook query the add-in's own function table: the names, a table with one row per
 * function, or the help of one function. The two listings walk catalogue() in its order, while the
 * help looks its name up in inventory(). What they show comes from the WorksheetFunction
 * constants, so editing a declaration changes the help as well. The bodies read the layout flags
 * first, so a bad flag is reported before an unknown name.
 */
#include <vector>

#include "addin/functions/catalogue.hpp"
#include "addin/functions/declaration.hpp"
#include "addin/xl/result_table.hpp"
#include "dravik/core/text.hpp"

namespace dravik::addin {
namespace {

Answer function_names_column(const Call& call) {
    DRAVIK_TRY(const TableLayoutFlags layout, read_table_layout(call));
    std::vector<EngineValue> names;
    for (const WorksheetFunction* function : catalogue())
        names.emplace_back(function->name);
    // Only transpose is used, since this column has no header row to drop.
    return spill_column(std::move(names), layout.transpose);
}

Answer function_details_table(const Call& call) {
    DRAVIK_TRY(const TableLayoutFlags layout, read_table_layout(call));
    // These are the column headers; the values of each row added below must keep the same order.
    ResultTable table{"Function", "Arguments", "Category", "Aliases", "Description"};
    // No function has an alias, but workbooks address the columns by position.
    for (const WorksheetFunction* function : catalogue())
        table.add_row({function->name, function->parameters.joined_names(", "), to_string(function->category), "",
                       function->description});
    return std::move(table).spill(layout);
}

WorksheetResult<const WorksheetFunction*> function_named(std::string_view name) {
    for (const InventoryEntry& entry : inventory())
        if (equal_ignoring_case(entry.function->name, name)) return entry.function;
    return refuse("unknown worksheet function '{}'; use VJ.FUNCTIONS() to list names", name);
}

Answer function_help_table(const Call& call) {
    DRAVIK_TRY(const TableLayoutFlags layout, read_table_layout(call));
    // Blanks around the name are trimmed here because the comparison forgives nothing but case.
    DRAVIK_TRY(const WorksheetFunction* function, function_named(trim(call.text("function_name"))));
    // The function's own name sits in the header row, so labels and values form two columns from
    // the first row on.
    ResultTable table{"Function", function->name};
    table.add_row({"Category", to_string(function->category)});
    table.add_row({"Description", function->description});
    // headers=FALSE drops just this label row, and the parameter rows still follow. For a function
    // without parameters, such as VJ.VERSION, the loop below adds nothing.
    if (layout.headers) table.add_row({"Parameter", "Guidance"});
    for (const Parameter& parameter : function->parameters)
        table.add_row({parameter.name, parameter.help});
    // The headers flag is not passed on: it was applied above, and the table's own header row
    // carries the function name, which must stay.
    return std::move(table).spill({.transpose = layout.transpose});
}

constexpr std::string_view layout_errors =
    "#VALUE! for invalid layout flags; use TRUE/FALSE or leave the argument blank.";

}  // namespace

extern constexpr WorksheetFunction vj_functions{
    .name = "VJ.FUNCTIONS",
    .internal_name = "vj_functions",
    .route = Route::Definition,
    .category = Category::System,
    .body = function_names_column,
    .description = "Spills the names of all worksheet functions registered by this XLL",
    .parameters = {takes::transpose},
    .result = "One-column spill of sorted, distinct registered worksheet names, including aliases; no header row.",
    .errors = layout_errors,
};

extern constexpr WorksheetFunction vj_functions_details{
    .name = "VJ.FUNCTIONS.DETAILS",
    .internal_name = "vj_functions_details",
    .route = Route::Definition,
    .category = Category::System,
    .body = function_details_table,
    .description = "Spills the function catalog with arguments, category, aliases, and description",
    .parameters = {takes::transpose, takes::headers},
    .result =
        "Five-column spill with headers Function, Arguments, Category, Aliases, Description; one row per primary "
        "registered function, sorted by name. headers=FALSE removes headers; transpose=TRUE exchanges rows and "
        "columns.",
    .errors = layout_errors,
};

extern constexpr WorksheetFunction vj_help{
    .name = "VJ.HELP",
    .internal_name = "vj_help",
    .route = Route::Definition,
    .category = Category::System,
    .body = function_help_table,
    .description = "Spills a worksheet function's description and parameter guidance",
    .parameters = {takes::text("function_name",
                               "Registered worksheet name, for example VJ.CURVE.GET or VJ.INSTRUMENT.SWAP"),
                   takes::transpose, takes::headers},
    .result =
        "Two-column help spill of labels and values: Function, Category, Description, optional Aliases, then "
        "Parameter/Guidance and argument rows. Names and aliases are matched case-insensitively. headers=FALSE "
        "omits Parameter/Guidance while retaining the function metadata; transpose=TRUE exchanges rows and "
        "columns.",
    .errors = "#VALUE! if the requested name or alias is not registered.",
};

}  // namespace dravik::addin
