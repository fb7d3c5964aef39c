#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <thread>
#include <unordered_map>

#include "dravik/core/scoped_value.hpp"
#include "host/hosting/functions.hpp"
#include "host/hosting/library.hpp"
#include "host/hosting/xloper_values.hpp"
#include "host/workbooks/workbooks.hpp"

namespace dravik::host {

/// What stands behind the exported `MdCallBack12` while it lives. There is one at a time.
class Callbacks {
public:
    using Operands = std::span<XLOPER12* const>;

    /// Why Excel has passed control to the add-in, which decides what the add-in may call.
    struct Context {
        enum class Kind {
            /// A timer tick, an event or a call from the companion: nothing but `xlFree`.
            Message,
            /// Opening, closing, or a function run from a macro.
            Command,
            /// A cell's formula: no registration.
            Worksheet,
        };

        Kind kind = Kind::Message;
        Cell* cell = nullptr;
    };

    class Scope {
    public:
        Scope(Callbacks& callbacks, Context context);

    private:
        ScopedValue<Context> context_;
    };

    /// While one lives, the add-in runs one of its entry points or procedures for Excel. Once a callback of it has
    /// answered xlretAbort, it must return at once, and may call nothing but `xlFree` until it does. A procedure
    /// registered thread-safe may make only the callbacks that Excel counts as thread-safe; the others answer
    /// xlretNotThreadSafe.
    class Entry {
    public:
        explicit Entry(bool is_thread_safe = false);

    private:
        std::optional<ScopedValue<bool>> aborted_;
        std::optional<ScopedValue<bool>> thread_safe_;
    };

    /// What xlfCaller answers for a cell on a sheet other than the active one. Excel's pages differ on it; on the
    /// active sheet it is always an internal reference (xltypeSRef).
    enum class CallerReference {
        /// An xltypeRef, with the sheet's id.
        External,
        /// An xltypeSRef, as on the active sheet.
        Internal,
    };

    /// What xlSheetNm takes. Excel's own page on it takes either reference, its page on worksheet references only an
    /// external one.
    enum class SheetNameReference {
        /// An xltypeRef, or an xltypeSRef of the sheet being calculated, or else of the active one.
        Any,
        /// An xltypeRef alone.
        External,
    };

    Callbacks(Workbooks& workbooks, Functions& functions);
    Callbacks(const Callbacks&) = delete;
    Callbacks& operator=(const Callbacks&) = delete;
    ~Callbacks();

    /// The return code.
    int answer(int function, Operands operands, XLOPER12* result);

    /// Null outside a cell's formula.
    Cell* calling_cell() const { return context_.cell; }

    /// A worksheet function's call is running, in which Excel refuses much.
    bool in_worksheet_call() const { return context_.kind == Context::Kind::Worksheet; }

    /// The answers that have not come back through `xlFree`.
    std::size_t lent_count() const { return lent_.size(); }

    /// The add-in that is calling.
    std::optional<Library> library;

    /// Sees each callback that is allowed and that Excel would not refuse, `xlFree` aside, before it is answered. A
    /// return code makes it fail so.
    std::function<std::optional<int>(int function, Operands)> intercept;

    CallerReference caller_reference = CallerReference::External;
    SheetNameReference sheet_name_reference = SheetNameReference::Any;

private:
    /// None when the callback fails.
    using Answer = std::optional<OwnedXloper>;

    bool is_allowed(int function) const;
    /// The code with which Excel refuses a callback that the add-in may make but not here, if it does.
    std::optional<int> refusal(int function) const;
    Answer dispatch(int function, Operands operands);
    Answer caller() const;
    Answer sheet_name(const XLOPER12& reference) const;
    Answer sheet_id(const XLOPER12& name) const;
    Answer coerce(Operands operands) const;
    Answer formula_text(const XLOPER12& reference) const;
    Answer cell_information(const XLOPER12& type, const XLOPER12& reference) const;
    Answer holds_formula(const XLOPER12& reference) const;
    Answer call_function(Operands operands) const;
    Sheet* sheet_of(const XLOPER12& reference) const;
    void lend(OwnedXloper value, XLOPER12& result);
    void take_back(const XLOPER12& value);

    Workbooks& workbooks_;
    Functions& functions_;
    const std::thread::id main_thread_ = std::this_thread::get_id();
    Context context_;
    bool aborted_ = false;
    bool thread_safe_ = false;
    std::unordered_map<const void*, OwnedXloper> lent_;
};

}  // namespace dravik::host
