// The rich-text cell as a cell control: its windows, binding and activation, values and texts as RTF,
// drawing and measuring, find and replace, the clipboard, and the keys and clicks the grid hands on.
#include "grid_controls/CGXRichEditCtrl.h"

#include "grid/base/CGXRangeList.h"
#include "grid/engine/CGXGridCore.h"
#include "grid/param/CGXGridParam.h"
#include "grid/runtime/CGXFindReplaceInfo.h"
#include "grid/style/CGXStyle.h"
#include "grid_controls/GridComboSupport.h"
#include "platform/base/CodePage.h"
#include "platform/clipboard/Clipboard.h"
#include "platform/display/InputApi.h"
#include "platform/display/SystemMetrics.h"
#include "platform/display/VirtualKeys.h"
#include "platform/display/WindowApi.h"
#include "platform/framework/CDC.h"

#include <algorithm>
#include <cstring>
#include <string>

IMPLEMENT_DYNAMIC(CGXRichEditCtrl, CRichEditCtrl)

const ControlTypeRecord CGXRichEditCtrl::kTypeRecord = {"CGXRichEditCtrl", &CGXControl::kTypeRecord};

// One flag for all controls of this type, raised while Draw places the live window and while Paste
// runs.
BOOL CGXRichEditCtrl::s_bBusy = FALSE;

namespace {

// What a window takes when a value is loaded: any cell value whole (a cell's MaxLength limits typing only).
constexpr long kRichCellLoadLimit = 1L << 24;

// Registered by a static initialiser, as the program starts.
const UINT kRichCellFormatAtStart = CGXRichEditCtrl::RtfClipboardFormat();

// The bytes streamed into a window. Units outside ASCII go as {\uc0\uN} groups, which read back the same
// whatever the code page and the fallback count in force (through the ANSI code page they would be lost).
std::string RichCellRtfBytes(const CString& text) {
    std::string bytes;
    bytes.reserve(static_cast<size_t>(text.GetLength()));
    for (int i = 0; i < text.GetLength(); ++i) {
        const WCHAR unit = text[i];
        if (unit < 0x80) {
            bytes += static_cast<char>(unit);
        } else {
            bytes += "{\\uc0\\u" + std::to_string(static_cast<int16_t>(unit)) + "}";
        }
    }
    return bytes;
}

// The read position handed to RichCellStreamIn as its cookie. It borrows the bytes, which must
// outlive the StreamIn call.
struct RichCellReader {
    const std::string* bytes;
    size_t pos;
};

DWORD RichCellStreamIn(DWORD_PTR cookie, LPBYTE buffer, LONG size, LONG* got) {
    auto* reader = reinterpret_cast<RichCellReader*>(cookie);
    // Copies no more than the buffer holds or the text has left. Ten bytes through a buffer of
    // four go as 4, 4 and 2; a further call gets 0, which marks the end of the input. A negative
    // size counts as 0.
    const size_t count = std::min(static_cast<size_t>(std::max<LONG>(size, 0)), reader->bytes->size() - reader->pos);
    std::memcpy(buffer, reader->bytes->data() + reader->pos, count);
    reader->pos += count;
    *got = static_cast<LONG>(count);
    return 0;
}

// Takes the whole chunk and says so; a smaller count or a non-zero answer would stop the window's
// output early.
DWORD RichCellStreamOut(DWORD_PTR cookie, LPBYTE buffer, LONG size, LONG* taken) {
    reinterpret_cast<std::string*>(cookie)->append(reinterpret_cast<const char*>(buffer), static_cast<size_t>(size));
    *taken = size;
    return 0;
}

// Plain text as RTF: what would be read as control words or groups, tabs and line ends written out.
CString RichCellPlainToRtf(const CString& text) {
    // Builds a fragment, not a complete value: callers put the braces round it. Characters outside
    // ASCII pass through unchanged, as RichCellRtfBytes encodes them when the text is streamed in.
    CString out;
    for (int i = 0; i < text.GetLength(); ++i) {
        const WCHAR unit = text[i];
        switch (unit) {
        case u'\\':
        case u'{':
        case u'}': {
            const WCHAR escaped[3] = {u'\\', unit, 0};
            out += escaped;
            break;
        }
        case u'\t':
            // The space ends the control word and is swallowed by the reader; without it, a tab
            // before "le" would read as the unknown word \table.
            out += u"\\tab ";
            break;
        case u'\r':
            // A CR LF pair is one line end, so its LF is skipped; a lone CR or a lone LF makes one
            // as well.
            if (i + 1 < text.GetLength() && text[i + 1] == u'\n') {
                ++i;
            }
            out += u"\\par ";
            break;
        case u'\n':
            out += u"\\par ";
            break;
        default: {
            const WCHAR plain[2] = {unit, 0};
            out += plain;
            break;
        }
        }
    }
    return out;
}

int RichCellMargin() {
    // Half the window frame's width but at least 2 pixels: a frame of 4 gives 2, one of 8 gives 4.
    return std::max(2, ::GetSystemMetrics(SM_CXFRAME) / 2);
}

} // namespace

UINT CGXRichEditCtrl::RtfClipboardFormat() {
    static const UINT format = ::RegisterClipboardFormatW(CF_RTF);
    return format;
}

