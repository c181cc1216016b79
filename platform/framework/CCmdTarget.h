// Command targets and their static message maps.
//
// A message map is a table of entries, each holding a small thunk instantiated for the handler's class and
// member function: the thunk unpacks the message into the handler's own argument types and calls it, so no
// member pointer is ever cast to another signature. BEGIN_MESSAGE_MAP defines the table inside a static
// member function of the class, which is what lets protected and private handlers be named in it.
#pragma once

#include "platform/base/CObject.h"
#include "platform/base/CString.h"
#include "platform/base/WindowTypes.h"
#include "platform/display/WindowMessages.h"
#include "platform/framework/AfxRes.h"

// Declarations are enough here, since this header only stores and passes pointers to CWnd and
// CMenu.
class CCmdTarget;
class CCmdUI;
class CWnd;
class CMenu;

// What one dispatch carries to a thunk, and what the handler answers.
struct AFX_MSGCALL {
    // DispatchCmdEntry copies this from the entry, so for a notification it holds WM_NOTIFY and
    // not the notification code.
    UINT message = 0;
    // Read by the thunks for ON_MESSAGE and thread messages. DispatchCmdEntry leaves wParam and
    // lParam at 0, because command handlers get their data through nID and pExtra.
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    // Among the thunks below only AfxThunkMessage writes this; notification handlers answer
    // through AFX_NOTIFY::pResult.
    LRESULT result = 0;
    UINT nID = 0;           // command or control id; the CTLCOLOR kind for WM_CTLCOLOR entries
    void* pExtra = nullptr; // CCmdUI* for updates, AFX_NOTIFY* for notifications
};

// Bundles the two pointers a WM_NOTIFY handler takes, so that both travel through the single
// pExtra. The notify thunks read the members directly, so whoever dispatches a notification must
// point pExtra at a filled one.
struct AFX_NOTIFY {
    // Where the handler stores its LRESULT. This is separate from the thunk's BOOL, which says
    // only whether the entry took the notification.
    LRESULT* pResult;
    NMHDR* pNMHDR;
};

// Answers FALSE when the handler declined (the _EX entries), so the search goes on.
using AFX_THUNK = BOOL (*)(CCmdTarget* target, AFX_MSGCALL& call);

// The kind decides which fields Matches compares: the message number, the registered number, the
// code with an id range, the id range alone, or the code alone. Entries of different kinds do not
// match each other's searches, so a command handler and an update handler can share one id in the
// same table.
enum AfxEntryKind : UINT {
    AfxKindWindow = 0,     // a window message (or a reflected one) by number
    AfxKindRegistered,     // a window message whose number is in *pnRegistered
    AfxKindCommand,        // WM_COMMAND: CN_COMMAND (code 0) or a control notification code
    AfxKindUpdateUI,       // CN_UPDATE_COMMAND_UI
    AfxKindNotify,         // WM_NOTIFY by code and control id
    AfxKindReflectCommand, // WM_COMMAND reflected to the control, by code
    AfxKindReflectNotify,  // WM_NOTIFY reflected to the control, by code
    AfxKindThread,         // a thread message (CWinThread maps)
    // A thread message whose number is in *pnRegistered.
    AfxKindRegisteredThread,
};

// One row of a map. The ON_ macros fill it by position, so moving or inserting a field here means
// changing each macro that writes a row.
struct AFX_MSGMAP_ENTRY {
    // Compared only for the plain window and thread kinds. In command and notification rows it is
    // merely handed to the thunk as call.message.
    UINT nMessage;
    UINT nKind;
    // Compared for commands, notifications and their reflected forms; the other rows below write
    // 0, which is not looked at.
    UINT nCode;
    // First id of a range that includes both ends: 100 to 102 takes 100, 101 and 102. The macros
    // for one id write it to both fields.
    UINT nID;
    UINT nLastID;
    // The address of a variable and not its value, because RegisterWindowMessage supplies the
    // number only at run time. Null in rows of the other kinds.
    const UINT* pnRegistered;
    AFX_THUNK pfn; // null ends the table
};

