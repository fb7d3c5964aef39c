#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "addin/functions/catalogue.hpp"
#include "dravik/core/result.hpp"

namespace dravik::addin {

/// The register id in Excel's answer to `xlfRegister`, or why there is none.
Result<double, std::string> check_registration_result(int return_code, const XLOPER12& answer);

/// The worksheet functions that Excel has accepted. They are unregistered, last first, when the list is destroyed:
/// which, like every callback, may happen only while Excel is calling the add-in on its main thread.
class RegisteredFunctionList {
public:
    RegisteredFunctionList() = default;
    RegisteredFunctionList(RegisteredFunctionList&&) = default;
    ~RegisteredFunctionList();

    /// Checks the inventory and registers its functions in the order of their names. A failure leaves none registered,
    /// and its text is for the user.
    static Result<RegisteredFunctionList, std::string> register_worksheet_functions(
        std::span<const InventoryEntry> entries);

private:
    struct Registered {
        double id;
        std::string_view name;
    };

    std::vector<Registered> registered_;
};

}  // namespace dravik::addin
