// The IUnknown part of every COM-style object of the layer, graphics and sound alike: one reference
// count, deletion on the last Release, and QueryInterface for the interfaces the object really has.
#pragma once

#include "platform/win32.h"

namespace platform {

// What QueryInterface does with the pointer found for the interface asked for (null: the object has
// none): E_POINTER without somewhere to put it, E_NOINTERFACE, or S_OK with a new reference held
// through `object`.
inline HRESULT handOutInterface(IUnknown& owner, void* found, void** out)
{
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (found == nullptr) return E_NOINTERFACE;
    owner.AddRef();
    *out = found;
    return S_OK;
}

// Base of every object: Primary (an IUnknown) and More are the interfaces it implements. It is
// created with one reference held by its creator and deletes itself on the last Release.
// QueryInterface answers IUnknown with the Primary pointer, the object's identity, and any other
// interface through findInterface, which each class answers for the interfaces it really has.
template <typename Primary, typename... More>
class ComObject : public Primary, public More... {
public:
    ComObject() = default;
    virtual ~ComObject() = default;

    ComObject(const ComObject&) = delete;
    ComObject& operator=(const ComObject&) = delete;

    HRESULT QueryInterface(REFIID riid, void** object) override
    {
        Primary& identity = *this;
        return handOutInterface(identity, riid == IID_IUnknown ? &identity : findInterface(riid), object);
    }
    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override
    {
        const ULONG left = --refs_;
        if (left == 0) delete this;
        return left;
    }

protected:
    // The interface pointer for riid (other than IUnknown), or null when the object has none.
    virtual void* findInterface(REFIID) { return nullptr; }

private:
    ULONG refs_ = 1;
};

// Releases and nulls a held interface, only when set.
template <typename T>
void releaseAndNull(T*& held)
{
    if (held != nullptr) {
        held->Release();
        held = nullptr;
    }
}

// Holds a new reference to an interface (or null).
template <typename T>
T* addRefd(T* p)
{
    if (p != nullptr) p->AddRef();
    return p;
}

}  // namespace platform
