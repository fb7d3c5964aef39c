/*
 * Subscribes a handler to an application's events through a COM connection point. The connecting
 * function finds the point, advises a sink on it and returns a connection holding the point and
 * its cookie. Each event then arrives at the sink's Invoke, which hands the handler the event's
 * number and its parameters as values. Destroying the connection ends the subscription, while the
 * sink lives until its last reference goes.
 */
#include "addin/platform/windows/event_sink.hpp"

#include <atomic>
#include <optional>
#include <utility>

#include "addin/platform/windows/dispatch_object.hpp"

namespace dravik::addin {
namespace {

using namespace automation;

class WorkbookEventSink final : public UntypedDispatch {
public:
    explicit WorkbookEventSink(EventHandler handler) : handler_(std::move(handler)) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** found) override {
        // The caller may be C, to which the reference is a pointer that can be null; volatile keeps the test alive.
        const IID* const volatile wanted = &id;
        if (!wanted || !found) return E_NOINTERFACE;
        *found = nullptr;
        // The events interface is answered with the plain IDispatch, since events arrive through
        // Invoke.
        if (id != IID_IUnknown && id != IID_IDispatch && id != application_events) return E_NOINTERFACE;
        *found = add_reference<IDispatch>(this).release();
        return S_OK;
    }

    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }

    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }

    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }

    HRESULT STDMETHODCALLTYPE Invoke(DISPID event, REFIID, LCID, WORD, DISPPARAMS* parameters, VARIANT*, EXCEPINFO*,
                                     UINT*) override {
        // The handler lets messages through, and one of them may end the connection.
        const auto alive = add_reference<IDispatch>(this);
        try {
            handler_(static_cast<Event>(event), read_parameters(parameters, excel_objects));
        } catch (...) {
            // Nothing may unwind through a COM call.
        }
        return S_OK;
    }

private:
    // Starts at one for the reference that `new` hands to its creator.
    std::atomic<ULONG> references_ = 1;
    EventHandler handler_;
};

struct SinkConnection final : Connection {
    ~SinkConnection() override {
        // Runs before the members are destroyed, so the point is still held here. Without a cookie
        // nothing was advised and there is nothing to undo.
        if (cookie) point->Unadvise(*cookie);
    }

    ComReference<IConnectionPoint> point;
    std::optional<DWORD> cookie;
};

}  // namespace

Outcome<std::unique_ptr<Connection>> connect_event_sink(IDispatch& application, EventHandler handler) {
    auto connection = std::make_unique<SinkConnection>();
    DRAVIK_TRY(const auto container,
               query_interface<IConnectionPointContainer>(application, IID_IConnectionPointContainer));
    IConnectionPoint* point = nullptr;
    if (const HRESULT result = container->FindConnectionPoint(application_events, &point); FAILED(result))
        return failure_of(result);
    if (!point) return failure_of(E_POINTER);
    connection->point.reset(point);

    // This reference ends on return: after a successful Advise the point's own keeps the sink
    // alive, and after a failed one the sink is deleted.
    const ComReference<IDispatch> sink(new WorkbookEventSink(std::move(handler)));
    DWORD cookie = 0;
    if (const HRESULT result = point->Advise(sink.get(), &cookie); FAILED(result)) return failure_of(result);
    connection->cookie = cookie;
    return connection;
}

}  // namespace dravik::addin
