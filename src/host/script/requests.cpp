/*
 * Passes requests to the functions the add-in exports and keeps the last reply, from which parts
 * are picked by a dotted path. A submit also keeps the job named in its reply, which later take
 * and cancel requests use. A function that is not exported gives an error before it is called.
 */
#include "host/script/requests.hpp"

#include "dravik/core/text.hpp"

namespace dravik::host {
namespace {

using companion::Exports;

template <class Function>
Result<Function> exported(Function function) {
    if (!function) return fail::not_found("the add-in does not export what this request needs");
    return function;
}

template <class Function, class... Args>
Result<Json> ask(const Exports& exports, Function function, Args... args) {
    DRAVIK_CHECK(exported(function));
    return Json::parse(exports.take(function(args...)));
}

Result<Json> ask_with_text(const Exports& exports, decltype(Exports::vj_browser_query) function,
                           std::string_view text) {
    DRAVIK_CHECK(exported(function));
    return Json::parse(exports.take(companion::send(function, text)));
}

Result<std::uint64_t> count_field(const Json& fields, const char* name, std::uint64_t otherwise) {
    // Has to come first, since indexing a const object by a key it lacks is undefined.
    if (!fields.contains(name)) return otherwise;
    // Refuses fractions, texts and negative numbers; read as unsigned, -1 would become a huge
    // count.
    if (!fields[name].is_number_integer() || fields[name] < 0) return fail::invalid_value("{} is not a count", name);
    return fields[name].get<std::uint64_t>();
}

}  // namespace

Result<> Requests::send(std::string_view kind, Json fields) {
    const Exports& exports = excel_.exports();
    // Does nothing when the request already names a workbook, so the active one is just the
    // default.
    fields.emplace("workbook", excel_.workbook().name);
    if (kind == "snapshot") {
        DRAVIK_TRY(reply_,
                   ask_with_text(exports, exports.vj_browser_snapshot, shown_text(value_of(fields["workbook"]))));
    } else if (kind == "query") {
        DRAVIK_TRY(reply_, ask_with_text(exports, exports.vj_browser_query, text_of(fields)));
    } else if (kind == "revision") {
        DRAVIK_TRY(const auto revision, exported(exports.vj_browser_revision));
        reply_ = Json{{"revision", revision()}};
    } else if (kind == "reset") {
        DRAVIK_TRY(reply_, ask(exports, exports.vj_browser_reset));
    } else if (kind == "metrics") {
        DRAVIK_TRY(reply_, ask(exports, exports.vj_engine_metrics));
    } else if (kind == "submit") {
        DRAVIK_TRY(reply_, ask_with_text(exports, exports.vj_engine_submit, text_of(fields)));
        job_ = reply_.at("job");
    } else if (kind == "take") {
        DRAVIK_TRY(reply_, take_page(fields));
    } else if (kind == "cancel") {
        DRAVIK_TRY(const auto cancel, exported(exports.vj_engine_cancel));
        // There is no answer to keep, so the earlier reply stays readable.
        cancel(job_);
    } else {
        return fail::parsing("there is no request '{}'", kind);
    }
    return {};
}

Result<Json> Requests::take_page(const Json& fields) const {
    constexpr std::uint64_t rows_in_page = 256;
    const Exports& exports = excel_.exports();
    // Either field alone selects the paged call and the other takes its default: `first_row = 256`
    // asks for 256 rows from there.
    const bool is_paged = fields.contains("first_row") || fields.contains("row_count");
    DRAVIK_TRY(const std::uint64_t first_row, count_field(fields, "first_row", 0));
    DRAVIK_TRY(const std::uint64_t row_count, count_field(fields, "row_count", rows_in_page));
    DRAVIK_TRY(Json page, is_paged ? ask(exports, exports.vj_engine_take_page, job_, first_row, row_count)
                                   : ask(exports, exports.vj_engine_take, job_));
    // The result is JSON held as text. Parsing it in place lets a path lead on into it; an empty
    // text is left alone.
    if (const std::string view = page.at("result"); !view.empty()) page["result"] = Json::parse(view);
    return page;
}

// Follows the path step by step: "rows.1.name" takes the second row's name. A step that fits
// nothing gives null and not an error.
Result<Json> Requests::reply(std::string_view path) const {
    if (reply_.is_null()) return fail::not_found("no request has been sent");
    if (path.empty()) return reply_;
    const Json* part = &reply_;
    const std::vector<std::string_view> steps = split(path, '.');
    for (const std::string_view& step : steps) {
        const auto index = parse_integer<std::uint64_t>(step);
        // Comparing addresses tells the last step from an earlier one with the same spelling, so
        // the loop must take its steps by reference.
        if (part->is_array() && step == "count" && &step == &steps.back()) return Json(part->size());
        if (part->is_array() && index && *index < part->size())
            part = &(*part)[*index];
        else if (part->is_object() && part->contains(step))
            part = &part->at(step);
        else
            return Json();
    }
    return *part;
}

}  // namespace dravik::host
