#pragma once

#include <bitset>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "dravik/core/json/reader.hpp"

namespace dravik::json {

struct FieldRule {
    std::string_view key;
    bool required;
};

struct RecordRules {
    static constexpr std::size_t max_fields = 64;

    /// Empty unless the record is the fields of a variant.
    std::string_view union_name;
    std::string_view name;
    bool strict;
    std::span<const FieldRule> fields;
};

/// Finds the fields of one record, given as an object with its keys in any order or as an array in the fields' order.
class RecordReader {
public:
    RecordReader(Reader& reader, const RecordRules& rules) : reader_(reader), rules_(rules) {}

    Read<> begin();

    /// The position of the field whose value the caller must read next. When there is none the record has ended, and
    /// no required field is missing.
    Read<std::optional<std::size_t>> next_field();

private:
    Read<std::optional<std::size_t>> next_by_key();
    Read<std::optional<std::size_t>> next_by_position();
    std::optional<std::size_t> field_named(std::string_view key) const;
    std::optional<std::size_t> first_missing() const;
    std::string title() const;

    Reader& reader_;
    const RecordRules& rules_;
    bool by_key_ = true;
    std::size_t next_in_order_ = 0;
    std::bitset<RecordRules::max_fields> seen_;
};

}  // namespace dravik::json