CGXRichEditCtrl::CGXRichEditCtrl(CGXGridCore* grid) : CGXControl(grid) {}

CGXRichEditCtrl::~CGXRichEditCtrl() {
    // The four helper windows are children of this one, so they go first, while their handles are
    // still valid.
    for (AuxWindow* aux : {&m_draw, &m_convert, &m_measure, &m_formats}) {
        if (aux->wnd.GetSafeHwnd()) {
            aux->wnd.DestroyWindow();
        }
    }
    if (GetSafeHwnd()) {
        DestroyWindow();
    }
}

BOOL CGXRichEditCtrl::CreateControl(DWORD style, UINT id) {
    CWnd* grid = GetGridWnd();
    // Created hidden, borderless and at a token size, whatever style is asked for; Draw moves it
    // over the cell and shows it.
    if (!grid || !Create(style & ~static_cast<DWORD>(WS_VISIBLE | WS_BORDER), CRect(0, 0, 10, 10), grid, id)) {
        return FALSE;
    }
    const CRect offScreen(30000, 30000, 30100, 30100);
    // The measuring window gets no added border, unlike the three below, because CalcCellSize
    // sizes it to the exact text area and a border would narrow the lines.
    m_measure.wnd.Create(style, offScreen, this, 0);
    const DWORD auxStyle = style | WS_BORDER | ES_MULTILINE;
    m_draw.wnd.Create(auxStyle, offScreen, this, id);
    m_convert.wnd.Create(auxStyle, offScreen, this, id);
    m_formats.wnd.Create(auxStyle, offScreen, this, id);
    for (AuxWindow* aux : {&m_draw, &m_convert, &m_measure, &m_formats}) {
        if (aux->wnd.GetSafeHwnd()) {
            aux->wnd.LimitText(kRichCellLoadLimit);
        }
    }
    // Read before a cell's defaults are applied, so this is the window's untouched format. The
    // full mask makes ApplyDefaults put back every attribute with it.
    GetDefaultCharFormat(m_initialFormat);
    m_initialFormat.dwMask = CFM_ALL;
    return m_measure.wnd.GetSafeHwnd() && m_draw.wnd.GetSafeHwnd() && m_convert.wnd.GetSafeHwnd() &&
           m_formats.wnd.GetSafeHwnd();
}

void CGXRichEditCtrl::SetRTF(CRichEditCtrl* window, const CString& text) {
    // The bytes and the reader can be locals because StreamIn calls back before it returns.
    // Without a selection flag, the stream replaces the window's whole contents.
    const std::string bytes = RichCellRtfBytes(text);
    RichCellReader reader{&bytes, 0};
    EDITSTREAM stream{reinterpret_cast<DWORD_PTR>(&reader), 0, RichCellStreamIn};
    window->StreamIn(SF_RTF, stream);
}

void CGXRichEditCtrl::GetRTF(CRichEditCtrl* window, CString& text) {
    std::string bytes;
    EDITSTREAM stream{reinterpret_cast<DWORD_PTR>(&bytes), 0, RichCellStreamOut};
    window->StreamOut(SF_RTF, stream);
    // One unit per byte is room enough, since the ANSI conversion does not yield more units than
    // bytes. Empty or failed conversion answers 0 and leaves the text empty.
    std::u16string units(bytes.size(), u'\0');
    const int count = ::MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()),
                                            reinterpret_cast<LPWSTR>(units.data()), static_cast<int>(units.size()));
    units.resize(static_cast<size_t>(std::max(count, 0)));
    text = CString(units);
}

void CGXRichEditCtrl::ApplyDefaults(CRichEditCtrl& window, const CHARFORMAT& charFormat,
                                    const PARAFORMAT& paraFormat) {
    // Two steps, because a cell's format may set just some attributes: without the reset to the
    // initial format, bold from the cell shown before would stay on in one that says nothing about
    // weight.
    CHARFORMAT reset = m_initialFormat;
    window.SetDefaultCharFormat(reset);
    CHARFORMAT given = charFormat;
    window.SetDefaultCharFormat(given);
    // The whole old text takes the alignment, so that a value without its own takes the cell's.
    PARAFORMAT para = paraFormat;
    if (!(para.dwMask & PFM_ALIGNMENT)) {
        para.dwMask |= PFM_ALIGNMENT;
        para.wAlignment = PFA_LEFT;
    }
    window.SetSel(0, -1);
    window.SetParaFormat(para);
}

