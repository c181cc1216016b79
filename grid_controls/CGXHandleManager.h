// Global memory blocks guarded until their ownership passes on (to a stream or lock-bytes object): each kept
// under the address of the variable that holds its handle, freed when removed with freeing asked, or when the
// manager goes.
#pragma once

#include "platform/base/GlobalMemory.h"

#include <map>

template <class T = void*>
class CGXHandleManager {
public:
    CGXHandleManager() = default;
    virtual ~CGXHandleManager() { FreeAll(); }
    CGXHandleManager(const CGXHandleManager&) = delete;
    CGXHandleManager& operator=(const CGXHandleManager&) = delete;

    virtual void FreeHandle(T handle) { ::GlobalFree(handle); }
    void SetAt(T* key, T handle) { m_handles[key] = handle; }
    void Remove(T* key, BOOL free) {
        const auto found = m_handles.find(key);
        if (found == m_handles.end()) {
            return;
        }
        T handle = found->second;
        m_handles.erase(found);
        if (free && handle) {
            FreeHandle(handle);
        }
    }
    void FreeAll() {
        for (auto& [key, handle] : m_handles) {
            if (handle) {
                FreeHandle(handle);
            }
        }
        m_handles.clear();
    }

private:
    std::map<T*, T> m_handles;
};
