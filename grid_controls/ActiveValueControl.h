// The active state of a windowless cell control that edits its value inside the control (the radio-button
// and check box cells with an active state): the first change starts an edit, the edited value lives in the
// control's cached style and shows in the cell, and it reaches the cell when the grid stores the current
// cell.
#pragma once

#include "grid/base/CGXRange.h"
#include "grid/engine/CGXGridCore.h"
#include "grid/style/CGXStyle.h"

template <class Base>
class ActiveValueControl : public Base {
public:
    using Base::Base;

    // Turning it on starts from the cell as it is now.
    void SetActive(BOOL active) override {
        if (active && !m_bActive) {
            this->FreeStyle(TRUE);
            m_bActive = TRUE;
            this->GetCachedStyle();
            return;
        }
        m_bActive = active;
    }
    BOOL IsActive() override { return m_bActive; }
    void SetModified(BOOL modified) override { m_bModified = modified; }
    BOOL IsModified() override { return m_bModified; }
    void InitCell(ROWCOL row, ROWCOL col) override {
        Base::InitCell(row, col);
        this->GetCachedStyle();
        SetModified(FALSE);
    }
    // The edited value goes to the cell and the edit ends.
    BOOL StoreValue() override {
        if (!this->m_pStyle || !m_bModified) {
            return TRUE;
        }
        const CString value = this->m_pStyle->GetValue();
        SetActive(FALSE);
        SetModified(FALSE);
        this->FreeStyle(TRUE);
        return this->m_pGrid->SetValueRange(CGXRange(this->m_nRow, this->m_nCol, this->m_nRow, this->m_nCol),
                                            value);
    }

protected:
    // The style a cell is drawn with: the given one, or for the bound cell while it is edited a copy with the
    // edited value in `scratch`.
    const CGXStyle& StyleToDraw(ROWCOL row, ROWCOL col, const CGXStyle& style, CGXStyle& scratch) {
        if (!this->IsBoundTo(row, col) || !m_bActive || !this->m_pStyle) {
            return style;
        }
        scratch = style;
        if (this->m_pStyle->GetIncludeValue()) {
            scratch.SetValue(this->m_pStyle->GetValue());
        } else {
            scratch.SetIncludeValue(FALSE);
        }
        return scratch;
    }
    // The edited value: kept in the cached style, the cell redrawn, the change reported.
    void SetEditedValue(const CString& value) {
        this->GetCachedStyle();
        this->m_pStyle->SetValue(value);
        this->m_pGrid->RedrawRowCol(this->m_nRow, this->m_nCol, this->m_nRow, this->m_nCol, 2, TRUE);
        SetModified(TRUE);
        this->ReportModified();
    }

    BOOL m_bActive = FALSE;
    BOOL m_bModified = FALSE;
};
