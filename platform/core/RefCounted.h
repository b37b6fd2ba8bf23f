// The IUnknown part shared by the layer's engine objects: one reference count, deletion on the last Release.
#pragma once

#include "platform/win32.h"

namespace platform {

// Derived implements Interface (itself an IUnknown) and is created with one reference held by its
// creator. QueryInterface answers IUnknown alone: the engines are reached only through the pointer
// their creation function hands out.
template <typename Derived, typename Interface>
class RefCounted : public Interface {
public:
    HRESULT QueryInterface(REFIID riid, void** object) override
    {
        if (!object) return E_POINTER;
        *object = nullptr;
        if (!(riid == IID_IUnknown)) return E_NOINTERFACE;
        AddRef();
        *object = static_cast<IUnknown*>(this);
        return S_OK;
    }

    ULONG AddRef() override { return ++references; }

    ULONG Release() override
    {
        const ULONG left = --references;
        if (left == 0) delete static_cast<Derived*>(this);
        return left;
    }

protected:
    RefCounted() = default;
    ~RefCounted() = default;  // destroyed by Release alone

private:
    ULONG references = 1;
};

}  // namespace platform
