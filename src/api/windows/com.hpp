#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include <windows.h>

#include <ocidl.h>
#include <oleauto.h>

#include "api/automation.hpp"
#include "api/windows/wide_text.hpp"

// Automation's values and references in COM's terms, for both sides of the seam.
namespace dravik::automation {

inline constexpr IID application_events{0x00024413, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

inline Failure<Status> failure_of(HRESULT result) {
    return Failure<Status>(static_cast<Status>(result));
}

struct ReleaseReference {
    void operator()(IUnknown* object) const { object->Release(); }
};

/// Owns one reference.
template <class Interface>
using ComReference = std::unique_ptr<Interface, ReleaseReference>;

template <class Interface>
ComReference<Interface> add_reference(Interface* object) {
    object->AddRef();
    return ComReference<Interface>(object);
}

template <class Interface>
Outcome<ComReference<Interface>> query_interface(IUnknown& object, const IID& id) {
    void* found = nullptr;
    if (const HRESULT result = object.QueryInterface(id, &found); FAILED(result)) return failure_of(result);
    if (!found) return failure_of(E_POINTER);
    return ComReference<Interface>(static_cast<Interface*>(found));
}

/// How one side turns the other's objects into its own, and back.
struct ObjectMapping {
    std::shared_ptr<Object> (*from_dispatch)(IDispatch&);
    ComReference<IDispatch> (*to_dispatch)(const std::shared_ptr<Object>&);
};

/// A VARIANT that clears itself.
struct Variant : VARIANT {
    Variant() { VariantInit(this); }
    Variant(const Variant&) = delete;
    Variant& operator=(const Variant&) = delete;
    ~Variant() { VariantClear(this); }
};

inline void write_variant(VARIANT& target, const Value& value, const ObjectMapping& mapping);

/// The elements of a SAFEARRAY, locked in place while this lives.
class LockedElements {
public:
    explicit LockedElements(SAFEARRAY& array) : array_(array) {
        if (FAILED(SafeArrayAccessData(&array_, reinterpret_cast<void**>(&elements_)))) elements_ = nullptr;
    }
    LockedElements(const LockedElements&) = delete;
    LockedElements& operator=(const LockedElements&) = delete;
    ~LockedElements() {
        if (elements_) SafeArrayUnaccessData(&array_);
    }

    /// Null when the array could not be locked.
    VARIANT* get() const { return elements_; }

private:
    SAFEARRAY& array_;
    VARIANT* elements_ = nullptr;
};

/// A SAFEARRAY of VARIANTs counted from 1, as Excel gives a block: its first dimension is the rows, which vary fastest
/// in its memory.
inline SAFEARRAY* write_grid(const Grid& grid, const ObjectMapping& mapping) {
    SAFEARRAYBOUND bounds[2] = {{static_cast<ULONG>(grid.rows), 1}, {static_cast<ULONG>(grid.columns), 1}};
    SAFEARRAY* array = SafeArrayCreate(VT_VARIANT, 2, bounds);
    if (!array) throw std::bad_alloc();
    {
        const LockedElements elements(*array);
        if (!elements.get()) {
            SafeArrayDestroy(array);
            throw std::bad_alloc();
        }
        for (std::int32_t column = 0; column < grid.columns; ++column)
            for (std::int32_t row = 0; row < grid.rows; ++row)
                write_variant(elements.get()[static_cast<std::size_t>(column) * grid.rows + row], grid.at(row, column),
                              mapping);
    }
    return array;
}

inline Value read_variant(const VARIANT& source, const ObjectMapping& mapping);

/// Null for an array that is not a block of VARIANTs.
inline Value read_grid(SAFEARRAY& array, const ObjectMapping& mapping) {
    LONG first_row = 0, last_row = -1, first_column = 0, last_column = -1;
    if (SafeArrayGetDim(&array) != 2 || FAILED(SafeArrayGetLBound(&array, 1, &first_row)) ||
        FAILED(SafeArrayGetUBound(&array, 1, &last_row)) || FAILED(SafeArrayGetLBound(&array, 2, &first_column)) ||
        FAILED(SafeArrayGetUBound(&array, 2, &last_column)))
        return Null();
    auto grid = std::make_shared<Grid>();
    grid->rows = static_cast<std::int32_t>(last_row - first_row + 1);
    grid->columns = static_cast<std::int32_t>(last_column - first_column + 1);
    const LockedElements elements(array);
    if (!elements.get()) return Null();
    grid->cells.reserve(static_cast<std::size_t>(grid->rows) * static_cast<std::size_t>(grid->columns));
    for (std::int32_t row = 0; row < grid->rows; ++row)
        for (std::int32_t column = 0; column < grid->columns; ++column)
            grid->cells.push_back(
                read_variant(elements.get()[static_cast<std::size_t>(column) * grid->rows + row], mapping));
    return std::shared_ptr<const Grid>(std::move(grid));
}

/// Into an empty VARIANT, which then owns what it refers to.
inline void write_variant(VARIANT& target, const Value& value, const ObjectMapping& mapping) {
    if (const auto* grid = std::get_if<std::shared_ptr<const Grid>>(&value)) {
        target.parray = write_grid(**grid, mapping);
        target.vt = VT_ARRAY | VT_VARIANT;
    } else if (const auto* truth = std::get_if<bool>(&value)) {
        target.boolVal = *truth ? VARIANT_TRUE : VARIANT_FALSE;
        target.vt = VT_BOOL;
    } else if (const auto* integer = std::get_if<std::int32_t>(&value)) {
        target.lVal = *integer;
        target.vt = VT_I4;
    } else if (const auto* number = std::get_if<double>(&value)) {
        target.dblVal = *number;
        target.vt = VT_R8;
    } else if (const auto* text = std::get_if<std::string>(&value)) {
        const std::wstring wide = widen(*text);
        target.bstrVal = SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
        if (!target.bstrVal) throw std::bad_alloc();
        target.vt = VT_BSTR;
    } else if (const auto* object = std::get_if<std::shared_ptr<Object>>(&value)) {
        target.pdispVal = *object ? mapping.to_dispatch(*object).release() : nullptr;
        target.vt = VT_DISPATCH;
    } else if (std::holds_alternative<Omitted>(value)) {
        target.scode = DISP_E_PARAMNOTFOUND;
        target.vt = VT_ERROR;
    } else if (std::holds_alternative<Null>(value)) {
        target.vt = VT_NULL;
    }
}

/// What has no counterpart (an array of another kind, a cell's error) reads as `Null`.
inline Value read_variant(const VARIANT& source, const ObjectMapping& mapping) {
    // Only what is held by reference needs a copy to be read: a text or a block is read where it is.
    if (source.vt == (VT_ARRAY | VT_VARIANT)) return source.parray ? read_grid(*source.parray, mapping) : Value(Null());
    if (source.vt == VT_BSTR) return narrow({source.bstrVal, SysStringLen(source.bstrVal)});
    Variant plain;
    if (FAILED(VariantCopyInd(&plain, const_cast<VARIANT*>(&source)))) return Null();
    if (plain.vt == (VT_ARRAY | VT_VARIANT)) return plain.parray ? read_grid(*plain.parray, mapping) : Value(Null());
    switch (plain.vt) {
        case VT_EMPTY: return Empty();
        case VT_NULL: return Null();
        case VT_BOOL: return plain.boolVal != VARIANT_FALSE;
        case VT_I4: return static_cast<std::int32_t>(plain.lVal);
        case VT_BSTR: return narrow({plain.bstrVal, SysStringLen(plain.bstrVal)});
        case VT_DISPATCH: return plain.pdispVal ? mapping.from_dispatch(*plain.pdispVal) : nullptr;
        case VT_ERROR: return plain.scode == DISP_E_PARAMNOTFOUND ? Value(Omitted()) : Null();
        default: return SUCCEEDED(VariantChangeType(&plain, &plain, 0, VT_R8)) ? Value(plain.dblVal) : Null();
    }
}

/// The arguments of an outgoing call, last first as COM has them.
class Parameters {
public:
    Parameters(std::span<const Value> arguments, const ObjectMapping& mapping) : variants_(arguments.size()) {
        for (std::size_t i = 0; i < arguments.size(); ++i)
            write_variant(variants_[arguments.size() - 1 - i], arguments[i], mapping);
        parameters_.rgvarg = variants_.data();
        parameters_.cArgs = static_cast<UINT>(variants_.size());
    }

    DISPPARAMS* get() { return &parameters_; }

    /// As a property put passes them: the last argument, which comes first, is named as the value.
    void name_last_as_value() {
        parameters_.rgdispidNamedArgs = &put_value_;
        parameters_.cNamedArgs = 1;
    }

private:
    std::vector<Variant> variants_;
    DISPPARAMS parameters_{};
    DISPID put_value_ = DISPID_PROPERTYPUT;
};

/// The arguments of an incoming call, in the order of their declaration.
inline std::vector<Value> read_parameters(const DISPPARAMS* parameters, const ObjectMapping& mapping) {
    std::vector<Value> arguments;
    if (parameters && parameters->rgvarg)
        for (UINT i = parameters->cArgs; i > 0; --i)
            arguments.push_back(read_variant(parameters->rgvarg[i - 1], mapping));
    return arguments;
}

/// An IDispatch that has no type library.
class UntypedDispatch : public IDispatch {
public:
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        if (count) *count = 0;
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
};

}  // namespace dravik::automation
