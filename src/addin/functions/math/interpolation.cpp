/*
 * Interpolates worksheet ranges, either along a line of x and y values or over scattered nodes in
 * two or three dimensions. Line functions meet in interpolate_by, which checks the ranges before
 * it calls the numerical routine; grid functions meet in interpolate_on_grid, which first zips the
 * separate ranges into nodes. Either way the number passes through finite, so an overflow or a
 * missing result reaches the cell as an error and not as a number. The declarations share their
 * parameters and help texts, and their parameter names are the keys that the bodies look up.
 */
#include "dravik/math/interpolation.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "addin/functions/declaration.hpp"
#include "addin/xl/readers.hpp"
#include "addin/xl/text_inputs.hpp"
#include "dravik/core/text.hpp"
#include "dravik/math/multilinear.hpp"

namespace dravik::addin {
namespace {

// Joins two kinds of failure: an empty optional, meaning that there is no value, and a NaN or
// infinity. A plain double converts to an optional, which is why interpolate_by can use this too.
Answer finite(std::optional<double> value) {
    if (!value || !std::isfinite(*value)) return refuse_with(xlerrValue);
    return *value;
}

// The method is an argument here, so the fixed and the chosen variants get the same checks.
Answer interpolate_by(Interpolator method, const Call& call) {
    const double point = call.number("point");
    // A blank or omitted flag means that extrapolation is off.
    DRAVIK_TRY(const bool extrapolate, read_flag_or(call["enable_extrapolation"], false));
    DRAVIK_TRY(const auto xs, read_finite_number_list(call["x_values"]));
    DRAVIK_TRY(const auto ys, read_finite_number_list(call["y_values"]));
    // adjacent_find looks for the first neighbours where the left is greater than or equal to the
    // right; finding none means strictly increasing. For 1, 2, 2 it stops at the pair 2, 2 and the
    // range is refused. A single x has no neighbours and passes this test.
    const bool increasing = std::ranges::adjacent_find(xs, std::greater_equal()) == xs.end();
    // Log-linear interpolation takes logarithms of the y values, so the smallest must be above
    // zero; a y of 0 is refused as well. For other methods the test ends at its left side and
    // negative values are fine.
    const bool has_logarithms = method != Interpolator::LogLinear || std::ranges::min(ys) > 0;
    if (!std::isfinite(point) || !increasing || !has_logarithms) return refuse_with(xlerrValue);
    // Finite inputs can still overflow, for instance when extrapolating far beyond the last x, so
    // the result is checked once more.
    DRAVIK_TRY(const double value, interpolate(method, point, xs, ys, extrapolate));
    return finite(value);
}

// With the method as a template argument, each instantiation has the plain signature of a
// worksheet body and can itself be given to without_messages.
template <Interpolator method>
Answer interpolate_by_fixed_method(const Call& call) {
    return interpolate_by(method, call);
}

Answer interpolate_by_chosen_method(const Call& call) {
    // The blank test has to come first: the line below dereferences the optional text, and is
    // reached only when the argument is not blank.
    if (call["method"].value.is_blank()) return interpolate_by(Interpolator::Linear, call);
    DRAVIK_TRY(const Interpolator method, parse_interpolator_input(*call.optional_text("method")));
    return interpolate_by(method, call);
}

enum class ExtrapolationPolicy { Reject, Flat };

// An omitted argument is treated as empty text, and trimming makes a cell of spaces empty too, so
// all three mean Reject. Case and outer spaces do not matter: " FLAT " gives Flat. Other words are
// refused rather than taken as the default.
WorksheetResult<ExtrapolationPolicy> parse_extrapolation_policy(std::optional<std::string_view> text) {
    const std::string_view policy = trim(text.value_or(""));
    if (equal_ignoring_case(policy, "flat")) return ExtrapolationPolicy::Flat;
    if (equal_ignoring_case(policy, "reject") || policy.empty()) return ExtrapolationPolicy::Reject;
    return refuse_with(xlerrValue);
}

/// Each list gives one member of every node.
WorksheetResult<std::vector<GridNode>> read_grid_nodes(const Call& call) {
    // Pairs each parameter name with the node member it fills, so one loop can serve all lists.
    // With x_coordinates 1, 1, 2 and values 5, 6, 7, the third node gets x = 2 and value = 7.
    constexpr std::pair<std::string_view, double GridNode::*> lists[]{{"x_coordinates", &GridNode::x},
                                                                      {"y_coordinates", &GridNode::y},
                                                                      {"z_coordinates", &GridNode::z},
                                                                      {"values", &GridNode::value}};
    // Counted, not built: a whole column of values has a million cells, and is refused at its first blank.
    const std::size_t count = call["values"].value.cells().size();
    std::vector<GridNode> nodes;
    for (const auto& [name, member] : lists) {
        // The two-dimensional function has no z_coordinates. Skipping the list leaves z as resize
        // created it, which is the same for every node.
        if (!call.has(name)) continue;
        DRAVIK_TRY(const auto numbers, read_finite_number_list(call[name]));
        // Every list must have as many numbers as the values range has cells, since nodes are
        // matched by position. The test stands before the resize, so no nodes are allocated until
        // one list has been read in full and found to fit.
        if (numbers.size() != count) return refuse_with(xlerrValue);
        // Only the first list makes the vector grow. For later ones the size is already right, and
        // the members filled before are kept.
        nodes.resize(count);
        for (std::size_t i = 0; i < count; ++i)
            nodes[i].*member = numbers[i];
    }
    return nodes;
}

// Serves both the bilinear and the trilinear function.
Answer interpolate_on_grid(const Call& call) {
    DRAVIK_TRY(const auto nodes, read_grid_nodes(call));
    DRAVIK_TRY(const auto policy, parse_extrapolation_policy(call.optional_text("extrapolation")));
    const bool flat = policy == ExtrapolationPolicy::Flat;
    const double x = call.number("point_x");
    const double y = call.number("point_y");
    // The presence of point_z alone decides the dimension. Both routines give an optional, and an
    // empty one becomes an error through finite.
    return finite(call.has("point_z") ? interpolate_trilinear(x, y, call.number("point_z"), nodes, flat)
                                      : interpolate_bilinear(x, y, nodes, flat));
}

// consteval forces the parameter to be built during compilation, as the constexpr declarations
// below require.
consteval Parameter query_coordinate(std::string_view name) {
    return takes::number(name, "Finite numeric query coordinate on the corresponding axis");
}

consteval Parameter node_coordinates(std::string_view name) {
    return takes::anything(name,
                           "Required finite numeric coordinate range aligned point-by-point with values in row-major "
                           "order; all ranges must have the same nonzero cell count; input order may be arbitrary; "
                           "duplicate full coordinate tuples are rejected");
}

// Used by every line function. The strict order promised here is what interpolate_by tests.
constexpr Parameter x_values = takes::anything(
    "x_values",
    "Required numeric range of at least two strictly increasing finite x coordinates; duplicate coordinates, blanks, "
    "text, and booleans are rejected; ranges are read in row-major order");

constexpr Parameter y_values = takes::anything(
    "y_values",
    "Required finite numeric values aligned with x_values, with the same cell count; log-linear interpolation requires "
    "strictly positive values; blanks, text, and booleans are rejected");

// Used by every line function; its default matches the false passed to read_flag_or.
constexpr Parameter enable_extrapolation =
    takes::anything("enable_extrapolation",
                    "Optional TRUE/FALSE or finite numeric flag (nonzero is TRUE); omitted or blank defaults to FALSE; "
                    "TRUE extends the "
                    "native end interval (linear, log-linear, or cubic polynomial)");

constexpr Parameter node_values = takes::anything(
    "values",
    "Required finite numeric point values aligned with every coordinate range; blanks, text, and booleans are "
    "rejected; rectangular grids, sparse slices, and singleton axes are supported");

// The defaults described here are those of parse_extrapolation_policy, so the two must change
// together.
constexpr Parameter extrapolation = takes::optional_text(
    "extrapolation",
    "Optional Reject or Flat; omitted, blank, or empty text defaults to Reject; Flat clamps each axis within each "
    "native slice, including singleton axes");

constexpr std::string_view line_result = "The interpolated value at the point, a finite number.";

constexpr std::string_view line_errors =
    "#VALUE! for invalid, unordered or unequal ranges, a point outside them without extrapolation, or a result that is "
    "not finite; an error in the point is passed on.";

constexpr std::string_view grid_errors =
    "#VALUE! for invalid or unequal ranges, duplicate nodes, a point outside a slice under Reject, or a result that is "
    "not finite; an error in a point coordinate is passed on.";

}  // namespace

// Only this line function declares a method parameter; the fixed variants never look one up.
extern constexpr WorksheetFunction vj_interpolate{
    .name = "VJ.INTERPOLATE",
    .internal_name = "vj_interpolate",
    .route = Route::Utility,
    .category = Category::Math,
    .body = without_messages<interpolate_by_chosen_method>,
    .description = "Interpolates numeric ranges using Linear, LogLinear, or a natural CubicSpline",
    .parameters = {query_coordinate("point"), x_values, y_values,
                   takes::optional_text("method",
                                        "Optional Linear, LogLinear, or CubicSpline; omitted, blank, or empty text "
                                        "defaults to Linear; CubicSpline uses natural boundary conditions"),
                   enable_extrapolation},
    .result = line_result,
    .errors = line_errors,
};

extern constexpr WorksheetFunction vj_interpolate_linear{
    .name = "VJ.INTERPOLATE.LINEAR",
    .internal_name = "vj_interpolate_linear",
    .route = Route::Utility,
    .category = Category::Math,
    .body = without_messages<interpolate_by_fixed_method<Interpolator::Linear>>,
    .description = "Interpolates numeric ranges linearly with optional linear extrapolation",
    .parameters = {query_coordinate("point"), x_values, y_values, enable_extrapolation},
    .result = line_result,
    .errors = line_errors,
};

// For x values 0 and 2 with y values 1 and 4, the point 1 gives 2, the square root of 1 times 4,
// where linear interpolation gives 2.5.
extern constexpr WorksheetFunction vj_interpolate_log_linear{
    .name = "VJ.INTERPOLATE.LOG.LINEAR",
    .internal_name = "vj_interpolate_log_linear",
    .route = Route::Utility,
    .category = Category::Math,
    .body = without_messages<interpolate_by_fixed_method<Interpolator::LogLinear>>,
    .description = "Interpolates strictly positive values linearly in log space",
    .parameters = {query_coordinate("point"), x_values, y_values, enable_extrapolation},
    .result = line_result,
    .errors = line_errors,
};

extern constexpr WorksheetFunction vj_interpolate_cubic_spline{
    .name = "VJ.INTERPOLATE.CUBIC.SPLINE",
    .internal_name = "vj_interpolate_cubic_spline",
    .route = Route::Utility,
    .category = Category::Math,
    .body = without_messages<interpolate_by_fixed_method<Interpolator::CubicSpline>>,
    .description = "Interpolates a natural cubic spline with zero endpoint second derivatives",
    .parameters = {query_coordinate("point"), x_values, y_values, enable_extrapolation},
    .result = line_result,
    .errors = line_errors,
};

// Declares neither point_z nor z_coordinates, which sends the shared body down its two-dimensional
// branch. Take the nodes (0, 0) = 1, (0, 2) = 3, (1, 0) = 5 and (1, 2) = 9: at the point (0.5, 1)
// the two x slices give 2 and 7, and the answer between them is 4.5.
extern constexpr WorksheetFunction vj_interpolate_bilinear{
    .name = "VJ.INTERPOLATE.BILINEAR",
    .internal_name = "vj_interpolate_bilinear",
    .route = Route::Utility,
    .category = Category::Math,
    .body = without_messages<interpolate_on_grid>,
    .description = "Interpolates aligned x/y/value ranges over rectangular or sparse slices",
    .parameters = {query_coordinate("point_x"), query_coordinate("point_y"), node_coordinates("x_coordinates"),
                   node_coordinates("y_coordinates"), node_values, extrapolation},
    .result = "The value at the point, interpolated along y within each neighbouring x slice and then along x.",
    .errors = grid_errors,
};

// Declares point_z together with z_coordinates. They belong together: the first picks the
// trilinear routine, the second gives the nodes the z that it works on.
extern constexpr WorksheetFunction vj_interpolate_trilinear{
    .name = "VJ.INTERPOLATE.TRILINEAR",
    .internal_name = "vj_interpolate_trilinear",
    .route = Route::Utility,
    .category = Category::Math,
    .body = without_messages<interpolate_on_grid>,
    .description = "Interpolates aligned x/y/z/value ranges over rectangular or sparse slices",
    .parameters = {query_coordinate("point_x"), query_coordinate("point_y"), query_coordinate("point_z"),
                   node_coordinates("x_coordinates"), node_coordinates("y_coordinates"),
                   node_coordinates("z_coordinates"), node_values, extrapolation},
    .result = "The value at the point, interpolated along z, then y, then x within the neighbouring slices.",
    .errors = grid_errors,
};

}  // namespace dravik::addin
