// The COM interfaces an OLE viewer holds for its open object, each under the address of its static interface
// id (so lookups compare addresses). The manager owns one reference to each and releases it on removal.
#pragma once

#include "platform/ole/ComInterfaces.h"

#include <map>

template <class T = IUnknown>
class CGXInterfaceManager {
public:
    CGXInterfaceManager() = default;
    ~CGXInterfaceManager() { ReleaseAll(); }
    CGXInterfaceManager(const CGXInterfaceManager&) = delete;
    CGXInterfaceManager& operator=(const CGXInterfaceManager&) = delete;

    // Takes over the caller's reference; an interface held under the id before is released.
    void Add(T* object, const GUID* iid) {
        T*& slot = m_interfaces[iid];
        if (slot) {
            slot->Release();
        }
        slot = object;
    }
    T* Lookup(const GUID* iid) const {
        const auto found = m_interfaces.find(iid);
        return found == m_interfaces.end() ? nullptr : found->second;
    }
    void Remove(const GUID* iid, BOOL release) {
        const auto found = m_interfaces.find(iid);
        if (found == m_interfaces.end()) {
            return;
        }
        T* object = found->second;
        m_interfaces.erase(found);
        if (release && object) {
            object->Release();
        }
    }
    void ReleaseAll() {
        // Taken out first: a Release may call back into the manager.
        std::map<const GUID*, T*> held;
        held.swap(m_interfaces);
        for (auto& [iid, object] : held) {
            if (object) {
                object->Release();
            }
        }
    }
    size_t GetCount() const { return m_interfaces.size(); }

private:
    std::map<const GUID*, T*> m_interfaces;
};
