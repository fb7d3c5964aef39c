/*
 * Wraps an IDispatch pointer as an Object whose members are looked up by name at each call. A call
 * turns the name into a DISPID, packs the arguments, invokes and reads the answer back; a failed
 * HRESULT at either COM step becomes the Outcome's failure. The mapping at the end is also passed
 * to that packing and reading, so objects among arguments and answers are wrapped and unwrapped
 * the same way.
 */
#include "addin/platform/windows/dispatch_object.hpp"

#include <utility>

#include "addin/platform/windows/event_sink.hpp"

namespace dravik::addin {
namespace {

using namespace automation;

class DispatchObject final : public Object {
public:
    explicit DispatchObject(IDispatch& dispatch) : dispatch_(add_reference(&dispatch)) {}

    Outcome<Value> invoke(std::string_view member, CallKind kind, std::span<const Value> arguments) override {
        std::wstring name = widen(member);
        wchar_t* names = name.data();
        DISPID id = DISPID_UNKNOWN;
        HRESULT result = dispatch_->GetIDsOfNames(IID_NULL, &names, 1, 0, &id);
        if (FAILED(result)) return failure_of(result);

        Parameters parameters(arguments, excel_objects);
        // Automation expects the new value of a property put to be passed as a named argument.
        if (kind == CallKind::PropertyPut) parameters.name_last_as_value();
        Variant answer;
        result =
            dispatch_->Invoke(id, IID_NULL, 0, static_cast<WORD>(kind), parameters.get(), &answer, nullptr, nullptr);
        if (FAILED(result)) return failure_of(result);
        return read_variant(answer, excel_objects);
    }

    Outcome<Identity> identity() override {
        // COM promises one IUnknown pointer per object, whichever interface is asked, so equal
        // identities mean the same live object.
        return query_interface<IUnknown>(*dispatch_, IID_IUnknown).map([](const ComReference<IUnknown>& unknown) {
            return reinterpret_cast<Identity>(unknown.get());
        });
    }

    Outcome<std::unique_ptr<Connection>> advise(EventHandler handler) override {
        return connect_event_sink(*dispatch_, std::move(handler));
    }

    IDispatch& dispatch() const { return *dispatch_; }

private:
    ComReference<IDispatch> dispatch_;
};

}  // namespace

const ObjectMapping excel_objects{
    .from_dispatch = [](IDispatch& dispatch) -> std::shared_ptr<Object> {
        return std::make_shared<DispatchObject>(dispatch);
    },
    .to_dispatch =
        [](const std::shared_ptr<Object>& object) {
            return add_reference(&dynamic_cast<DispatchObject&>(*object).dispatch());
        },
};

}  // namespace dravik::addin
