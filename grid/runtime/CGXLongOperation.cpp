/*
 * Forwards each operation to the installed long-operation object, looked up afresh on every call.
 * Without one, construction and destruction still keep the shared nesting level balanced, while
 * the text, progress and message calls do nothing or return FALSE. SetPercentDone writes the
 * shared state itself in both cases.
 */
#include "grid/runtime/CGXLongOperation.h"

#include "grid/runtime/GridLibraryState.h"

#include <algorithm>

namespace {

CGXAbstractLongOperationImp* Imp() {
    return GridLibraryState::Instance().longOperationImp;
}

} // namespace

GridLongOperationState& GetLongOperationState() {
    static GridLongOperationState state;
    return state;
}

CGXLongOperation::CGXLongOperation() {
    if (CGXAbstractLongOperationImp* imp = Imp()) {
        imp->Begin(*this);
    } else {
        ++GetLongOperationState().level;
    }
}

CGXLongOperation::~CGXLongOperation() {
    if (CGXAbstractLongOperationImp* imp = Imp()) {
        imp->End(*this);
    } else {
        --GetLongOperationState().level;
    }
}

void CGXLongOperation::SetStatusText(LPCTSTR newText, BOOL copy) {
    if (CGXAbstractLongOperationImp* imp = Imp()) {
        imp->SetStatusText(*this, newText, copy);
    }
}

void CGXLongOperation::FreeStatusText() {
    if (CGXAbstractLongOperationImp* imp = Imp()) {
        imp->FreeStatusText(*this);
    }
}

BOOL CGXLongOperation::ShowProgress() {
    CGXAbstractLongOperationImp* imp = Imp();
    return imp ? imp->UpdateProgress(*this) : FALSE;
}

BOOL CGXLongOperation::CheckAbort(BOOL& aborted) {
    aborted = FALSE;
    CGXAbstractLongOperationImp* imp = Imp();
    return imp ? imp->DoMessages(*this, aborted) : FALSE;
}

void CGXLongOperation::ProcessMessages() {
    if (CGXAbstractLongOperationImp* imp = Imp()) {
        imp->ProcessMessages(*this);
    }
}

void CGXLongOperation::SetPercentDone(int percent) {
    GridLongOperationState& state = GetLongOperationState();
    // A limit of -1 lets every level through. With a limit of 0, level 1 passes (0 >= 0) but level
    // 2 does not (0 >= 1), so nested operations leave the percentage alone. Only the top is
    // clamped: 130 becomes 100.
    if (state.displayLevelLimit == -1 || state.displayLevelLimit >= state.level - 1) {
        state.percent = std::min(percent, 100);
    }
}
