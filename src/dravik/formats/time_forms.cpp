/*
 * Turns dates, timestamps, periods and calendars into JSON strings through their display text, and
 * parses all but calendars back. The readers share read_parsed, so they fail in the same way.
 */
#include "dravik/formats/time_forms.hpp"

namespace dravik {
namespace {

// T needs a static parse that returns a Result. The wanted text describes the expected input to
// the reader, while a string that does not parse is reported with the parser's own error. The
// value is assigned only after success, so a failure leaves it untouched.
template <class T>
json::Read<> read_parsed(json::Reader& reader, T& value, std::string_view wanted = "a string") {
    DRAVIK_TRY(const std::string_view text, reader.string(wanted));
    const Result<T> parsed = T::parse(text);
    if (!parsed) return reader.fail(to_string(parsed.error()));
    value = *parsed;
    return {};
}

}  // namespace

void write_json(json::Writer& writer, Date date) {
    writer.string(to_string(date));
}

json::Read<> read_json(json::Reader& reader, Date& date) {
    return read_parsed(reader, date);
}

void write_json(json::Writer& writer, const Timestamp& timestamp) {
    writer.string(to_string(timestamp));
}

json::Read<> read_json(json::Reader& reader, Timestamp& timestamp) {
    return read_parsed(reader, timestamp);
}

void write_json(json::Writer& writer, Period period) {
    writer.string(to_string(period));
}

json::Read<> read_json(json::Reader& reader, Period& period) {
    return read_parsed(reader, period, "a string in the format like 1Y or 1Y6M");
}

void write_json(json::Writer& writer, const Calendar& calendar) {
    writer.string(to_string(calendar));
}

}  // namespace dravik
