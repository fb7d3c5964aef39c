/*
 * Walks the catalogue of worksheet functions and holds its names and help texts to rules that the
 * compiler does not check. Names must be unique and in capitals, help must be present and short
 * enough, and a function named in a help text must exist. For the last rule, names_in picks the
 * names out of a text, and each is looked up among the catalogue's own, whole or as the start of a
 * family.
 */
#include "addin/functions/catalogue.hpp"

#include <algorithm>
#include <cstddef>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "dravik/core/utf16.hpp"

namespace dravik::addin {
namespace {

TEST(Catalogue, NamesEachFunctionAndParameterOnce) {
    std::set<std::string_view> names;
    for (const WorksheetFunction* function : catalogue()) {
        EXPECT_TRUE(function->name.starts_with("VJ.") && function->name == to_upper(function->name)) << function->name;
        EXPECT_TRUE(names.insert(function->name).second) << function->name;
        // A fresh set for each function, since two functions may share a parameter name.
        std::set<std::string_view> parameters;
        for (const Parameter& parameter : function->parameters)
            EXPECT_TRUE(parameters.insert(parameter.name).second) << function->name << ' ' << parameter.name;
    }
}

TEST(Catalogue, HasHelpThatFitsTheFunctionWizard) {
    // The length is in UTF-16 units, as in Excel's own strings, so a character outside the Basic
    // Multilingual Plane takes two of the 255.
    const auto fits = [](std::string_view help) { return !help.empty() && utf16_length(help) <= 255; };
    for (const WorksheetFunction* function : catalogue()) {
        EXPECT_TRUE(fits(function->description)) << function->name;
        for (const Parameter& parameter : function->parameters)
            EXPECT_TRUE(fits(parameter.help)) << function->name << ' ' << parameter.name;
    }
}

/// A worksheet name in a help text, such as VJ.CURVE.GET in "Curve handle from VJ.CURVE.GET", or the start of the
/// names of a family, such as VJ.RESULT in "read by the VJ.RESULT functions".
struct NameInHelp {
    std::string_view name;
    bool is_family = false;

    friend bool operator==(const NameInHelp&, const NameInHelp&) = default;
};

// The names are views into the text, which must outlive them.
std::vector<NameInHelp> names_in(std::string_view text) {
    const auto is_name_character = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.'; };
    std::vector<NameInHelp> names;
    for (std::size_t at = text.find("VJ."); at != std::string_view::npos; at = text.find("VJ.", at + 1)) {
        // Takes the longest run of name characters: "VJ.FAIR.RATE(index)" ends at the bracket,
        // while "VJ.TRADE.CREATE. A" first takes in the full stop, which is then dropped.
        std::size_t end = at;
        while (end < text.size() && is_name_character(text[end]))
            ++end;
        // A full stop after a name ends the sentence.
        while (text[end - 1] == '.')
            --end;
        names.push_back({text.substr(at, end - at), text.substr(end).starts_with(" function")});
    }
    return names;
}

TEST(Catalogue, NamesOnlyRegisteredFunctionsInItsHelp) {
    std::set<std::string_view> registered;
    for (const WorksheetFunction* function : catalogue())
        registered.insert(function->name);
    const auto is_registered = [&](const NameInHelp& found) {
        if (registered.contains(found.name)) return true;
        // The added dot keeps a family to whole words: VJ.RES would not match a name that starts
        // with VJ.RESULT.
        const std::string family = std::string(found.name) + ".";
        return found.is_family &&
               std::ranges::any_of(registered, [&](std::string_view name) { return name.starts_with(family); });
    };
    // The search itself is checked first, since one that found no names would let the loop below
    // pass.
    ASSERT_EQ(names_in("Pass it to VJ.EVALUATE, or use VJ.TRADE.CREATE. A VJ.RESULT function; VJ.FAIR.RATE(index)."),
              (std::vector<NameInHelp>{{"VJ.EVALUATE"}, {"VJ.TRADE.CREATE"}, {"VJ.RESULT", true}, {"VJ.FAIR.RATE"}}));
    EXPECT_FALSE(is_registered({"VJ.TRADE.SWAP"}));
    EXPECT_FALSE(is_registered({"VJ.TRADE.SWAP", true}));

    for (const WorksheetFunction* function : catalogue()) {
        std::vector<std::string_view> texts{function->description, function->result, function->errors};
        for (const Parameter& parameter : function->parameters)
            texts.push_back(parameter.help);
        for (const std::string_view text : texts)
            for (const NameInHelp& found : names_in(text))
                EXPECT_TRUE(is_registered(found)) << function->name << " names " << found.name;
    }
}

}  // namespace
}  // namespace dravik::addin
