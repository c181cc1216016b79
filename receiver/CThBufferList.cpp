/*
 * Guards list operations with a Hold, which enters the critical section when made and leaves it on
 * return, after the result has been built. Two calls in a row are not one step: another thread may
 * change the list between them.
 */
#include "receiver/CThBufferList.h"

namespace {

class Hold {
public:
    explicit Hold(CRITICAL_SECTION& section) : m_section(section) { EnterCriticalSection(&m_section); }
    ~Hold() { LeaveCriticalSection(&m_section); }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

private:
    CRITICAL_SECTION& m_section;
};

} // namespace

CThBufferList g_transmitList;

CThBufferList::CThBufferList() : Base(10) {
    InitializeCriticalSection(&m_lock);
}

CThBufferList::~CThBufferList() {
    // The lock is gone from here on, so no other thread may still use the list, and the clearing
    // must go through Base.
    DeleteCriticalSection(&m_lock);
    Base::RemoveAll();
}

void CThBufferList::AddTail(const CString& text) {
    Hold hold(m_lock);
    Base::AddTail(text);
}

INT_PTR CThBufferList::AddTailDroppingOldest(const CString& text, INT_PTR cap) {
    Hold hold(m_lock);
    INT_PTR dropped = 0;
    // With a cap of 128 and 128 strings waiting, one goes and the new one makes 128 again. The
    // empty test ends the loop for a cap of 0 or less, where the new string is still added.
    while (Base::GetCount() >= cap && !Base::IsEmpty()) {
        Base::RemoveHead();
        ++dropped;
    }
    Base::AddTail(text);
    return dropped;
}

CString CThBufferList::RemoveHead() {
    Hold hold(m_lock);
    if (Base::IsEmpty()) {
        return CString();
    }
    return Base::RemoveHead();
}

BOOL CThBufferList::IsEmpty() {
    Hold hold(m_lock);
    return Base::IsEmpty();
}

INT_PTR CThBufferList::GetCount() {
    Hold hold(m_lock);
    return Base::GetCount();
}

void CThBufferList::RemoveAll() {
    Hold hold(m_lock);
    Base::RemoveAll();
}
