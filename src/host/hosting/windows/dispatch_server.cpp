#include "host/hosting/windows/dispatch_server.hpp"

#include <algorithm>
#include <deque>
#include <map>
#include <vector>

#include <olectl.h>

#include "host/hosting/violations.hpp"

namespace dravik::host {
namespace {

using namespace automation;

/// An object that the add-in hands back, as to Application.Union, is one of those served; any other is none.
std::shared_ptr<Object> served_object(IDispatch& dispatch);

constexpr ObjectMapping served_objects{.from_dispatch = served_object, .to_dispatch = serve};

/// A DISPID is a place in this list. Every name gets one; an object that lacks the member says so when it is called.
std::vector<std::string> member_names;

void end(Identity identity);

/// How many servers are kept after their last release, so that a release too many is noticed for a while.
constexpr std::size_t released_kept = 1'000;

/// An identity's server, which lasts as long as that identity can be given out again: for ever when it is the
/// application's, while the workbook is open when it is a workbook's, as Excel keeps those objects while they exist,
/// and until its last release when it is an object's own address, as Excel frees a range at its last release. A server
/// that has ended stays in place among the last `released_kept`, and is then freed.
class Server final : public UntypedDispatch, public IConnectionPointContainer, public IConnectionPoint {
public:
    Server(Identity identity, bool lasting) : identity_(identity), lasting_(lasting) {}

    /// Its identity will not be given out again: it ends at its last release, or now if that has been.
    void forget() {
        lasting_ = false;
        if (references_ == 0) end(identity_);
    }

    ComReference<IDispatch> hold(const std::shared_ptr<Object>& object) {
        object_ = object;
        return add_reference<IDispatch>(this);
    }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** found) override {
        *found = nullptr;
        if (id == IID_IUnknown || id == IID_IDispatch) *found = static_cast<IDispatch*>(this);
        if (id == IID_IConnectionPointContainer) *found = static_cast<IConnectionPointContainer*>(this);
        if (!*found) return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }

    /// Null once released.
    const std::shared_ptr<Object>& object() const { return object_; }

    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }

    ULONG STDMETHODCALLTYPE Release() override {
        if (!is_held()) return 0;
        if (--references_ > 0) return references_;
        object_.reset();
        if (!lasting_) end(identity_);
        return 0;
    }

    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
        if (count != 1) return DISP_E_UNKNOWNNAME;
        const std::string name = narrow(names[0]);
        ids[0] = static_cast<DISPID>(std::ranges::find(member_names, name) - member_names.begin());
        if (static_cast<std::size_t>(ids[0]) == member_names.size()) member_names.push_back(name);
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* parameters, VARIANT* result,
                                     EXCEPINFO*, UINT*) override {
        if (!is_held()) return RPC_E_DISCONNECTED;
        if (static_cast<std::size_t>(id) >= member_names.size()) return DISP_E_MEMBERNOTFOUND;
        const std::string member = member_names[id];
        const std::shared_ptr<Object> object = object_;
        const CallKind kind = flags & DISPATCH_PROPERTYPUT   ? CallKind::PropertyPut
                              : flags & DISPATCH_PROPERTYGET ? CallKind::PropertyGet
                                                             : CallKind::Method;
        const auto answer = object->invoke(member, kind, read_parameters(parameters, served_objects));
        if (!answer) return static_cast<HRESULT>(answer.error());
        if (result) write_variant(*result, *answer, served_objects);
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE FindConnectionPoint(REFIID id, IConnectionPoint** point) override {
        *point = id == application_events ? add_reference<IConnectionPoint>(this).release() : nullptr;
        return *point ? S_OK : CONNECT_E_NOCONNECTION;
    }

    HRESULT STDMETHODCALLTYPE Advise(IUnknown* candidate, DWORD* cookie) override {
        auto sink = query_interface<IDispatch>(*candidate, application_events);
        if (!is_held() || !sink) return CONNECT_E_CANNOTCONNECT;
        auto connection = object_->advise(
            [sink = std::shared_ptr<IDispatch>(std::move(*sink))](Event event, std::span<const Value> arguments) {
                sink->Invoke(static_cast<DISPID>(event), IID_NULL, 0, DISPATCH_METHOD,
                             Parameters(arguments, served_objects).get(), nullptr, nullptr, nullptr);
            });
        if (!connection) return static_cast<HRESULT>(connection.error());
        connections_[*cookie = ++last_cookie_] = std::move(*connection);
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE Unadvise(DWORD cookie) override {
        return connections_.erase(cookie) > 0 ? S_OK : CONNECT_E_NOCONNECTION;
    }

    HRESULT STDMETHODCALLTYPE EnumConnectionPoints(IEnumConnectionPoints**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetConnectionInterface(IID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetConnectionPointContainer(IConnectionPointContainer**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumConnections(IEnumConnections**) override { return E_NOTIMPL; }

private:
    bool is_held() const {
        if (!object_) report_violation("use of an automation object after its last release");
        return object_ != nullptr;
    }

    Identity identity_;
    bool lasting_;
    std::shared_ptr<Object> object_;
    ULONG references_ = 0;
    std::map<DWORD, std::unique_ptr<Connection>> connections_;
    DWORD last_cookie_ = 0;
};

std::map<Identity, std::unique_ptr<Server>> servers;
std::deque<std::unique_ptr<Server>> released;

std::shared_ptr<Object> served_object(IDispatch& dispatch) {
    for (const auto& [identity, server] : servers)
        if (static_cast<IDispatch*>(server.get()) == &dispatch) return server->object();
    return nullptr;
}

/// Its server moves out of the way of a new object at that address, and the oldest of those kept is freed.
void end(Identity identity) {
    const auto found = servers.find(identity);
    released.push_back(std::move(found->second));
    servers.erase(found);
    if (released.size() > released_kept) released.pop_front();
}

}  // namespace

ComReference<IDispatch> serve(const std::shared_ptr<Object>& object) {
    const Identity identity = object->identity().value();
    std::unique_ptr<Server>& server = servers[identity];
    // The application and a workbook are known by something other than the object's address.
    if (!server) server = std::make_unique<Server>(identity, identity != reinterpret_cast<Identity>(object.get()));
    return server->hold(object);
}

void forget(automation::Identity identity) {
    if (const auto found = servers.find(identity); found != servers.end()) found->second->forget();
}

std::size_t servers_in_place() {
    return servers.size() + released.size();
}

}  // namespace dravik::host