struct AFX_MSGMAP {
    // A function rather than a pointer to the base's map, so that each map can be a static inside
    // its function and be reached whatever the order in which files are initialized. Null in
    // CCmdTarget's own map, where the walk ends.
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    // No length is kept: a walk runs until it meets the row with a null pfn, so a table without
    // that row would be read past its end.
    const AFX_MSGMAP_ENTRY* lpEntries;
};

// Filled instead of calling the handler when OnCmdMsg is asked only whether one exists.
struct AFX_CMDHANDLERINFO {
    // CCmdTarget::OnCmdMsg writes both members only on a match, so they stay null after a query
    // that found nothing.
    CCmdTarget* pTarget = nullptr;
    const AFX_MSGMAP_ENTRY* pEntry = nullptr;
};

// Base of the objects that can take commands. OnCmdMsg finds and calls handlers for commands,
// updates and notifications; FindMessageEntry only finds an entry and leaves the call to its
// caller. Both start at the virtual GetMessageMap, so a call through a base pointer still searches
// the object's real class first.
class CCmdTarget : public CObject {
    DECLARE_DYNAMIC(CCmdTarget)

public:
    CCmdTarget() = default;
    ~CCmdTarget() override = default;

    // nCode: CN_COMMAND, CN_UPDATE_COMMAND_UI (pExtra is the CCmdUI), a control notification code, or
    // MAKELONG(code, WM_NOTIFY) (pExtra is an AFX_NOTIFY). Answers whether a handler took it.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

    // Sets the cursor at once and keeps no count: one EndWaitCursor shows the arrow, however many
    // calls to this came before.
    void BeginWaitCursor();
    void EndWaitCursor();
    // Does the same as BeginWaitCursor, for a wait during which something else has changed the
    // cursor.
    void RestoreWaitCursor();

    // The first entry of this object's maps (most derived first) that matches.
    const AFX_MSGMAP_ENTRY* FindMessageEntry(UINT kind, UINT message, UINT code, UINT id) const;

protected:
    // Static, so that a derived class's map can store its address as pfnGetBaseMap without having
    // an object. Protected access is enough, since END_MESSAGE_MAP names it inside a member
    // function of the derived class.
    static const AFX_MSGMAP* GetThisMessageMap();
    // Virtual, so that a search begins at the object's real class. A class that declares no map
    // inherits this answer and so uses its nearest ancestor's map.
    virtual const AFX_MSGMAP* GetMessageMap() const;
    // Runs a command entry for nID (updates get the CCmdUI's routing answer).
    BOOL DispatchCmdEntry(const AFX_MSGMAP_ENTRY* entry, UINT nID, int nCode, void* pExtra);
};

// The state of one user-interface item (menu item, control, pane) asked for by the idle update.
class CCmdUI {
public:
    CCmdUI() = default;
    virtual ~CCmdUI() = default;

    // DoUpdate passes this id to the target and skips 0 and ids whose low word is 0xFFFF.
    UINT m_nID = 0;
    UINT m_nIndex = 0;
    // The default Enable, SetCheck and SetText act on m_pOther only, so an object that stands for
    // a menu item needs overrides that use these pointers.
    CMenu* m_pMenu = nullptr;
    CMenu* m_pSubMenu = nullptr;
    CMenu* m_pParentMenu = nullptr;
    // May be null: the default methods then change nothing on screen, though Enable still records
    // that it was called.
    CWnd* m_pOther = nullptr; // a control or bar standing for the item
    UINT m_nIndexMax = 0;
    // Tells DoUpdate that a handler decided the enabled state. An override of Enable must set it
    // too, or with bDisableIfNoHndler DoUpdate would overrule the handler by whether the command
    // has one.
    BOOL m_bEnableChanged = FALSE;
    // Has a meaning only around one handler call: DispatchCmdEntry clears it before, reads it
    // after and then restores the earlier value.
    BOOL m_bContinueRouting = FALSE;