// Loads a helper window, or leaves it alone when it already holds this value under the same
// defaults, which spares a reparse on repeated drawing. A null style means that only the text
// matters, so whatever defaults are in force will do. Code that edits a helper window afterwards
// must clear its loaded flag, or the next call will take the edited text for the value.
void CGXRichEditCtrl::LoadAux(AuxWindow& aux, const CString& value, const CGXStyle* style) {
    CHARFORMAT charFormat{};
    PARAFORMAT paraFormat{};
    if (style) {
        StyleToFormats(paraFormat, charFormat, *style);
    }
    // The formats are compared byte for byte, which is why both structures start out zeroed; a
    // false difference would cost no more than a reload.
    const BOOL sameDefaults = !style || (aux.withDefaults && std::memcmp(&charFormat, &aux.charFormat, sizeof(charFormat)) == 0 &&
                                         std::memcmp(&paraFormat, &aux.paraFormat, sizeof(paraFormat)) == 0);
    if (aux.loaded && aux.text == value && sameDefaults) {
        return;
    }
    if (style) {
        // The defaults go in before the text: ApplyDefaults works on the contents present, and the
        // new value is then read in on top of them.
        ApplyDefaults(aux.wnd, charFormat, paraFormat);
        aux.charFormat = charFormat;
        aux.paraFormat = paraFormat;
        aux.withDefaults = TRUE;
    }
    SetRTF(&aux.wnd, value);
    aux.text = value;
    aux.loaded = TRUE;
}

// The caller hands the style back with RecycleStyle when done.
CGXStyle* CGXRichEditCtrl::ComposedStyle(ROWCOL row, ROWCOL col) {
    CGXStyle* style = m_pGrid->CreateStyle();
    m_pGrid->ComposeStyleRowCol(row, col, *style, TRUE);
    return style;
}

void CGXRichEditCtrl::SetTargetDeviceFor(CRichEditCtrl& window, CDC* dc, int width) {
    // Matters when the device to measure for is not the one drawn on. Then lines break at the
    // cell's width in twips of the measuring device: 200 pixels at 96 dpi are 3000. Otherwise the
    // null device makes the text wrap to the window.
    if (dc && dc->m_hAttribDC && dc->m_hAttribDC != dc->m_hDC) {
        const int dpi = std::max(1, ::GetDeviceCaps(dc->m_hAttribDC, LOGPIXELSX));
        window.SetTargetDevice(dc->m_hAttribDC, static_cast<long>(width) * 1440 / dpi);
    } else {
        window.SetTargetDevice(nullptr, 0);
    }
}

// ---- Activation and the edit cycle

void CGXRichEditCtrl::SetActive(BOOL active) {
    const BOOL hasWindow = GetSafeHwnd() != nullptr;
    // Without a window the control cannot become active. The step from inactive to active renews
    // the cached style, with the flag already set while that happens; calling again while active
    // leaves the style alone.
    if (active && !m_bActive && hasWindow) {
        m_bActive = TRUE;
        FreeStyle(TRUE);
        GetCachedStyle();
    } else {
        m_bActive = active && hasWindow;
    }
}

void CGXRichEditCtrl::SetModified(BOOL modified) {
    if (GetSafeHwnd()) {
        SetModify(modified);
    }
}

BOOL CGXRichEditCtrl::IsModified() {
    return GetSafeHwnd() ? GetModify() : FALSE;
}

void CGXRichEditCtrl::InitCell(ROWCOL row, ROWCOL col) {
    // The window comes first, so that a cell that starts editing on being bound has it to start with.
    if (!GetSafeHwnd()) {
        CreateControl(ES_MULTILINE, 0);
    }
    // The base class binds the cell before the style is read, as GetCachedStyle answers for the
    // bound cell.
    CGXControl::InitCell(row, col);
    const CGXStyle& style = GetCachedStyle();
    if (GetSafeHwnd()) {
        PARAFORMAT paraFormat{};
        CHARFORMAT charFormat{};
        StyleToFormats(paraFormat, charFormat, style);
        ApplyDefaults(*this, charFormat, paraFormat);
        // The limit of the cell edited before would cut this one's value; drawing sets this cell's.
        LimitText(kRichCellLoadLimit);
        SetRTF(this, style.GetValue());
        SetSel(0, -1);
    }
    // Cleared after the load, so that filling the window does not count as an edit and StoreValue
    // has nothing to write.
    SetModified(FALSE);
    m_nInitRowHeight = m_bRestoreRowHeight ? m_pGrid->GetRowHeight(row) : 0;
}

BOOL CGXRichEditCtrl::StoreValue() {
    CString text;
    // Nothing to store counts as success. The text is fetched while the control is still active,
    // because GetCellValue turns to the cached style once it is not.
    if (!m_pStyle || !IsModified() || !GetCellValue(text)) {
        return TRUE;
    }
    // The edit is over and the cached style gone before the grid is written, so a redraw caused by
    // the write shows the stored value and not the old one.
    SetActive(FALSE);
    FreeStyle(TRUE);
    return m_pGrid->SetValueRange(CGXRange(m_nRow, m_nCol, m_nRow, m_nCol), text, kMergeOverride, 1);
}

void CGXRichEditCtrl::Hide() {
    if (!GetSafeHwnd() || !IsWindowVisible()) {
        return;
    }
    // The focus goes to the grid before the window is hidden, and the flag spans both steps so
    // that the grid can tell this change of focus from one the user made.
    m_pGrid->SetFocusChangeInProgress(TRUE);
    if (::GetFocus() == m_hWnd && GetGridWnd()) {
        GetGridWnd()->SetFocus();
    }
    ShowWindow(SW_HIDE);
    m_pGrid->SetFocusChangeInProgress(FALSE);
}

// ---- Geometry, drawing and measuring

