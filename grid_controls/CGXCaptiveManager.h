// A pool of objects that are never freed while the program runs: released objects keep their value on a
// free list until they are taken again. Each object taken gets a handle id of its own, by which an archive
// written in this process refers to it; the id stands for the object until it is taken again, so a
// reference to a reused object, or one read from another process's archive, finds nothing.
#pragma once

#include "platform/base/Win32Types.h"

#include <algorithm>
#include <list>
#include <unordered_map>

template <class T>
class CGXCaptiveManager {
public:
    CGXCaptiveManager() = default;
    ~CGXCaptiveManager() { DeleteAll(); }
    CGXCaptiveManager(const CGXCaptiveManager&) = delete;
    CGXCaptiveManager& operator=(const CGXCaptiveManager&) = delete;

    // The oldest free object (its old id withdrawn), or a new one; under a new id either way.
    T* Acquire() {
        T* object = nullptr;
        if (!m_free.empty()) {
            object = m_free.front();
            m_free.pop_front();
            Forget(object);
        } else {
            object = new T;
        }
        DWORD id = m_nextId;
        while (id == 0 || m_byId.count(id)) {
            ++id;
        }
        m_nextId = id + 1;
        m_byId[id] = object;
        m_idOf[object] = id;
        return object;
    }
    // Back to the tail of the free list, value and id kept.
    void Release(T* object) {
        if (object) {
            m_free.push_back(object);
        }
    }
    T* Lookup(DWORD id) const {
        const auto found = m_byId.find(id);
        return found == m_byId.end() ? nullptr : found->second;
    }
    // Released and not taken again since.
    bool IsFree(const T* object) const {
        return std::find(m_free.begin(), m_free.end(), object) != m_free.end();
    }
    DWORD IdOf(const T* object) const {
        const auto found = m_idOf.find(object);
        return found == m_idOf.end() ? 0 : found->second;
    }
    // Deletes every free object (at exit); objects still taken stay.
    void DeleteAll() {
        for (T* object : m_free) {
            Forget(object);
            delete object;
        }
        m_free.clear();
    }
    size_t GetFreeCount() const { return m_free.size(); }

private:
    void Forget(const T* object) {
        const auto found = m_idOf.find(object);
        if (found != m_idOf.end()) {
            m_byId.erase(found->second);
            m_idOf.erase(found);
        }
    }

    std::list<T*> m_free;
    std::unordered_map<DWORD, T*> m_byId;
    std::unordered_map<const T*, DWORD> m_idOf;
    DWORD m_nextId = 1;
};