    // Virtual, so that a derived class can apply the state to something other than a window, or
    // just record it as CTestCmdUI does.
    virtual void Enable(BOOL bOn = TRUE);
    virtual void SetCheck(int nCheck = 1); // 0 clear, 1 checked, 2 indeterminate
    // Goes through the virtual SetCheck with 1 or 0, so overriding SetCheck is enough to change
    // both. Other items of a radio group are not touched; each needs its own update.
    virtual void SetRadio(BOOL bOn = TRUE);
    virtual void SetText(LPCTSTR lpszText);
    void ContinueRouting() { m_bContinueRouting = TRUE; }

    // Asks the target; with bDisableIfNoHndler an item nobody updates is enabled only when some target
    // would run the command.
    BOOL DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler);
};

// Collects the state without touching anything: whether a command may run now.
class CTestCmdUI : public CCmdUI {
public:
    // Starts as allowed: a command whose update handler sets only a check or a text stays enabled,
    // unless DoUpdate is asked to disable items without a command handler and finds none.
    CTestCmdUI() { m_bEnabled = TRUE; }
    void Enable(BOOL bOn = TRUE) override {
        m_bEnabled = bOn;
        // Needed as in the base class, so that DoUpdate keeps the handler's decision instead of
        // replacing it.
        m_bEnableChanged = TRUE;
    }
    // Check, radio and text have no bearing on whether the command may run, so an ordinary update
    // handler can call these on a test object without effect.
    void SetCheck(int) override {}
    void SetRadio(BOOL) override {}
    void SetText(LPCTSTR) override {}
    BOOL m_bEnabled;
};