CRect CGXRichEditCtrl::GetInnerRect(ROWCOL row, ROWCOL col, const RECT* cellRect, const CGXStyle* style) {
    CRect inner = CGXControl::GetInnerRect(row, col, cellRect, style);
    // A full margin on the left and half of one on the right: with a margin of 4, the text area
    // loses 6 pixels. AddBorderSize adds the same amount back, so the two must change together.
    const int margin = RichCellMargin();
    inner.left += margin;
    inner.right -= margin / 2;
    return inner;
}

CSize CGXRichEditCtrl::AddBorderSize(int width, int height, const CGXStyle& style) {
    const int margin = RichCellMargin();
    return CGXControl::AddBorderSize(width + margin + margin / 2, height, style);
}

void CGXRichEditCtrl::Draw(CDC* dc, const RECT& rect, ROWCOL row, ROWCOL col, const CGXStyle& style,
                           const CGXStyle* standardStyle) {
    const BOOL blackAndWhite = IsBlackAndWhitePrinting();
    // Two ways to paint. The active cell on screen is shown by the live window, moved over the
    // cell and set up from the cached style. An inactive cell, or a printed one, is rendered from
    // its value by the hidden draw window.
    if (IsBoundTo(row, col) && m_bActive && !m_pGrid->IsPrinting() && GetSafeHwnd()) {
        s_bBusy = TRUE;
        const CGXStyle& cached = GetCachedStyle();
        DrawBackground(dc, rect, cached, TRUE);
        const CRect inner = GetInnerRect(row, col, &rect, &cached);
        MoveWindow(&inner, FALSE);
        // The text laid out over the whole window, as the cell draws it without the window (the window's
        // own rectangle for it keeps a pixel off either side).
        const CRect format(0, 0, inner.Width(), inner.Height());
        SetRect(&format);
        SetBackgroundColor(FALSE, blackAndWhite ? RGB(255, 255, 255) : cached.GetInterior().GetColor());
        SetTargetDeviceFor(*this, dc, inner.Width());
        // An attribute of the style counts just when it is both included and on; a missing one
        // reads as off.
        const BOOL wantReturn = cached.GetIncludeAllowEnter() && cached.GetAllowEnter();
        m_bAutoSize = cached.GetIncludeAutoSize() && cached.GetAutoSize();
        SetEventMask(m_dwEventMask);
        SetOptions(ECOOP_SET, m_dwOptions | (wantReturn ? ECO_WANTRETURN : 0));
        SetReadOnly(IsReadOnly());
        SetActive(TRUE);
        CWnd* grid = GetGridWnd();
        // Takes the focus just when the grid has it, so that a repaint does not pull it away from
        // another window.
        if (grid && ::GetFocus() == grid->GetSafeHwnd()) {
            m_pGrid->SetFocusChangeInProgress(TRUE);
            SetFocus();
            m_pGrid->SetFocusChangeInProgress(FALSE);
        }
        // Scrolls back up a page, then down as far as the caret needs, so that text is not left
        // scrolled out at the top after the window has moved or grown.
        SendMessage(EM_SCROLL, SB_PAGEUP);
        SendMessage(EM_SCROLLCARET);
        // Typing is held to the cell's MaxLength from here on; 0, passed when there is none,
        // leaves the control its own default limit.
        LimitText(cached.GetIncludeMaxLength() ? cached.GetMaxLength() : 0);
        ShowWindow(SW_SHOW);
        // A cell scrolled in part under the frozen rows or columns: the window paints only what shows, and
        // its caret, which could stand in the covered part, is hidden.
        if ((row > m_pGrid->GetFrozenRows() && row < m_pGrid->GetTopRow()) ||
            (col > m_pGrid->GetFrozenCols() && col < m_pGrid->GetLeftCol())) {
            PaintOnlyShownPartUnderFrozenLines(*this, m_pGrid, dc, rect, row, col, inner.TopLeft());
            ::HideCaret(m_hWnd);
        }
        UpdateWindow();
        CGXControl::Draw(dc, rect, row, col, style, standardStyle);
        // Done after the base class has drawn, since the rectangle is then closed to further
        // painting that would cover the live window.
        ExcludeRectFromPaint(inner);
        s_bBusy = FALSE;
        return;
    }
    DrawBackground(dc, rect, style, FALSE);
    const CRect inner = GetInnerRect(row, col, &rect, &style);
    const CString& value = style.GetValueRef();
    if (inner.Width() >= 2 && inner.Height() >= 2 && !value.IsEmpty() && GetSafeHwnd()) {
        const int oldMode = dc->SetBkMode(TRANSPARENT);
        const COLORREF oldColor = dc->SetTextColor(blackAndWhite ? RGB(0, 0, 0) : style.GetTextColor());
        LoadAux(m_draw, value, &style);
        // A value that is not empty may still hold no text, for example RTF with nothing but
        // formatting; there is nothing to render then.
        if (m_draw.wnd.GetTextLength() > 0) {
            // Line breaks are measured on the attribute DC where it differs from the output DC, so
            // that a preview breaks lines as the printer would.
            HDC measure = dc->m_hAttribDC && dc->m_hAttribDC != dc->m_hDC ? dc->m_hAttribDC : dc->m_hDC;
            const int dpiX = std::max(1, ::GetDeviceCaps(measure, LOGPIXELSX));
            const int dpiY = std::max(1, ::GetDeviceCaps(measure, LOGPIXELSY));
            // The rich text lays itself out in device pixels: a mapped DC (a printout's) is switched to
            // pixel units for the call, the cell taken there with it.
            CRect area = inner;
            const BOOL mapped = dc->GetMapMode() != MM_TEXT;
            int saved = 0;
            if (mapped) {
                // Converted while the old mapping is still in force. A mapping whose y axis points
                // up turns the rectangle over, hence the normalizing.
                dc->LPtoDP(&area);
                area.NormalizeRect();
                saved = dc->SaveDC();
                dc->SetMapMode(MM_TEXT);
                dc->SetWindowOrg(0, 0);
                dc->SetViewportOrg(0, 0);
            }
            FORMATRANGE range{};
            range.hdc = dc->m_hDC;
            range.hdcTarget = measure;
            // FormatRange takes its rectangle in twips, 1440 to the inch: an edge at pixel 48 on a
            // 96 dpi device lies at 720.
            range.rc = RECT{area.left * 1440 / dpiX, area.top * 1440 / dpiY, area.right * 1440 / dpiX,
                            area.bottom * 1440 / dpiY};
            range.rcPage = range.rc;
            range.chrg = CHARRANGE{0, -1};
            // A null range drops the layout the control has cached. It is dropped before the call
            // because the device may have changed, and after it so that nothing is kept for a DC
            // that goes away.
            m_draw.wnd.FormatRange(nullptr, FALSE);
            m_draw.wnd.FormatRange(&range, TRUE);
            m_draw.wnd.FormatRange(nullptr, FALSE);
            if (mapped) {
                dc->RestoreDC(saved);
            }
        }
        dc->SetTextColor(oldColor);
        dc->SetBkMode(oldMode);
    }
    CGXControl::Draw(dc, rect, row, col, style, standardStyle);
}

