// Reference counting and interface lookup shared by every Direct2D/DirectWrite object of the layer.
#pragma once


#include "platform/d2d.h"

namespace platform::cairo {

// Objects of the layer alive right now (every ComObject counts once); lets tests prove that
// rebuilding device resources leaves exactly one set behind.
long liveObjectCount();
void countObject(int delta);

// Base of every object: holds the reference count and deletes itself on the last Release.
// Implements AddRef/Release for all the interfaces it derives from at once, and QueryInterface
// through findInterface, which each class answers for the interfaces it really has.
template <typename Primary, typename... More>
class ComObject : public Primary, public More... {
public:
    ComObject() { countObject(1); }
    virtual ~ComObject() { countObject(-1); }

    ComObject(const ComObject&) = delete;
    ComObject& operator=(const ComObject&) = delete;

    HRESULT QueryInterface(REFIID riid, void** object) override
    {
        if (object == nullptr) return E_POINTER;
        *object = nullptr;
        void* found = riid == IID_IUnknown ? static_cast<Primary*>(this) : findInterface(riid);
        if (found == nullptr) return E_NOINTERFACE;
        AddRef();
        *object = found;
        return S_OK;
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

}  // namespace platform::cairo
