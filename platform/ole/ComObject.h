// The reference count and QueryInterface every object of the layer shares: an object answers IID_IUnknown
// and the ids it lists, starts with one reference and deletes itself with the last Release. Also the seek
// arithmetic of the layer's streams.
#pragma once

#include "platform/ole/ComInterfaces.h"

#include <atomic>

template <class Interface, const IID*... Iids>
class ComObject : public Interface {
public:
    ComObject() = default;
    ComObject(const ComObject&) = delete;
    ComObject& operator=(const ComObject&) = delete;

    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (!object) {
            return E_POINTER;
        }
        if (iid == IID_IUnknown || ((iid == *Iids) || ...)) {
            *object = static_cast<Interface*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override {
        const ULONG left = --m_refs;
        if (left == 0) {
            OnFinalRelease();
            delete this;
        }
        return left;
    }

protected:
    virtual ~ComObject() = default;
    // Work still to do before the object goes (writing what it changed).
    virtual void OnFinalRelease() {}

private:
    std::atomic<ULONG> m_refs{1};
};

// The position a stream's Seek moves to from `current` in data of `size` bytes, at most `limit`;
// STG_E_SEEKERROR before the start or past the limit.
inline HRESULT StreamSeekTarget(LARGE_INTEGER move, DWORD origin, ULONGLONG current, ULONGLONG size,
                                ULONGLONG limit, ULONGLONG& target) {
    LONGLONG base = 0;
    switch (origin) {
    case STREAM_SEEK_SET:
        break;
    case STREAM_SEEK_CUR:
        base = static_cast<LONGLONG>(current);
        break;
    case STREAM_SEEK_END:
        base = static_cast<LONGLONG>(size);
        break;
    default:
        return STG_E_INVALIDFUNCTION;
    }
    if (move.QuadPart < -base || (move.QuadPart > 0 && static_cast<ULONGLONG>(move.QuadPart) > limit) ||
        static_cast<ULONGLONG>(base + move.QuadPart) > limit) {
        return STG_E_SEEKERROR;
    }
    target = static_cast<ULONGLONG>(base + move.QuadPart);
    return S_OK;
}
