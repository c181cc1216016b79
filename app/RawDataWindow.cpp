/*
 * Turns received text into lines ending in CR LF and shows them in edits of limited length.
 * SplitRawDataText prepares the lines, and CRawDataEdit::AppendLine adds each one or drops it,
 * depending on the scroll position. CRawTextWindow attaches the edit to its dialog and keeps it as
 * large as the client area. CRxIdStringDialog also holds its identity text in m_buffer, which
 * works without a window, and queues further lines until OnShowWindow hands them to the edit in
 * one step.
 */
#include "app/RawDataWindow.h"

#include "platform/controls/ControlConstants.h"

#include <algorithm>

const TCHAR kRxIdSeparator[] = u"---------------------------------\r\n";

namespace {

const TCHAR kCrLf[] = u"\r\n";

// CRs removed and the LFs at the end dropped.
CString CleanText(const CString& text) {
    CString clean = text;
    clean.Remove(u'\r');
    while (!clean.IsEmpty() && clean[clean.GetLength() - 1] == u'\n') {
        clean = clean.Left(clean.GetLength() - 1);
    }
    return clean;
}

// Gives one line more than there are LFs, blank ones included: "a\n\nb" becomes "a", "" and "b",
// and an empty text one empty line.
std::vector<CString> SplitLines(const CString& clean) {
    std::vector<CString> lines;
    int start = 0;
    for (int lf = clean.Find(u'\n'); lf >= 0; lf = clean.Find(u'\n', start)) {
        lines.push_back(clean.Mid(start, lf - start));
        start = lf + 1;
    }
    lines.push_back(clean.Mid(start));
    return lines;
}

} // namespace

std::vector<CString> SplitRawDataText(const CString& text, bool keepPrefix) {
    if (text.IsEmpty()) {
        return {};
    }
    CString clean = CleanText(text);
    CString prefix;
    // Only a text of several lines needs this: "-> A\nB" becomes "-> A" and "-> B", while a single
    // line already carries its prefix and passes unchanged.
    if (keepPrefix && clean.Find(u'\n') >= 0 && (clean.Left(3) == u"-> " || clean.Left(3) == u"<- ")) {
        prefix = clean.Left(3);
        clean = clean.Mid(3);
    }
    std::vector<CString> lines = SplitLines(clean);
    for (CString& line : lines) {
        line = prefix + line + kCrLf;
    }
    return lines;
}

// ---- CRawDataEdit

BEGIN_MESSAGE_MAP(CRawDataEdit, CWnd)
ON_WM_ERASEBKGND()
ON_WM_GETDLGCODE()
ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

CRawDataEdit::CRawDataEdit() {
    // Made once and kept as a member, because CtlColor hands out its handle and the brush has to
    // outlive the painting.
    m_backBrush.CreateSolidBrush(kRawDataFrozenColour);
}

CRawDataEdit::~CRawDataEdit() {
    // The window goes first, while the brush it may still ask for exists.
    if (m_hWnd) {
        DestroyWindow();
    }
}

BOOL CRawDataEdit::IsAtEnd() {
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_ALL;
    // Without scroll information there is nothing to be scrolled back from, so new lines are let
    // in.
    if (!GetScrollInfo(SB_VERT, &si, SIF_ALL)) {
        return TRUE;
    }
    // nMax is the last position, itself included: with nMax 99 and a page of 20 the end is at
    // position 80 (100 > 99), and 79 is already scrolled back.
    return si.nMax == 0 || si.nPos + static_cast<int>(si.nPage) > si.nMax;
}