CSize CGXRichEditCtrl::CalcCellSize(CDC* dc, ROWCOL row, ROWCOL col, const CGXStyle& style, const CGXStyle*, BOOL,
                                    int) {
    if (!GetSafeHwnd()) {
        return CSize(0, 0);
    }
    // A cell that covers others is measured over the whole block, so its text wraps at the
    // combined width.
    CGXRange covered(row, col, row, col);
    m_pGrid->GetCoveredCellsRowCol(row, col, covered);
    const int width = m_pGrid->CalcSumOfColWidths(covered.left, covered.right);
    const int height = m_pGrid->CalcSumOfRowHeights(covered.top, covered.bottom);
    const CRect area(0, 0, width, height);
    CRect inner = GetInnerRect(row, col, &area, &style);
    inner.OffsetRect(30000, 30000);
    m_measure.wnd.MoveWindow(&inner, FALSE);
    SetTargetDeviceFor(m_measure.wnd, dc, inner.Width());
    m_measure.wnd.SetEventMask(ENM_REQUESTRESIZE);
    LoadAux(m_measure, style.GetValue(), &style);
    // The size comes as a notification to this window, the parent, while RequestResize runs.
    // m_bMeasuring marks that stretch, and the rectangle is emptied first so that a size from an
    // earlier cell cannot be taken for the answer.
    m_rectRequested.SetRectEmpty();
    m_bMeasuring = TRUE;
    m_measure.wnd.ShowWindow(SW_SHOWNA);
    m_measure.wnd.RequestResize();
    m_measure.wnd.ShowWindow(SW_HIDE);
    m_bMeasuring = FALSE;
    // One pixel is added to the height, and AddBorderSize gives back the margins GetInnerRect took
    // off.
    return AddBorderSize(m_rectRequested.Width(), m_rectRequested.Height() + 1, style);
}

// ---- Values and texts

void CGXRichEditCtrl::GetEditText(CString& text) {
    // Gives plain text, not RTF: from the window during an edit, else from the cell's value; an
    // unbound control leaves it empty.
    text.Empty();
    if (m_bActive && GetSafeHwnd()) {
        GetWindowText(text);
    } else if (m_bBound) {
        ValueToDisplayText(text, m_nRow, m_nCol, nullptr, GetCachedStyle());
    }
}

void CGXRichEditCtrl::SetEditText(const CString& text) {
    if (!m_bBound || !GetSafeHwnd()) {
        return;
    }
    if (!m_bActive) {
        SetActive(TRUE);
    }
    // Text that CheckTypedText refuses leaves the contents as they were, though the control has
    // become active by then. Accepted text is marked as modified by hand, because loading RTF from
    // code is not an edit by the user.
    if (CheckTypedText(text)) {
        SetRTF(this, u"{" + RichCellPlainToRtf(text) + u"}");
        SetModified(TRUE);
        ReportModified();
    }
}

BOOL CGXRichEditCtrl::GetCellValue(CString& text) {
    if (!m_bBound) {
        return FALSE;
    }
    // RTF from the window during an edit; otherwise the cell's own value, so that a cell not being
    // edited is not rewritten in the window's wording of the RTF.
    if (m_bActive && GetSafeHwnd()) {
        GetRTF(this, text);
    } else {
        text = GetCachedStyle().GetValue();
    }
    return TRUE;
}