// ---- Thunks for the command entries
template <class T, auto F>
BOOL AfxThunkCommand(CCmdTarget* t, AFX_MSGCALL&) {
    (static_cast<T*>(t)->*F)();
    // The handler returns nothing, so being found means taking the command and the search ends
    // here. ON_CONTROL and ON_CONTROL_REFLECT use this thunk as well.
    return TRUE;
}
// Passes the id that was dispatched, which is how one handler for a range tells its items apart:
// with a range of 100 to 109, command 104 arrives as 104. The cast to T holds because the row sits
// in T's map, which is reached only from T or classes derived from it.
template <class T, auto F>
BOOL AfxThunkCommandId(CCmdTarget* t, AFX_MSGCALL& c) {
    (static_cast<T*>(t)->*F)(c.nID);
    return TRUE;
}
// The handler's own answer goes back to OnCmdMsg. On FALSE the search continues with later rows of
// this map and then with the base maps, so several _EX handlers for one id can run in turn.
template <class T, auto F>
BOOL AfxThunkCommandEx(CCmdTarget* t, AFX_MSGCALL& c) {
    return (static_cast<T*>(t)->*F)(c.nID) ? TRUE : FALSE;
}
template <class T, auto F>
BOOL AfxThunkUpdateUI(CCmdTarget* t, AFX_MSGCALL& c) {
    (static_cast<T*>(t)->*F)(static_cast<CCmdUI*>(c.pExtra));
    // DispatchCmdEntry does not use this answer for updates; m_bContinueRouting decides whether
    // the search goes on.
    return TRUE;
}
// The id is left out, as a row for a single control has only one. ON_NOTIFY_REFLECT shares this
// thunk, because a reflected handler takes the same two arguments.
template <class T, auto F>
BOOL AfxThunkNotify(CCmdTarget* t, AFX_MSGCALL& c) {
    auto* n = static_cast<AFX_NOTIFY*>(c.pExtra);
    (static_cast<T*>(t)->*F)(n->pNMHDR, n->pResult);
    return TRUE;
}
// The id comes first, ahead of the header and the result pointer, so that a range handler knows
// which control is meant.
template <class T, auto F>
BOOL AfxThunkNotifyId(CCmdTarget* t, AFX_MSGCALL& c) {
    auto* n = static_cast<AFX_NOTIFY*>(c.pExtra);
    (static_cast<T*>(t)->*F)(c.nID, n->pNMHDR, n->pResult);
    return TRUE;
}
// Takes the same arguments as AfxThunkNotifyId, but the handler returns whether it took the
// notification. A handler that declines should leave *pResult to whoever takes it later.
template <class T, auto F>
BOOL AfxThunkNotifyEx(CCmdTarget* t, AFX_MSGCALL& c) {
    auto* n = static_cast<AFX_NOTIFY*>(c.pExtra);
    return (static_cast<T*>(t)->*F)(c.nID, n->pNMHDR, n->pResult) ? TRUE : FALSE;
}
// Unlike AfxThunkNotifyEx it passes no id: the handler belongs to the control that the
// notification is about.
template <class T, auto F>
BOOL AfxThunkReflectNotifyEx(CCmdTarget* t, AFX_MSGCALL& c) {
    auto* n = static_cast<AFX_NOTIFY*>(c.pExtra);
    return (static_cast<T*>(t)->*F)(n->pNMHDR, n->pResult) ? TRUE : FALSE;
}
// The reflected command carries nothing the handler is given; only its answer, taken or declined,
// travels back.
template <class T, auto F>
BOOL AfxThunkReflectCommandEx(CCmdTarget* t, AFX_MSGCALL&) {
    return (static_cast<T*>(t)->*F)() ? TRUE : FALSE;
}
template <class T, auto F>
BOOL AfxThunkMessage(CCmdTarget* t, AFX_MSGCALL& c) {
    // The handler's LRESULT and the fact that it ran are kept apart: a handler that returns 0 has
    // still taken the message.
    c.result = (static_cast<T*>(t)->*F)(c.wParam, c.lParam);
    return TRUE;
}
// A thread message has no sender waiting for an answer, so the handler's result is not kept and
// c.result stays as it was.
template <class T, auto F>
BOOL AfxThunkThreadMessage(CCmdTarget* t, AFX_MSGCALL& c) {
    (static_cast<T*>(t)->*F)(c.wParam, c.lParam);
    return TRUE;
}

// ---- Declaring and defining maps
// Leaves the access protected, where the handlers that follow it usually belong.
#define DECLARE_MESSAGE_MAP()                                                                                \
protected:                                                                                                   \
    static const AFX_MSGMAP* GetThisMessageMap();                                                            \
    const AFX_MSGMAP* GetMessageMap() const override;

// Defines both functions that DECLARE_MESSAGE_MAP declares and leaves the entry array open for the
// ON_ rows, so END_MESSAGE_MAP must follow to close it. The rows name ThisClass and the end macro
// names TheBaseClass, which spares repeating the classes in each row. ThisClass is marked
// maybe_unused because a map without rows never names it.
#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                                               \
    const AFX_MSGMAP* theClass::GetMessageMap() const {                                                      \
        return GetThisMessageMap();                                                                          \
    }                                                                                                        \
    const AFX_MSGMAP* theClass::GetThisMessageMap() {                                                        \
        using ThisClass [[maybe_unused]] = theClass;                                                         \
        using TheBaseClass = baseClass;                                                                      \
        static const AFX_MSGMAP_ENTRY _messageEntries[] = {

// Adds the row with the null thunk that stops each walk, then links to the base's map. If the
// named base declares no map, its inherited GetThisMessageMap gives the nearest ancestor's. Naming
// a class further up than the direct base would leave the maps in between out of the search.
#define END_MESSAGE_MAP()                                                                                    \
    { 0, 0, 0, 0, 0, nullptr, nullptr }                                                                      \
    }                                                                                                        \
    ;                                                                                                        \
    static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]};            \
    return &messageMap;                                                                                      \
    }

