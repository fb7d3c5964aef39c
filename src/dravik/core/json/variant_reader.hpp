#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "dravik/core/json/reader.hpp"

namespace dravik::json {

/// The names that a message offers in place of an unknown one: `a`, or `a` or `b`, or one of `a`, `b`, `c`.
std::string choice_text(std::span<const std::string_view> names);

/// Reads one variant of an enum or a union: "Name" or {"Name":data}.
class VariantReader {
public:
    /// Reads as far as the name, which must be one of these.
    static Read<VariantReader> begin(Reader& reader, std::span<const std::string_view> names);

    std::size_t index() const { return index_; }

    /// Finishes a variant that carries nothing.
    Read<> without_data();

    /// Finishes a variant whose data `read_data()` reads. The shape is "newtype", "tuple" or "struct".
    template <class ReadData>
    Read<> with_data(std::string_view shape, const ReadData& read_data) {
        if (!in_object_) return data_missing(shape);
        DRAVIK_CHECK(read_data());
        return reader_.end_variant();
    }

private:
    VariantReader(Reader& reader, std::size_t index, bool in_object)
        : reader_(reader), index_(index), in_object_(in_object) {}

    [[gnu::cold]] Failure<Error> data_missing(std::string_view shape) const;

    Reader& reader_;
    std::size_t index_;
    bool in_object_;
};

/// The position among the names of a variant that carries nothing.
Read<std::size_t> read_enum(Reader& reader, std::span<const std::string_view> names);

}  // namespace dravik::json