void CGXRichEditCtrl::SetCellValue(const CString& text) {
    if (GetSafeHwnd()) {
        SetRTF(this, text);
    }
}

BOOL CGXRichEditCtrl::ValueToDisplayText(CString& out, ROWCOL, ROWCOL, LPCTSTR value, const CGXStyle& style) {
    out.Empty();
    // A null value stands for the style's own; when the style has none either, there is no display
    // text. RTF is turned into plain text by loading it into the convert window and reading it
    // back, so this needs the control's windows.
    if (!value) {
        if (!style.GetIncludeValue()) {
            return FALSE;
        }
        value = style.GetValueRef();
    }
    if (!GetSafeHwnd()) {
        return FALSE;
    }
    LoadAux(m_convert, CString(value), nullptr);
    m_convert.wnd.GetWindowText(out);
    return TRUE;
}

BOOL CGXRichEditCtrl::StoreDisplayText(ROWCOL row, ROWCOL col, const CString& text, UINT flags,
                                       const CGXStyle* style) {
    CGXStyle* scratch = style ? nullptr : ComposedStyle(row, col);
    const CGXStyle& cell = style ? *style : *scratch;
    const CGXGridParam* param = m_pGrid->GetParam();
    BOOL result = FALSE;
    // A read-only cell refuses the text just when the grid's parameters say that read-only
    // protects data; otherwise the flag does not matter here.
    if (!(param && param->m_bReadOnlyProtectsData && (m_pGrid->IsReadOnly() || cell.GetReadOnly()))) {
        CString value = text;
        result = DisplayTextToValue(value, row, col, cell) &&
                 m_pGrid->SetValueRange(CGXRange(row, col, row, col), value, kMergeOverride, flags);
    }
    if (scratch) {
        m_pGrid->RecycleStyle(scratch);
    }
    return result;
}

BOOL CGXRichEditCtrl::DisplayTextToValue(CString& text, ROWCOL, ROWCOL, const CGXStyle& style) {
    // Cut before the escapes go in, so the limit counts the user's characters: with a limit of 3,
    // "a{bc" becomes "a{b" and is stored as {a\{b}.
    if (style.GetIncludeMaxLength() && style.GetMaxLength() > 0 && style.GetMaxLength() < text.GetLength()) {
        text = text.Left(style.GetMaxLength());
    }
    text = u"{" + RichCellPlainToRtf(text) + u"}";
    return TRUE;
}

BOOL CGXRichEditCtrl::GetSelectedText(CString& text) {
    // TRUE is kept for a real selection. In the other cases the whole text is handed out with
    // FALSE, so callers must look at the answer and not at whether the text is empty.
    if (!m_bActive || !GetSafeHwnd()) {
        GetEditText(text);
        return FALSE;
    }
    text = GetSelText();
    if (text.IsEmpty()) {
        GetWindowText(text);
        return FALSE;
    }
    return TRUE;
}

void CGXRichEditCtrl::ReplaceSelection(const CString& text) {
    if (!m_bActive || !GetSafeHwnd()) {
        CGXControl::ReplaceSelection(text);
        return;
    }
    // The FALSE keeps the replacement out of the window's undo list.
    ReplaceSel(text, FALSE);
    SetModified(TRUE);
    ReportModified();
}

// ---- Mouse and keys the grid hands on

BOOL CGXRichEditCtrl::LButtonUp(UINT flags, POINT point, UINT hitState) {
    const WORD activation = m_pGrid->GetParam() ? m_pGrid->GetParam()->m_wActivateCell : 0;
    if (!m_bBound || !GetSafeHwnd() || (flags & MK_RBUTTON) || !(activation & 0x7)) {
        return CGXControl::LButtonUp(flags, point, hitState);
    }
    // Activated and redrawn first, because Draw is what brings the window over the cell. If the
    // base class then does not take the click, it is played again inside the window, so the caret
    // lands where the user pointed.
    SetActive(TRUE);
    RedrawCell();
    if (!CGXControl::LButtonUp(flags, point, hitState)) {
        // InitCell leaves the whole text selected; that is dropped, and the pending paint carried
        // out, before the click is sent.
        SetSel(0, 0);
        if (CWnd* grid = GetGridWnd()) {
            grid->UpdateWindow();
        }
        // The click again, in the window now over the cell.
        const CRect inner = GetInnerRect(m_nRow, m_nCol);
        // From grid to window coordinates: a click at x 130 with the text area starting at 104
        // arrives at 26.
        const LPARAM at = MAKELPARAM(point.x - inner.left, point.y - inner.top);
        SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessage(WM_LBUTTONUP, 0, at);
    }
    return TRUE;
}

BOOL CGXRichEditCtrl::LButtonDblClk(UINT flags, POINT point) {
    const WORD activation = m_pGrid->GetParam() ? m_pGrid->GetParam()->m_wActivateCell : 0;
    if (m_bBound && !m_bActive && (activation & 0x8) && AskStartEdit()) {
        return LButtonUp(flags, point, 0);
    }
    return CGXControl::LButtonDblClk(flags, point);
}