BOOL CRawDataEdit::AppendLine(const CString& text) {
    if (!m_hWnd) {
        return FALSE;
    }
    // Trimming and selecting move the scroll position. With the flag off CtlColor returns before
    // it looks at the position, so a passing state does not turn the window grey.
    m_colourEnabled = FALSE;
    SetRedraw(FALSE);
    BOOL appended = FALSE;
    if (IsAtEnd()) {
        // Oldest lines go first; an empty control ends the loop even when the text alone is too long.
        for (int length = GetWindowTextLengthW();
             length > 0 && text.GetLength() + length > kRawDataMaxCharacters;
             length = GetWindowTextLengthW()) {
            SendMessageW(EM_SETREADONLY, FALSE);
            const int firstLine = static_cast<int>(SendMessageW(EM_LINELENGTH, 0));
            // EM_LINELENGTH leaves out the line's ending; the 2 takes its CR LF along. A line of
            // 33 hyphens thus removes 35 characters.
            SendMessageW(EM_SETSEL, 0, firstLine + 2);
            SendMessageW(WM_CLEAR);
            SendMessageW(EM_EMPTYUNDOBUFFER);
            SendMessageW(EM_SETREADONLY, TRUE);
            // The deletion took nothing away, so another round would not either: without this the
            // loop would not end.
            if (GetWindowTextLengthW() >= length) {
                break;
            }
        }
        const int end = GetWindowTextLengthW();
        // An empty selection at the end makes EM_REPLACESEL insert there instead of replacing
        // text.
        SendMessageW(EM_SETSEL, end, end);
        SendMessageW(EM_SCROLLCARET);
        SetRedraw(TRUE);
        SendMessageW(EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(text)));
        appended = TRUE;
    }
    m_colourEnabled = TRUE;
    // For a dropped line this is the call that turns drawing on again; after an append it is on
    // already.
    SetRedraw(TRUE);
    return appended;
}

// A read-only edit asks for its colours as CTLCOLOR_STATIC. A null brush leaves the colours to the
// default handling.
HBRUSH CRawDataEdit::CtlColor(CDC* pDC, UINT nCtlColor) {
    if (nCtlColor != CTLCOLOR_STATIC || !m_colourEnabled) {
        return nullptr;
    }
    if (!IsAtEnd()) {
        // Repaints the whole control only when the state changes. Done at every request, each
        // painting would ask for the next one.
        if (m_shownLive) {
            Invalidate(TRUE);
            m_shownLive = FALSE;
        }
        pDC->SetBkColor(kRawDataFrozenColour);
        return static_cast<HBRUSH>(m_backBrush.GetSafeHandle());
    }
    if (!m_shownLive) {
        Invalidate(TRUE);
        m_shownLive = TRUE;
    }
    return nullptr;
}

BOOL CRawDataEdit::OnEraseBkgnd(CDC*) {
    // Reports the background as done, so that it is not erased before the text is drawn.
    return TRUE;
}

UINT CRawDataEdit::OnGetDlgCode() {
    return CWnd::OnGetDlgCode() & ~static_cast<UINT>(DLGC_HASSETSEL);
}

// ---- CRawTextWindow

BEGIN_MESSAGE_MAP(CRawTextWindow, CPersistentDialog)
ON_WM_SIZE()
END_MESSAGE_MAP()

CRawTextWindow::CRawTextWindow(UINT templateId, LPCTSTR templateName, UINT editId, CWnd* parent)
    : CPersistentDialog(templateId, templateName, parent), m_editId(editId) {}

BOOL CRawTextWindow::Create(CWnd* parent) {
    // A second call leaves the existing window as it is and ignores the parent passed.
    return m_hWnd || CDialog::Create(m_dialogId, parent);
}

BOOL CRawTextWindow::OnInitDialog() {
    CPersistentDialog::OnInitDialog();
    m_edit.SubclassDlgItem(m_editId, this);
    if (const CString title = InitialTitle(); !title.IsEmpty()) {
        SetWindowTextW(title);
    }
    CRect client;
    GetClientRect(&client);
    // OnSize skips the edit until it is attached, so it is fitted to the client area here.
    m_edit.MoveWindow(&client);
    return TRUE;
}

CString CRawTextWindow::GetEditText() const {
    CString text;
    if (m_edit.m_hWnd) {
        m_edit.GetWindowTextW(text);
    }
    return text;
}

void CRawTextWindow::OnSize(UINT nType, int cx, int cy) {
    CPersistentDialog::OnSize(nType, cx, cy);
    if (m_edit.m_hWnd) {
        m_edit.MoveWindow(0, 0, cx, cy);
    }
}

void CRawTextWindow::OnCancel() {
    // Before CloseWindow, which may destroy the window whose placement is to be stored.
    SavePlacement();
    CloseWindow();
}

// ---- CRawDataDialog

CRawDataDialog::CRawDataDialog(LPCTSTR templateName, CWnd* parent)
    : CRawTextWindow(IDD, templateName, IDC_RAW_DATA_EDIT, parent), m_templateName(templateName) {}

void CRawDataDialog::AddText(const CString& text) {
    for (const CString& line : SplitRawDataText(text, true)) {
        // The result is not used: lines that come while the user has scrolled back, or without a
        // window, are gone.
        m_edit.AppendLine(line);
    }
}

