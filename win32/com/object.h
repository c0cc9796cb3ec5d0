#pragma once

// The in-house base of every COM object of this module: one reference count, and
// QueryInterface answered from a table of the interfaces the object exposes.

#include <windows.h>
#include <unknwn.h>

#include <atomic>
#include <new>

#include "win32/com/module_state.h"

namespace sorvanel::win32::com {

// One row of an interface table: an interface identifier and how to reach it from the object.
struct InterfaceEntry {
    const IID* iid;
    void* (*cast)(void* object);
};

// Exposes the interface As, reached through the base Via (for an interface that several
// bases derive from, such as IOleWindow, name the base that answers for it).
template <class Object, class As, class Via = As>
constexpr InterfaceEntry expose() {
    return {&__uuidof(As), [](void* object) -> void* {
                return static_cast<As*>(static_cast<Via*>(static_cast<Object*>(object)));
            }};
}

// Derived lists its interfaces in a static function `interfaces()` returning an array; the first one also
// answers for IUnknown, so that the object has one identity.
template <class Derived, class... Interfaces>
class Object : public Interfaces... {
public:
    Object() { ModuleState::objectCreated(); }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
        if (out == nullptr) return E_POINTER;
        *out = nullptr;
        const auto& table = Derived::interfaces();
        if (IsEqualIID(iid, IID_IUnknown)) {
            *out = table[0].cast(static_cast<Derived*>(this));
        } else {
            for (const InterfaceEntry& entry : table) {
                if (IsEqualIID(iid, *entry.iid)) {
                    *out = entry.cast(static_cast<Derived*>(this));
                    break;
                }
            }
        }
        if (*out == nullptr) return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }

    STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(++references_); }

    STDMETHODIMP_(ULONG) Release() override {
        const long left = --references_;
        if (left == 0) {
            // Guards against a release from inside the object's own teardown.
            references_ = 1;
            static_cast<Derived*>(this)->finalRelease();
            delete static_cast<Derived*>(this);
        } else if (left == holds_) {
            static_cast<Derived*>(this)->letGoDuringCall();
        }
        return static_cast<ULONG>(left);
    }

    // Keeps the object whole through a call into it that calls out (to a host, a sink, a
    // site): when its holders let go of it meanwhile, its final release waits until the
    // outermost hold ends, as the call returns.
    class Hold {
    public:
        explicit Hold(Object& object) : object_(object) {
            object_.AddRef();
            ++object_.holds_;
        }
        ~Hold() {
            --object_.holds_;
            object_.Release();
        }
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        Object& object_;
    };

    // The IUnknown of the object's identity.
    IUnknown* identity() {
        return static_cast<IUnknown*>(Derived::interfaces()[0].cast(static_cast<Derived*>(this)));
    }

    // Creates an object with one reference held by the caller.
    template <class... Args>
    static Derived* create(Args&&... args) {
        return new (std::nothrow) Derived(static_cast<Args&&>(args)...);
    }

    // Runs once, when the class factory has made the object and before it hands it out.
    void initialize() {}

protected:
    virtual ~Object() { ModuleState::objectDestroyed(); }
    // Runs once, before the last reference goes, while the object is whole.
    void finalRelease() {}
    // Runs when the last reference that is not a hold goes, during a call; the final
    // release follows when the call returns.
    void letGoDuringCall() {}

private:
    std::atomic<long> references_{1};
    long holds_ = 0;  // of the thread the object lives in, as its calls are
};

// A reference to an interface that releases it at the end of its life.
template <class I>
class Ref {
public:
    Ref() = default;
    // Takes over a reference the caller already holds.
    static Ref adopt(I* p) { Ref r; r.p_ = p; return r; }
    // Adds a reference of its own.
    explicit Ref(I* p) : p_(p) { if (p_) p_->AddRef(); }
    Ref(const Ref& o) : Ref(o.p_) {}
    Ref(Ref&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
    Ref& operator=(Ref o) noexcept { std::swap(p_, o.p_); return *this; }
    ~Ref() { if (p_) p_->Release(); }

    I* get() const { return p_; }
    I* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }
    // For out-parameters: releases what is held and hands out the slot.
    I** put() { reset(); return &p_; }
    void** putVoid() { return reinterpret_cast<void**>(put()); }
    void reset() { if (p_) { p_->Release(); p_ = nullptr; } }
    I* detach() { I* p = p_; p_ = nullptr; return p; }

    template <class Other>
    Ref<Other> query() const {
        Ref<Other> r;
        if (p_) p_->QueryInterface(__uuidof(Other), r.putVoid());
        return r;
    }

private:
    I* p_ = nullptr;
};

}  // namespace sorvanel::win32::com