BOOL CGXRichEditCtrl::StartEditWithCaret(long position) {
    // The grid is asked before anything changes. An unbound control then takes on the current
    // cell, and without one the edit does not start. A negative position puts the caret at the
    // end.
    if (!AskStartEdit()) {
        return FALSE;
    }
    if (!m_bBound) {
        ROWCOL row = 0;
        ROWCOL col = 0;
        if (!m_pGrid->GetCurrentCell(row, col)) {
            return FALSE;
        }
        InitCell(row, col);
    }
    SetActive(TRUE);
    const long caret = position < 0 ? GetTextLength() : position;
    SetSel(caret, caret);
    return TRUE;
}

BOOL CGXRichEditCtrl::KeyDown(UINT key, UINT, UINT) {
    if (!GetSafeHwnd()) {
        return FALSE;
    }
    BOOL handled = FALSE;
    switch (key) {
    case VK_END:
    case VK_HOME:
        // With Ctrl held, Home and End are not taken here and go back to the caller.
        handled = !IsKeyHeld(VK_CONTROL) && StartEditWithCaret(key == VK_END ? -1 : 0);
        break;
    case VK_DELETE: {
        const CGXGridParam* param = m_pGrid->GetParam();
        // With ranges selected, Delete is not for this one cell, so it goes back to the caller.
        // Otherwise both the clearing and the edit must be allowed before the text is emptied.
        const BOOL selected = param && !param->m_selectedRanges.IsEmpty();
        if (m_bBound && !IsKeyHeld(VK_CONTROL) && !IsKeyHeld(VK_SHIFT) && !selected && !IsReadOnly() &&
            AskClearCell() && AskStartEdit()) {
            SetActive(TRUE);
            SetEditText(CString());
            SetModified(TRUE);
            ReportModified();
            handled = TRUE;
        }
        break;
    }
    default:
        return FALSE;
    }
    if (!handled) {
        return FALSE;
    }
    // The redraw is for the case where scrolling did not take place; the window must still be
    // placed over the cell.
    if (!m_pGrid->ScrollCellInView(m_nRow, m_nCol, 2, FALSE)) {
        RedrawCell();
    }
    return TRUE;
}

BOOL CGXRichEditCtrl::CharTyped(UINT character, UINT repeat, UINT flags) {
    // Control characters such as Tab (9) and Enter (13), and 127, are not text and go back to the
    // caller.
    if (character < 32 || character == 127) {
        return FALSE;
    }
    const WCHAR text[2] = {static_cast<WCHAR>(character), 0};
    return TextTyped(CString(text), repeat, flags);
}

BOOL CGXRichEditCtrl::TextTyped(const CString& text, UINT, UINT) {
    if (!m_bBound || !GetSafeHwnd() || IsReadOnly()) {
        return FALSE;
    }
    // Text typed on an inactive cell replaces its value; in an active one it is added at the end.
    // The text is checked before AskStartEdit, so refused input does not begin an edit.
    if (!m_bActive) {
        if (!CheckTypedText(text) || !AskStartEdit()) {
            return FALSE;
        }
        SetActive(TRUE);
        SetEditText(text);
        const long end = GetTextLength();
        SetSel(end, end);
        RedrawCell();
        return TRUE;
    }
    const long end = GetTextLength();
    SetSel(end, end);
    const CGXStyle& style = GetCachedStyle();
    const int maxLength = style.GetIncludeMaxLength() ? style.GetMaxLength() : 0;
    CString current;
    GetWindowText(current);
    // Text that would pass the limit is dropped whole: with a limit of 5 and 4 characters present,
    // typing 2 inserts neither. The input still counts as handled.
    if ((maxLength == 0 || current.GetLength() + text.GetLength() <= maxLength) && CheckTypedText(current + text)) {
        ReplaceSelection(text);
    }
    return TRUE;
}

// ---- Clipboard

BOOL CGXRichEditCtrl::Copy() {
    // The window puts its own selection on the clipboard just for the grid's current cell; the
    // base class's copy follows in either case.
    if (m_bBound && m_pGrid->IsCurrentCell(m_nRow, m_nCol) && GetSafeHwnd()) {
        SendMessage(WM_COPY);
    }
    return CGXControl::Copy();
}

BOOL CGXRichEditCtrl::Cut() {
    if (GetSafeHwnd()) {
        SendMessage(WM_COPY);
    }
    return CGXControl::Cut();
}

BOOL CGXRichEditCtrl::CanPaste() {
    if (m_bBound && GetCachedStyle().GetReadOnly()) {
        return FALSE;
    }
    return ::IsClipboardFormatAvailable(RtfClipboardFormat()) || CGXControl::CanPaste();
}

void CGXRichEditCtrl::ActivateForPaste() {
    // Pasting into a cell not yet edited replaces its whole value, hence the selection; during an
    // edit the user's caret or selection stays.
    if (!m_bActive) {
        SetActive(TRUE);
        SetSel(0, -1);
    }
}