// ---- Command entries
#define ON_COMMAND(id, memberFxn)                                                                            \
    {WM_COMMAND,                                                                                             \
     AfxKindCommand,                                                                                         \
     CN_COMMAND,                                                                                             \
     static_cast<UINT>(id),                                                                                  \
     static_cast<UINT>(id),                                                                                  \
     nullptr,                                                                                                \
     &AfxThunkCommand<ThisClass, &ThisClass::memberFxn>},
// Both ends belong to the range. The handler must accept the id, unlike an ON_COMMAND handler.
#define ON_COMMAND_RANGE(id, idLast, memberFxn)                                                              \
    {WM_COMMAND,                                                                                             \
     AfxKindCommand,                                                                                         \
     CN_COMMAND,                                                                                             \
     static_cast<UINT>(id),                                                                                  \
     static_cast<UINT>(idLast),                                                                              \
     nullptr,                                                                                                \
     &AfxThunkCommandId<ThisClass, &ThisClass::memberFxn>},
// The handler takes the id even though the row has only one, because the thunk is shared with
// ON_COMMAND_EX_RANGE. It returns FALSE to let a later row or a base class have the command.
#define ON_COMMAND_EX(id, memberFxn)                                                                         \
    {WM_COMMAND,                                                                                             \
     AfxKindCommand,                                                                                         \
     CN_COMMAND,                                                                                             \
     static_cast<UINT>(id),                                                                                  \
     static_cast<UINT>(id),                                                                                  \
     nullptr,                                                                                                \
     &AfxThunkCommandEx<ThisClass, &ThisClass::memberFxn>},
// The handler can choose within the range: for 200 to 205 it may take 203 and answer FALSE for
// 204, which then goes on to later rows.
#define ON_COMMAND_EX_RANGE(id, idLast, memberFxn)                                                           \
    {WM_COMMAND,                                                                                             \
     AfxKindCommand,                                                                                         \
     CN_COMMAND,                                                                                             \
     static_cast<UINT>(id),                                                                                  \
     static_cast<UINT>(idLast),                                                                              \
     nullptr,                                                                                                \
     &AfxThunkCommandEx<ThisClass, &ThisClass::memberFxn>},
// The row's kind is what separates it from ON_COMMAND for the same id; WM_COMMAND and the code 0
// are not compared. The handler takes a CCmdUI*.
#define ON_UPDATE_COMMAND_UI(id, memberFxn)                                                                  \
    {WM_COMMAND,                                                                                             \
     AfxKindUpdateUI,                                                                                        \
     0,                                                                                                      \
     static_cast<UINT>(id),                                                                                  \
     static_cast<UINT>(id),                                                                                  \
     nullptr,                                                                                                \
     &AfxThunkUpdateUI<ThisClass, &ThisClass::memberFxn>},
// The handler gets no separate id and reads m_nID of the CCmdUI to learn which item of the range
// is being asked for.
#define ON_UPDATE_COMMAND_UI_RANGE(id, idLast, memberFxn)                                                    \
    {WM_COMMAND,                                                                                             \
     AfxKindUpdateUI,                                                                                        \
     0,                                                                                                      \
     static_cast<UINT>(id),                                                                                  \
     static_cast<UINT>(idLast),                                                                              \
     nullptr,                                                                                                \
     &AfxThunkUpdateUI<ThisClass, &ThisClass::memberFxn>},
// Uses the same kind as ON_COMMAND and differs only in the code, so a notification and a menu
// command are found by the same search. The handler takes no arguments.
#define ON_CONTROL(wNotifyCode, id, memberFxn)                                                               \
    {WM_COMMAND,                                                                                             \
     AfxKindCommand,                                                                                         \
     static_cast<UINT>(static_cast<WORD>(wNotifyCode)),                                                      \
     static_cast<UINT>(id),                                                                                  \
     static_cast<UINT>(id),                                                                                  \
     nullptr,                                                                                                \
     &AfxThunkCommand<ThisClass, &ThisClass::memberFxn>},
