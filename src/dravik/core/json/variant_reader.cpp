/*
 * Reads the name of a variant, finds its position in a list of names, and then finishes the
 * variant with or without data. `VariantReader::begin` must come first and stops after a bare name
 * or after the colon that follows a key. Exactly one of `without_data` and `with_data` should then
 * follow, since in the object form they also read the end of the object.
 */
#include "dravik/core/json/variant_reader.hpp"

#include <algorithm>

#include "dravik/core/text.hpp"

namespace dravik::json {
namespace {

Read<std::string_view> read_only_key(Reader& reader) {
    DRAVIK_CHECK(reader.begin_object());
    DRAVIK_TRY(const auto key, reader.next_key());
    // An empty object, {}, has no key to name a variant.
    if (!key) return reader.fail("expected value");
    return *key;
}

}  // namespace

std::string choice_text(std::span<const std::string_view> names) {
    return names.size() > 2 ? formatted("one of `{}`", join(names, "`, `")) : formatted("`{}`", join(names, "` or `"));
}

Read<VariantReader> VariantReader::begin(Reader& reader, std::span<const std::string_view> names) {
    DRAVIK_TRY(const Kind kind, reader.peek());
    const bool in_object = kind == Kind::Object;
    if (!in_object && kind != Kind::String) return reader.refuse_next_value();
    // The name may be a view into the reader's buffer, so it is used up before anything more is
    // read. Only its index is kept.
    DRAVIK_TRY(const std::string_view name, in_object ? read_only_key(reader) : reader.string());

    const auto found = std::ranges::find(names, name);
    // Checked ahead of the colon, so the reported position is just behind the unknown name.
    if (found == names.end())
        return reader.fail(formatted("unknown variant `{}`, expected {}", name, choice_text(names)));
    if (in_object) DRAVIK_CHECK(reader.colon());
    return VariantReader(reader, static_cast<std::size_t>(found - names.begin()), in_object);
}

// Accepts both "Name", where nothing is left to read, and {"Name":null}, where the null and the
// end of the object are.
Read<> VariantReader::without_data() {
    if (!in_object_) return {};
    DRAVIK_CHECK(reader_.null());
    return reader_.end_variant();
}

// Reached from `with_data` when the text held only a bare name.
Failure<Error> VariantReader::data_missing(std::string_view shape) const {
    return reader_.fail(formatted("invalid type: unit variant, expected {} variant", shape));
}

Read<std::size_t> read_enum(Reader& reader, std::span<const std::string_view> names) {
    DRAVIK_TRY(VariantReader variant, VariantReader::begin(reader, names));
    DRAVIK_CHECK(variant.without_data());
    return variant.index();
}

}  // namespace dravik::json