BOOL CGXRichEditCtrl::Paste() {
    // RTF is pasted by the window itself. Without RTF, or while a window holds the clipboard open,
    // the base class's paste is used.
    if (!m_bBound || !GetSafeHwnd() || ::GetOpenClipboardWindow() ||
        !::IsClipboardFormatAvailable(RtfClipboardFormat())) {
        return CGXControl::Paste();
    }
    // The window of a cell not yet edited may still be writable from the cell before.
    if (IsReadOnly()) {
        return FALSE;
    }
    ActivateForPaste();
    s_bBusy = TRUE;
    SendMessage(WM_PASTE);
    s_bBusy = FALSE;
    RedrawCell();
    if (CWnd* grid = GetGridWnd()) {
        grid->UpdateWindow();
    }
    // Has the window announce the size its new contents need.
    RequestResize();
    return TRUE;
}

// ---- Find and replace

BOOL CGXRichEditCtrl::FindText(const CGXFindReplaceInfo& info, ROWCOL row, ROWCOL col, BOOL fromStart,
                               BOOL select) {
    if (info.m_strFind.IsEmpty() || !GetSafeHwnd()) {
        return FALSE;
    }
    const DWORD flags = FR_DOWN | (info.m_bCase ? FR_MATCHCASE : 0);
    FINDTEXTEX find{};
    find.lpstrText = info.m_strFind.GetString();
    if (IsBoundTo(row, col) && m_bActive) {
        CHARRANGE selection{};
        GetSel(selection);
        // Moves one character on when something is selected, so that the hit found last is not
        // found again: with 4 to 7 selected, the search starts at 5. With fromStart or an empty
        // selection it starts at the selection's first position.
        find.chrg = CHARRANGE{selection.cpMin + ((!fromStart && selection.cpMax > selection.cpMin) ? 1 : 0), -1};
        if (CRichEditCtrl::FindText(flags, &find) < 0) {
            return FALSE;
        }
        if (select) {
            m_pGrid->ScrollCellInView(row, col, 2, FALSE);
            SetSel(find.chrgText);
        }
        return TRUE;
    }
    CGXStyle* scratch = info.m_pStyle ? nullptr : ComposedStyle(row, col);
    // Copied out, because the scratch style goes back to the grid before the search.
    const CString value = (info.m_pStyle ? info.m_pStyle : scratch)->GetValue();
    if (scratch) {
        m_pGrid->RecycleStyle(scratch);
    }
    LoadAux(m_convert, value, nullptr);
    find.chrg = CHARRANGE{0, -1};
    if (m_convert.wnd.FindText(flags, &find) < 0) {
        return FALSE;
    }
    const CHARRANGE hit = find.chrgText;
    // The hit was found in the convert window, but its positions hold in the cell's own window
    // too, which InitCell loads from the same value. The cell must really have become the bound
    // one before they are used.
    if (select && m_pGrid->SetCurrentCell(row, col, 36) && IsBoundTo(row, col)) {
        SetActive(TRUE);
        CHARRANGE range = hit;
        SetSel(range);
        RedrawCell();
    }
    return TRUE;
}

BOOL CGXRichEditCtrl::ReplaceAll(const CGXFindReplaceInfo& info, ROWCOL row, ROWCOL col) {
    if (info.m_strFind.IsEmpty() || !GetSafeHwnd()) {
        return FALSE;
    }
    const DWORD flags = FR_DOWN | (info.m_bCase ? FR_MATCHCASE : 0);
    const BOOL here = IsBoundTo(row, col) && m_bActive;
    // An active cell is changed in its own window, so unsaved typing is kept; otherwise the value
    // is worked on in the convert window.
    CRichEditCtrl& window = here ? static_cast<CRichEditCtrl&>(*this) : m_convert.wnd;
    if (!here) {
        CGXStyle* scratch = info.m_pStyle ? nullptr : ComposedStyle(row, col);
        const CString value = (info.m_pStyle ? info.m_pStyle : scratch)->GetValue();
        if (scratch) {
            m_pGrid->RecycleStyle(scratch);
        }
        LoadAux(m_convert, value, nullptr);
    }
    BOOL replaced = FALSE;
    FINDTEXTEX find{};
    find.lpstrText = info.m_strFind.GetString();
    find.chrg = CHARRANGE{0, -1};
    // Searching on from the end of the replacement keeps this finite when the new text contains
    // the old: replacing "ab" by "abab" at 0 goes on from 4.
    while (window.FindText(flags, &find) >= 0) {
        window.SetSel(find.chrgText);
        if (here) {
            // Goes through the control's own method because that also sets the modified flag,
            // without which StoreValue below would write nothing.
            ReplaceSelection(info.m_strReplace);
        } else {
            window.ReplaceSel(info.m_strReplace);
        }
        replaced = TRUE;
        // On after the replacement, which the selection now ends.
        CHARRANGE after{};
        window.GetSel(after);
        find.chrg = CHARRANGE{after.cpMax, -1};
    }
    if (!replaced) {
        return FALSE;
    }
    if (here) {
        return StoreValue();
    }
    CString rtf;
    GetRTF(&m_convert.wnd, rtf);
    // The window holds the replaced value now, not the one it was loaded with.
    m_convert.loaded = FALSE;
    return m_pGrid->SetValueRange(CGXRange(row, col, row, col), rtf, kMergeOverride, 2);
}

BOOL CGXRichEditCtrl::HandleCommand(WPARAM wParam, LPARAM lParam) {
    // Gives callers outside the class a way to the window's command handler.
    return OnCommand(wParam, lParam);
}