// The handler receives the control's id but not the code, so one function used for several codes
// cannot tell them apart.
#define ON_CONTROL_RANGE(wNotifyCode, id, idLast, memberFxn)                                                 \
    {WM_COMMAND,                                                                                             \
     AfxKindCommand,                                                                                         \
     static_cast<UINT>(static_cast<WORD>(wNotifyCode)),                                                      \
     static_cast<UINT>(id),                                                                                  \
     static_cast<UINT>(idLast),                                                                              \
     nullptr,                                                                                                \
     &AfxThunkCommandId<ThisClass, &ThisClass::memberFxn>},
// The inner cast keeps the low 16 bits of a negative code: NM_CLICK, which is -2, is stored as
// 0xFFFE. The handler takes the NMHDR* and the LRESULT*.
#define ON_NOTIFY(wNotifyCode, id, memberFxn)                                                                \
    {WM_NOTIFY,                                                                                              \
     AfxKindNotify,                                                                                          \
     static_cast<UINT>(static_cast<WORD>(wNotifyCode)),                                                      \
     static_cast<UINT>(id),                                                                                  \
     static_cast<UINT>(id),                                                                                  \
     nullptr,                                                                                                \
     &AfxThunkNotify<ThisClass, &ThisClass::memberFxn>},
// Suits a run of controls with consecutive ids; the handler takes the id before the header and the
// result pointer.
#define ON_NOTIFY_RANGE(wNotifyCode, id, idLast, memberFxn)                                                  \
    {WM_NOTIFY,                                                                                              \
     AfxKindNotify,                                                                                          \
     static_cast<UINT>(static_cast<WORD>(wNotifyCode)),                                                      \
     static_cast<UINT>(id),                                                                                  \
     static_cast<UINT>(idLast),                                                                              \
     nullptr,                                                                                                \
     &AfxThunkNotifyId<ThisClass, &ThisClass::memberFxn>},
// The handler can look at the header before it decides, and a FALSE answer leaves the notification
// to later rows and base classes. It takes the id as well, as the range form does.
#define ON_NOTIFY_EX(wNotifyCode, id, memberFxn)                                                             \
    {WM_NOTIFY,                                                                                              \
     AfxKindNotify,                                                                                          \
     static_cast<UINT>(static_cast<WORD>(wNotifyCode)),                                                      \
     static_cast<UINT>(id),                                                                                  \
     static_cast<UINT>(id),                                                                                  \
     nullptr,                                                                                                \
     &AfxThunkNotifyEx<ThisClass, &ThisClass::memberFxn>},
// Differs from ON_NOTIFY_EX only in the last id; the thunk already passes the id.
#define ON_NOTIFY_EX_RANGE(wNotifyCode, id, idLast, memberFxn)                                               \
    {WM_NOTIFY,                                                                                              \
     AfxKindNotify,                                                                                          \
     static_cast<UINT>(static_cast<WORD>(wNotifyCode)),                                                      \
     static_cast<UINT>(id),                                                                                  \
     static_cast<UINT>(idLast),                                                                              \
     nullptr,                                                                                                \
     &AfxThunkNotifyEx<ThisClass, &ThisClass::memberFxn>},
// Goes into the control's own map rather than its parent's. The ids are 0 because Matches compares
// only the code for reflected rows.
#define ON_CONTROL_REFLECT(wNotifyCode, memberFxn)                                                           \
    {WM_REFLECT_BASE + WM_COMMAND,                                                                           \
     AfxKindReflectCommand,                                                                                  \
     static_cast<UINT>(static_cast<WORD>(wNotifyCode)),                                                      \
     0,                                                                                                      \
     0,                                                                                                      \
     nullptr,                                                                                                \
     &AfxThunkCommand<ThisClass, &ThisClass::memberFxn>},