// ---- CRxIdStringDialog

BEGIN_MESSAGE_MAP(CRxIdStringDialog, CRawTextWindow)
ON_WM_SHOWWINDOW()
END_MESSAGE_MAP()

CRxIdStringDialog::CRxIdStringDialog(CWnd* parent) : CRawTextWindow(IDD, nullptr, IDC_RXID_EDIT, parent) {}

// Puts in only the identity text and the separator; the lines kept aside follow through
// OnShowWindow.
BOOL CRxIdStringDialog::OnInitDialog() {
    CRawTextWindow::OnInitDialog();
    // A window made after its text was set starts with it.
    m_edit.SetWindowTextW(m_buffer);
    return TRUE;
}

BOOL CRxIdStringDialog::IsShown() const {
    return m_hWnd && m_edit.m_hWnd && IsWindowVisible();
}

void CRxIdStringDialog::AddText(const CString& text) {
    if (IsShown()) {
        for (const CString& line : SplitRawDataText(text, false)) {
            m_edit.AppendLine(line);
        }
        return;
    }
    for (CString& line : SplitRawDataText(text, false)) {
        // Counted before the move, which may leave the line empty. m_keptLength has to stay the
        // sum of the lengths in m_keptLines.
        m_keptLength += line.GetLength();
        m_keptLines.push_back(std::move(line));
        // As the edit does: the oldest lines go first, never the newest.
        while (m_keptLines.size() > 1 && m_keptLength > kRawDataMaxCharacters) {
            m_keptLength -= m_keptLines.front().GetLength();
            m_keptLines.pop_front();
        }
    }
}

void CRxIdStringDialog::OnShowWindow(BOOL bShow, UINT nStatus) {
    CRawTextWindow::OnShowWindow(bShow, nStatus);
    if (bShow) {
        ShowKeptLines();
    }
}

void CRxIdStringDialog::ShowKeptLines() {
    if (m_keptLines.empty() || !m_edit.m_hWnd) {
        return;
    }
    std::deque<CString> lines;
    // The list is emptied before the scroll test, so lines refused there are dropped and do not
    // turn up at a later showing.
    lines.swap(m_keptLines);
    m_keptLength = 0;
    // A window the user left scrolled back takes no new lines, as it would not have taken them one by one.
    if (!m_edit.IsAtEnd()) {
        return;
    }
    CString text;
    m_edit.GetWindowTextW(text);
    int length = text.GetLength();
    for (const CString& line : lines) {
        length += line.GetLength();
    }
    // Whole lines go from the top until the rest fits.
    int cut = 0;
    // Only the old text is cut. With 29990 characters in the edit and 100 new ones, at least 90
    // go, rounded up to the end of a line.
    while (length - cut > kRawDataMaxCharacters && cut < text.GetLength()) {
        const int lf = text.Find(u'\n', cut);
        cut = lf < 0 ? text.GetLength() : lf + 1;
    }
    text = text.Mid(cut);
    for (const CString& line : lines) {
        text += line;
    }
    m_edit.SetWindowTextW(text);
    const int end = text.GetLength();
    // Leaves the caret and the view at the end, so that the next AppendLine finds the edit
    // following.
    m_edit.SendMessageW(EM_SETSEL, end, end);
    m_edit.SendMessageW(EM_SCROLLCARET);
}

void CRxIdStringDialog::SetText(const CString& text) {
    m_buffer = kRxIdSeparator;
    m_keptLines.clear();
    m_keptLength = 0;
    if (m_edit.m_hWnd) {
        m_edit.SetWindowTextW(m_buffer);
        m_edit.Invalidate(TRUE);
    }
    // Needs the separator in m_buffer already, as it is the mark to insert before. Without a
    // window the buffer alone is filled, and OnInitDialog shows it later.
    InsertAboveSeparator(text);
    if (m_edit.m_hWnd) {
        m_edit.SetWindowTextW(m_buffer);
    }
}

void CRxIdStringDialog::InsertAboveSeparator(const CString& text) {
    int at = m_buffer.Find(kRxIdSeparator);
    if (at < 0) {
        at = m_buffer.GetLength();
    }
    for (const CString& line : SplitRawDataText(text, false)) {
        m_buffer.Insert(at, line);
        // Moving past each inserted line keeps their order: "A" and CR LF go in at 0, the next
        // line at 3, and the separator stays last.
        at += line.GetLength();
    }
}
