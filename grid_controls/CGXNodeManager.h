// The grid family's map of objects made on first use: one object per DWORD key, from the runtime class
// given, kept until the manager goes.
#pragma once

#include "platform/base/CObject.h"

#include <map>

template <class T>
class CGXNodeManager {
public:
    explicit CGXNodeManager(CRuntimeClass* runtimeClass = nullptr) : m_pRuntimeClass(runtimeClass) {}
    // Deletes every object it made.
    virtual ~CGXNodeManager() {
        for (auto& [key, node] : m_nodes) {
            delete node;
        }
        m_nodes.clear();
    }
    CGXNodeManager(const CGXNodeManager&) = delete;
    CGXNodeManager& operator=(const CGXNodeManager&) = delete;

    // The object held under the key, or a new one kept under it (null when none can be made).
    virtual T* GetNode(DWORD key) {
        const auto found = m_nodes.find(key);
        if (found != m_nodes.end()) {
            return found->second;
        }
        CObject* made = m_pRuntimeClass ? m_pRuntimeClass->CreateObject() : nullptr;
        T* node = dynamic_cast<T*>(made);
        if (!node) {
            delete made;
            return nullptr;
        }
        m_nodes[key] = node;
        return node;
    }
    size_t GetNodeCount() const { return m_nodes.size(); }

protected:
    std::map<DWORD, T*> m_nodes;
    CRuntimeClass* m_pRuntimeClass;
};
