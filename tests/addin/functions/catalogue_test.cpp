#include "addin/functions/catalogue.hpp"

#include <set>

#include <gtest/gtest.h>

#include "dravik/core/utf16.hpp"

namespace dravik::addin {
namespace {

TEST(Catalogue, NamesEachFunctionAndParameterOnce) {
    std::set<std::string_view> names;
    for (const WorksheetFunction* function : catalogue()) {
        EXPECT_TRUE(function->name.starts_with("VJ.") && function->name == to_upper(function->name)) << function->name;
        EXPECT_TRUE(names.insert(function->name).second) << function->name;
        std::set<std::string_view> parameters;
        for (const Parameter& parameter : function->parameters)
            EXPECT_TRUE(parameters.insert(parameter.name).second) << function->name << ' ' << parameter.name;
    }
}

TEST(Catalogue, HasHelpThatFitsTheFunctionWizard) {
    const auto fits = [](std::string_view help) { return !help.empty() && utf16_length(help) <= 255; };
    for (const WorksheetFunction* function : catalogue()) {
        EXPECT_TRUE(fits(function->description)) << function->name;
        for (const Parameter& parameter : function->parameters)
            EXPECT_TRUE(fits(parameter.help)) << function->name << ' ' << parameter.name;
    }
}

}  // namespace
}  // namespace dravik::addin