// The handler takes no arguments and returns whether it took the notification; a handler of the
// plain form counts as having taken it.
#define ON_CONTROL_REFLECT_EX(wNotifyCode, memberFxn)                                                        \
    {WM_REFLECT_BASE + WM_COMMAND,                                                                           \
     AfxKindReflectCommand,                                                                                  \
     static_cast<UINT>(static_cast<WORD>(wNotifyCode)),                                                      \
     0,                                                                                                      \
     0,                                                                                                      \
     nullptr,                                                                                                \
     &AfxThunkReflectCommandEx<ThisClass, &ThisClass::memberFxn>},
// The handler has the same signature as for ON_NOTIFY, so one function can serve either macro.
#define ON_NOTIFY_REFLECT(wNotifyCode, memberFxn)                                                            \
    {WM_REFLECT_BASE + WM_NOTIFY,                                                                            \
     AfxKindReflectNotify,                                                                                   \
     static_cast<UINT>(static_cast<WORD>(wNotifyCode)),                                                      \
     0,                                                                                                      \
     0,                                                                                                      \
     nullptr,                                                                                                \
     &AfxThunkNotify<ThisClass, &ThisClass::memberFxn>},
// The handler takes only the header and the result pointer; a handler written for ON_NOTIFY_EX,
// with the id first, does not compile here.
#define ON_NOTIFY_REFLECT_EX(wNotifyCode, memberFxn)                                                         \
    {WM_REFLECT_BASE + WM_NOTIFY,                                                                            \
     AfxKindReflectNotify,                                                                                   \
     static_cast<UINT>(static_cast<WORD>(wNotifyCode)),                                                      \
     0,                                                                                                      \
     0,                                                                                                      \
     nullptr,                                                                                                \
     &AfxThunkReflectNotifyEx<ThisClass, &ThisClass::memberFxn>},

// BN_CLICKED is 0, the same code as CN_COMMAND, so this row equals ON_COMMAND for the same id. If
// one map has both, the first one listed takes the click.
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(BN_DOUBLECLICKED, id, memberFxn)
#define ON_BN_SETFOCUS(id, memberFxn) ON_CONTROL(BN_SETFOCUS, id, memberFxn)
#define ON_BN_KILLFOCUS(id, memberFxn) ON_CONTROL(BN_KILLFOCUS, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_EN_UPDATE(id, memberFxn) ON_CONTROL(EN_UPDATE, id, memberFxn)
#define ON_EN_SETFOCUS(id, memberFxn) ON_CONTROL(EN_SETFOCUS, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(EN_KILLFOCUS, id, memberFxn)
#define ON_EN_MAXTEXT(id, memberFxn) ON_CONTROL(EN_MAXTEXT, id, memberFxn)
#define ON_EN_HSCROLL(id, memberFxn) ON_CONTROL(EN_HSCROLL, id, memberFxn)
#define ON_EN_VSCROLL(id, memberFxn) ON_CONTROL(EN_VSCROLL, id, memberFxn)
// These shorthands fix the code and leave the id to tell controls apart, as codes of different
// control classes overlap: CBN_SELCHANGE and LBN_SELCHANGE are both 1.
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_CBN_DBLCLK(id, memberFxn) ON_CONTROL(CBN_DBLCLK, id, memberFxn)
#define ON_CBN_SETFOCUS(id, memberFxn) ON_CONTROL(CBN_SETFOCUS, id, memberFxn)
#define ON_CBN_KILLFOCUS(id, memberFxn) ON_CONTROL(CBN_KILLFOCUS, id, memberFxn)
#define ON_CBN_EDITCHANGE(id, memberFxn) ON_CONTROL(CBN_EDITCHANGE, id, memberFxn)
#define ON_CBN_EDITUPDATE(id, memberFxn) ON_CONTROL(CBN_EDITUPDATE, id, memberFxn)
#define ON_CBN_DROPDOWN(id, memberFxn) ON_CONTROL(CBN_DROPDOWN, id, memberFxn)
#define ON_CBN_CLOSEUP(id, memberFxn) ON_CONTROL(CBN_CLOSEUP, id, memberFxn)
#define ON_CBN_SELENDOK(id, memberFxn) ON_CONTROL(CBN_SELENDOK, id, memberFxn)
#define ON_CBN_SELENDCANCEL(id, memberFxn) ON_CONTROL(CBN_SELENDCANCEL, id, memberFxn)
#define ON_LBN_SELCHANGE(id, memberFxn) ON_CONTROL(LBN_SELCHANGE, id, memberFxn)
#define ON_LBN_DBLCLK(id, memberFxn) ON_CONTROL(LBN_DBLCLK, id, memberFxn)
#define ON_LBN_SELCANCEL(id, memberFxn) ON_CONTROL(LBN_SELCANCEL, id, memberFxn)
#define ON_LBN_SETFOCUS(id, memberFxn) ON_CONTROL(LBN_SETFOCUS, id, memberFxn)
#define ON_LBN_KILLFOCUS(id, memberFxn) ON_CONTROL(LBN_KILLFOCUS, id, memberFxn)
// STN_CLICKED is 0 as well, so this too matches like ON_COMMAND. A static control sends it only
// with the SS_NOTIFY style.
#define ON_STN_CLICKED(id, memberFxn) ON_CONTROL(STN_CLICKED, id, memberFxn)
#define ON_STN_DBLCLK(id, memberFxn) ON_CONTROL(STN_DBLCLK, id, memberFxn)

