#pragma once

#include "dravik/core/json/reader.hpp"
#include "dravik/core/json/writer.hpp"
#include "dravik/time/calendar.hpp"
#include "dravik/time/date.hpp"
#include "dravik/time/period.hpp"
#include "dravik/time/timestamp.hpp"

// In JSON each of these is a string holding its display text.
namespace dravik {

void write_json(json::Writer& writer, Date date);
json::Read<> read_json(json::Reader& reader, Date& date);

void write_json(json::Writer& writer, const Timestamp& timestamp);
json::Read<> read_json(json::Reader& reader, Timestamp& timestamp);

void write_json(json::Writer& writer, Period period);
json::Read<> read_json(json::Reader& reader, Period& period);

void write_json(json::Writer& writer, const Calendar& calendar);

}  // namespace dravik