// ---- User messages: LRESULT handler(WPARAM, LPARAM)
#define ON_MESSAGE(message, memberFxn)                                                                       \
    {static_cast<UINT>(message),                                                                             \
     AfxKindWindow,                                                                                          \
     0,                                                                                                      \
     0,                                                                                                      \
     0,                                                                                                      \
     nullptr,                                                                                                \
     &AfxThunkMessage<ThisClass, &ThisClass::memberFxn>},
// The 0xC000 is not compared; Matches reads the number through the pointer. The macro takes the
// address of its argument, so it needs a variable that lives as long as the map, not a call to
// RegisterWindowMessage.
#define ON_REGISTERED_MESSAGE(nMessageVariable, memberFxn)                                                   \
    {0xC000,                                                                                                 \
     AfxKindRegistered,                                                                                      \
     0,                                                                                                      \
     0,                                                                                                      \
     0,                                                                                                      \
     &(nMessageVariable),                                                                                    \
     &AfxThunkMessage<ThisClass, &ThisClass::memberFxn>},
// Thread messages: void handler(WPARAM, LPARAM)
#define ON_THREAD_MESSAGE(message, memberFxn)                                                                \
    {static_cast<UINT>(message),                                                                             \
     AfxKindThread,                                                                                          \
     0,                                                                                                      \
     0,                                                                                                      \
     0,                                                                                                      \
     nullptr,                                                                                                \
     &AfxThunkThreadMessage<ThisClass, &ThisClass::memberFxn>},
// The variable must outlive the map here too. A window search asks for AfxKindRegistered and so
// passes over this row, even when the number is the same.
#define ON_REGISTERED_THREAD_MESSAGE(nMessageVariable, memberFxn)                                            \
    {0xC000,                                                                                                 \
     AfxKindRegisteredThread,                                                                                \
     0,                                                                                                      \
     0,                                                                                                      \
     0,                                                                                                      \
     &(nMessageVariable),                                                                                    \
     &AfxThunkThreadMessage<ThisClass, &ThisClass::memberFxn>},

// The wait cursor for as long as it lives; the arrow afterwards.
class CWaitCursor {
public:
    CWaitCursor();
    ~CWaitCursor();
    // A copy would show the arrow at its own end while the original was still waiting, so copying
    // is ruled out.
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
    // Shows the wait cursor again when something during the wait, such as a message box, has
    // changed it.
    void Restore();
};
