// Print, print setup and page setup over the layer's PDF printers.
#include "platform/base/CodePage.h"
#include "platform/base/WideRuntime.h"
#include "platform/commdlg/CommDlgInternal.h"
#include "platform/controls/StandardControls.h"
#include "platform/dialog/Dialog.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Printers.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using namespace commdlg;

namespace {

// Runs the print, print setup and page setup dialogs and turns the answer into the DEVMODE and
// DEVNAMES blocks the caller receives. Both entry points clear the extended error, check the
// structure size and go through Choose, which takes the default printer directly or loads a Choice
// from the caller's blocks and shows a modal dialog. The dialog procedure edits that Choice in
// place, while page range and flags go into the PRINTDLG itself. StoreChoice then builds new
// blocks from the Choice. The printer list must be non-empty before a printer is selected or
// stored, because both steps index it.
struct Paper {
    short id;
    const char16_t* name;
    int width; // tenths of a millimetre
    int height;
};

// The order matters twice: a row's position is also its index in the paper combo box, and the
// first row is the fallback for ids not listed here.
constexpr Paper kPapers[] = {
    {DMPAPER_A4, u"A4 (210 x 297 mm)", 2100, 2970},
    {DMPAPER_LETTER, u"Letter (8.5 x 11 in)", 2159, 2794},
    {DMPAPER_LEGAL, u"Legal (8.5 x 14 in)", 2159, 3556},
    {DMPAPER_A3, u"A3 (297 x 420 mm)", 2970, 4200},
    {DMPAPER_A5, u"A5 (148 x 210 mm)", 1480, 2100},
};

// Does a linear search by id; an id outside the table yields the A4 row, so the result is a valid
// reference for whatever id comes in.
const Paper& PaperOf(short id) {
    for (const Paper& p : kPapers) {
        if (p.id == id) {
            return p;
        }
    }
    return kPapers[0];
}

// What the dialog shows and the caller gets back.
struct Choice {
    std::vector<GdiPrinter> printers;
    // Stays -1 when there is no default printer or its name is not in the list.
    int defaultIndex = -1;
    // Index into `printers`, meaningful once that list is non-empty.
    int printer = 0;
    std::u16string output;
    short paper = DMPAPER_A4;
    short orientation = DMORIENT_PORTRAIT;
    int copies = 1;
    DEVMODEW base{}; // the caller's device mode, whose other fields are kept
    // Set once `base` holds data from the caller's block; until then `base` is all zeros and must
    // not be read as settings.
    bool hasBase = false;
};

// Passed to the dialog as its init parameter. It borrows the caller's structure and the Choice, so
// both must outlive the modal loop.
struct PrintState {
    LPPRINTDLGW pd = nullptr;
    Choice* choice = nullptr;
    bool setup = false;
};

// Looks the default printer's name up in the list. A failed query, which includes a name too long
// for the 256-unit buffer, gives the same -1 as a name that is not listed.
int DefaultIndex(const std::vector<GdiPrinter>& printers) {
    std::vector<WCHAR> name(256);
    DWORD size = static_cast<DWORD>(name.size());
    if (!GetDefaultPrinterW(name.data(), &size)) {
        return -1;
    }
    for (std::size_t i = 0; i < printers.size(); ++i) {
        if (EqualNoCase(printers[i].name, name.data())) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int IndexOf(const std::vector<GdiPrinter>& printers, const std::u16string& name) {
    for (std::size_t i = 0; i < printers.size(); ++i) {
        if (EqualNoCase(printers[i].name, name)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Makes the printer at `index` current and resets output, paper and orientation to its own
// settings. Copies are left alone. Since it overwrites, overrides from the caller have to be
// applied after it.
void Select(Choice& c, int index) {
    c.printer = index;
    const GdiPrinter& p = c.printers[static_cast<std::size_t>(index)];
    c.output = p.outputPath;
    c.paper = p.paperSize;
    c.orientation = p.orientation;
}

// Starts from the default printer, then takes what the caller's blocks say.
void LoadChoice(Choice& c, HGLOBAL devMode, HGLOBAL devNames) {
    c.printers = GdiGetPrinters();
    c.defaultIndex = DefaultIndex(c.printers);
    // With no printers there is nothing to index, so the rest is skipped and Choose reports the
    // empty list.
    if (c.printers.empty()) {
        return;
    }
    Select(c, c.defaultIndex >= 0 ? c.defaultIndex : 0);
    std::u16string device;
    std::u16string output;
    // The header must fit in the block before its offsets can be read.
    if (devNames && GlobalSize(devNames) >= sizeof(DEVNAMES)) {
        if (auto* dn = static_cast<const DEVNAMES*>(GlobalLock(devNames))) {
            // DEVNAMES offsets count characters from the start of the block, so the limit is the
            // whole block measured in WCHARs.
            std::size_t units = GlobalSize(devNames) / sizeof(WCHAR);
            auto* text = reinterpret_cast<const WCHAR*>(dn);
            if (dn->wDeviceOffset < units) {
                // The length is capped by what is left of the block, so a missing terminator
                // cannot lead past its end: in a block of 40 units with offset 8, at most 32 are
                // read.
                device.assign(text + dn->wDeviceOffset,
                              wcsnlen(text + dn->wDeviceOffset, units - dn->wDeviceOffset));
            }
            if (dn->wOutputOffset < units) {
                output.assign(text + dn->wOutputOffset,
                              wcsnlen(text + dn->wOutputOffset, units - dn->wOutputOffset));
            }
            GlobalUnlock(devNames);
        }
    }
    // Shorter, older-style blocks are accepted as long as they reach dmFormName; the fields used
    // below lie before it.
    if (devMode && GlobalSize(devMode) >= offsetof(DEVMODEW, dmFormName)) {
        if (auto* dm = static_cast<const DEVMODEW*>(GlobalLock(devMode))) {
            // Copies no more than either side holds. A short block leaves the tail of `base` at
            // zero.
            std::memcpy(&c.base, dm, std::min<std::size_t>(sizeof(DEVMODEW), GlobalSize(devMode)));
            c.hasBase = true;
            GlobalUnlock(devMode);
        }
        // The DEVNAMES name has priority; the DEVMODE name serves when that one is empty. It may
        // fill its 32 units without a terminator, hence the bounded length.
        if (device.empty()) {
            device.assign(c.base.dmDeviceName, wcsnlen(c.base.dmDeviceName, 32));
        }
    }
    int index = device.empty() ? -1 : IndexOf(c.printers, device);
    // A named printer that is not in the list leaves the earlier default selection in place, and
    // the output path that came with it is ignored.
    if (index >= 0) {
        Select(c, index);
        if (!output.empty()) {
            c.output = output;
        }
    }
    // Settings are taken when their printer was found or when no printer was named. Those of a
    // printer that is missing from the list are not carried over to the default one.
    if (c.hasBase && (index >= 0 || device.empty())) {
        if (c.base.dmFields & DM_PAPERSIZE) {
            c.paper = c.base.dmPaperSize;
        }
        if (c.base.dmFields & DM_ORIENTATION) {
            c.orientation = c.base.dmOrientation;
        }
        // A count of zero or less keeps the initial single copy.
        if ((c.base.dmFields & DM_COPIES) && c.base.dmCopies > 0) {
            c.copies = c.base.dmCopies;
        }
    }
}

// Builds a moveable DEVMODE for the chosen printer and returns it unlocked, or null when memory
// runs out. The receiver owns the handle.
HGLOBAL MakeDevMode(const Choice& c) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DEVMODEW));
    auto* dm = h ? static_cast<DEVMODEW*>(GlobalLock(h)) : nullptr;
    if (!dm) {
        return nullptr;
    }
    const GdiPrinter& p = c.printers[static_cast<std::size_t>(c.printer)];
    // The caller's other fields are kept only if they belong to the printer finally chosen; after
    // a switch to another printer the block starts from zeros.
    if (c.hasBase &&
        EqualNoCase(std::u16string(c.base.dmDeviceName, wcsnlen(c.base.dmDeviceName, 32)), p.name)) {
        *dm = c.base;
    }
    // Clearing first and copying at most 31 of the 32 units guarantees a terminator; a 40-unit
    // name keeps its first 31.
    std::fill(std::begin(dm->dmDeviceName), std::end(dm->dmDeviceName), 0);
    std::copy_n(p.name.begin(), std::min<std::size_t>(p.name.size(), 31), dm->dmDeviceName);
    dm->dmSpecVersion = DM_SPECVERSION;
    dm->dmSize = sizeof(DEVMODEW);
    // The block ends with the structure, so a driver data size copied from `base` would point past
    // it.
    dm->dmDriverExtra = 0;
    dm->dmFields |= DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES;
    // An explicit length or width would compete with the paper id set below, so both are marked as
    // not in use.
    dm->dmFields &= ~static_cast<DWORD>(DM_PAPERLENGTH | DM_PAPERWIDTH);
    dm->dmOrientation = c.orientation;
    dm->dmPaperSize = c.paper;
    dm->dmCopies = static_cast<short>(c.copies);
    GlobalUnlock(h);
    return h;
}

// Packs driver, device and output names behind the DEVNAMES header, each with its terminator, and
// returns an unlocked block that the receiver owns.
HGLOBAL MakeDevNames(const Choice& c) {
    const GdiPrinter& p = c.printers[static_cast<std::size_t>(c.printer)];
    // The terminators are appended as single characters because a literal would stop at its first
    // null.
    std::u16string strings = std::u16string(u"PDF") + u'\0' + p.name + u'\0' + c.output + u'\0';
    // Four WORDs make 8 bytes, which is 4 units.
    constexpr std::size_t header = sizeof(DEVNAMES) / sizeof(WCHAR);
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, (header + strings.size()) * sizeof(WCHAR));
    auto* dn = h ? static_cast<DEVNAMES*>(GlobalLock(h)) : nullptr;
    if (!dn) {
        return nullptr;
    }
    dn->wDriverOffset = static_cast<WORD>(header);
    // "PDF" and its terminator take 4 units. For a printer name of 6 units the offsets are 4 for
    // the driver, 8 for the device and 8 + 6 + 1 = 15 for the output.
    dn->wDeviceOffset = static_cast<WORD>(header + 4);
    dn->wOutputOffset = static_cast<WORD>(header + 4 + p.name.size() + 1);
    dn->wDefault = c.printer == c.defaultIndex ? DN_DEFAULTPRN : 0;
    std::copy(strings.begin(), strings.end(), reinterpret_cast<WCHAR*>(dn) + header);
    GlobalUnlock(h);
    return h;
}

// Replaces the caller's blocks and makes the DC it asked for.
bool StoreChoice(LPPRINTDLGW pd, const Choice& c) {
    // Both new blocks are made before the old ones are freed, so running out of memory leaves the
    // caller's handles valid.
    HGLOBAL devMode = MakeDevMode(c);
    HGLOBAL devNames = MakeDevNames(c);
    if (!devMode || !devNames) {
        GlobalFree(devMode);
        GlobalFree(devNames);
        SetExtendedError(CDERR_MEMALLOCFAILURE);
        return false;
    }
    if (pd->hDevMode) {
        GlobalFree(pd->hDevMode);
    }
    if (pd->hDevNames) {
        GlobalFree(pd->hDevNames);
    }
    pd->hDevMode = devMode;
    pd->hDevNames = devNames;
    // When both flags are set, PD_RETURNDC wins and a full device context is made.
    if (pd->Flags & (PD_RETURNDC | PD_RETURNIC)) {
        const GdiPrinter& p = c.printers[static_cast<std::size_t>(c.printer)];
        // The creation call takes a pointer, so the block stays locked until it returns.
        auto* dm = static_cast<DEVMODEW*>(GlobalLock(devMode));
        pd->hDC = (pd->Flags & PD_RETURNDC) ? CreateDCW(u"PDF", p.name.c_str(), c.output.c_str(), dm)
                                            : CreateICW(u"PDF", p.name.c_str(), c.output.c_str(), dm);
        GlobalUnlock(devMode);
        if (!pd->hDC) {
            SetExtendedError(PDERR_CREATEICFAILURE);
            return false;
        }
    }
    return true;
}

// Null until WM_INITDIALOG has stored the pointer, which PrintProc checks for.
PrintState* PrintStateOf(HWND dialog) {
    return reinterpret_cast<PrintState*>(GetWindowLongPtrW(dialog, DWLP_USER));
}

// Brings the controls in line with the Choice after a printer change or at start.
void ShowPrinter(HWND dialog, const Choice& c) {
    SendDlgItemMessageW(dialog, cmb4, CB_SETCURSEL, static_cast<WPARAM>(c.printer), 0);
    SetDlgItemTextW(dialog, edt4, c.output.c_str());
    // The paper combo box exists only in the setup template. Without this test, rad1 and rad2
    // would be set in the Print dialog too, where they mean the print range and not the
    // orientation.
    if (GetDlgItem(dialog, cmb2)) {
        // A paper id that is not in the table shows as the first row.
        int index = 0;
        for (std::size_t i = 0; i < std::size(kPapers); ++i) {
            if (kPapers[i].id == c.paper) {
                index = static_cast<int>(i);
            }
        }
        SendDlgItemMessageW(dialog, cmb2, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
        CheckRadioButton(dialog, rad1, rad2, c.orientation == DMORIENT_LANDSCAPE ? rad2 : rad1);
    }
}

// Fills the lists before ShowPrinter, which selects by index and needs the items to be there.
void OnInit(HWND dialog, PrintState& s) {
    Choice& c = *s.choice;
    for (const GdiPrinter& p : c.printers) {
        SendDlgItemMessageW(dialog, cmb4, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(p.name.c_str()));
    }
    if (s.setup) {
        for (const Paper& p : kPapers) {
            SendDlgItemMessageW(dialog, cmb2, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(p.name));
        }
        ShowPrinter(dialog, c);
        return;
    }
    ShowPrinter(dialog, c);
    LPPRINTDLGW pd = s.pd;
    SetDlgItemInt(dialog, edt1, pd->nFromPage, FALSE);
    SetDlgItemInt(dialog, edt2, pd->nToPage, FALSE);
    // The starting count comes from the device mode if the caller keeps copies there, otherwise
    // from nCopies, with 0 shown as 1.
    SetDlgItemInt(
        dialog, edt3,
        static_cast<UINT>((pd->Flags & PD_USEDEVMODECOPIES) ? c.copies : std::max<int>(pd->nCopies, 1)),
        FALSE);
    if (pd->Flags & PD_NOSELECTION) {
        EnableWindow(GetDlgItem(dialog, rad2), FALSE);
    }
    if (pd->Flags & PD_NOPAGENUMS) {
        for (int id : {rad3, stc2, edt1, stc3, edt2}) {
            EnableWindow(GetDlgItem(dialog, id), FALSE);
        }
    }
    // A requested range counts only if its button is allowed. PD_SELECTION together with
    // PD_NOSELECTION falls through to the page test and, failing that, to All.
    int range = rad1;
    if ((pd->Flags & PD_SELECTION) && !(pd->Flags & PD_NOSELECTION)) {
        range = rad2;
    } else if ((pd->Flags & PD_PAGENUMS) && !(pd->Flags & PD_NOPAGENUMS)) {
        range = rad3;
    }
    CheckRadioButton(dialog, rad1, rad3, range);
}

// Reads a whole number from `low` to `high`, both included. On bad input it tells the user, puts
// the focus in the field, returns false and leaves `*value` untouched.
bool ReadNumber(HWND dialog, int id, UINT low, UINT high, UINT* value) {
    BOOL ok = FALSE;
    UINT v = GetDlgItemInt(dialog, id, &ok, FALSE);
    if (!ok || v < low || v > high) {
        std::u16string text = u"Enter a number between " + Utf8ToUtf16(std::to_string(low)) + u" and " +
                              Utf8ToUtf16(std::to_string(high)) + u".";
        MessageBoxW(dialog, text.c_str(), WindowText(dialog).c_str(), MB_OK | MB_ICONWARNING);
        HWND edit = GetDlgItem(dialog, id);
        SetFocus(edit);
        // Selects the whole text, so the next typing replaces it.
        SendMessageW(edit, EM_SETSEL, 0, -1);
        return false;
    }
    *value = v;
    return true;
}

// Validates before it writes to the PRINTDLG: a rejected number returns early with the dialog
// still open and the caller's structure unchanged.
void OnOk(HWND dialog, PrintState& s) {
    Choice& c = *s.choice;
    LPPRINTDLGW pd = s.pd;
    c.output = DlgItemText(dialog, edt4);
    if (s.setup) {
        LRESULT paper = SendDlgItemMessageW(dialog, cmb2, CB_GETCURSEL, 0, 0);
        // With no selection the result is negative and the earlier paper stays.
        if (paper >= 0 && static_cast<std::size_t>(paper) < std::size(kPapers)) {
            c.paper = kPapers[paper].id;
        }
        c.orientation =
            IsDlgButtonChecked(dialog, rad2) == BST_CHECKED ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
        EndDialog(dialog, IDOK);
        return;
    }
    UINT from = pd->nFromPage;
    UINT to = pd->nToPage;
    bool pages = IsDlgButtonChecked(dialog, rad3) == BST_CHECKED;
    if (pages) {
        UINT low = pd->nMinPage;
        // A maximum below the minimum collapses to one page: 1 and 0 allow just page 1.
        UINT high = std::max(pd->nMaxPage, pd->nMinPage);
        // The second field's lower limit is the first field's value, so a start of 5 with a
        // maximum of 20 accepts an end from 5 to 20. It is not read until the first is valid, so
        // one message appears at a time.
        if (!ReadNumber(dialog, edt1, low, high, &from) || !ReadNumber(dialog, edt2, from, high, &to)) {
            return;
        }
    }
    UINT copies = 1;
    // The upper limit also keeps the count within the short of dmCopies and the WORD of nCopies.
    if (!ReadNumber(dialog, edt3, 1, 9999, &copies)) {
        return;
    }
    c.copies = static_cast<int>(copies);
    // Both range flags are cleared first, so at most one is set afterwards; neither means All.
    pd->Flags &= ~static_cast<DWORD>(PD_SELECTION | PD_PAGENUMS);
    if (pages) {
        pd->Flags |= PD_PAGENUMS;
        pd->nFromPage = static_cast<WORD>(from);
        pd->nToPage = static_cast<WORD>(to);
    } else if (IsDlgButtonChecked(dialog, rad2) == BST_CHECKED) {
        pd->Flags |= PD_SELECTION;
    }
    EndDialog(dialog, IDOK);
}

INT_PTR PrintProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_INITDIALOG) {
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        OnInit(dialog, *reinterpret_cast<PrintState*>(lParam));
        return TRUE;
    }
    PrintState* s = PrintStateOf(dialog);
    if (!s || msg != WM_COMMAND) {
        return FALSE;
    }
    switch (LOWORD(wParam)) {
    case IDOK:
        OnOk(dialog, *s);
        return TRUE;
    case IDCANCEL:
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    case cmb4:
        // A new printer brings its own output path, paper and orientation, which replace what the
        // controls showed.
        if (HIWORD(wParam) == CBN_SELCHANGE) {
            LRESULT index = SendDlgItemMessageW(dialog, cmb4, CB_GETCURSEL, 0, 0);
            if (index >= 0 && static_cast<std::size_t>(index) < s->choice->printers.size()) {
                Select(*s->choice, static_cast<int>(index));
                ShowPrinter(dialog, *s->choice);
            }
        }
        return TRUE;
    case edt1:
    case edt2:
        // Filling the fields in OnInit also raises EN_CHANGE. The focus test lets just the user's
        // typing through, so the initial range is kept.
        if (HIWORD(wParam) == EN_CHANGE && GetFocus() == reinterpret_cast<HWND>(lParam)) {
            CheckRadioButton(dialog, rad1, rad3, rad3); // typing a page number chooses the page range
        }
        return TRUE;
    default:
        return FALSE;
    }
}

INT_PTR RunDialog(LPPRINTDLGW pd, Choice& c, bool setup) {
    RegisterStandardControls();
    // Lives on this stack frame, which is enough because the dialog call below returns after the
    // dialog has closed.
    PrintState state{pd, &c, setup};
    constexpr DWORD kStyle = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER;
    constexpr DWORD kRadio = WS_VISIBLE | BS_AUTORADIOBUTTON;
    constexpr DWORD kEditStyle = WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL;
    short height = setup ? 126 : 150;
    TemplateBuilder t(kStyle, setup ? u"Print Setup" : u"Print", 260, height);
    t.Add(kButton, u"Printer", grp3, WS_VISIBLE | BS_GROUPBOX, 7, 4, 246, 46);
    t.Add(kStatic, u"&Name:", stc4, WS_VISIBLE, 14, 17, 44, 8);
    // The list is not sorted, so an item's index equals the printer's index in the Choice.
    t.Add(kComboBox, u"", cmb4, WS_VISIBLE | WS_TABSTOP | WS_GROUP | CBS_DROPDOWNLIST, 60, 15, 186, 100);
    t.Add(kStatic, u"Output &file:", stc5, WS_VISIBLE, 14, 33, 44, 8);
    t.Add(kEdit, u"", edt4, kEditStyle, 60, 31, 186, 12);
    if (setup) {
        t.Add(kButton, u"Paper", grp2, WS_VISIBLE | BS_GROUPBOX, 7, 54, 150, 40);
        t.Add(kStatic, u"Si&ze:", stc2, WS_VISIBLE, 14, 70, 24, 8);
        t.Add(kComboBox, u"", cmb2, WS_VISIBLE | WS_TABSTOP | WS_GROUP | CBS_DROPDOWNLIST, 40, 68, 110, 100);
        t.Add(kButton, u"Orientation", grp1, WS_VISIBLE | BS_GROUPBOX, 163, 54, 90, 40);
        t.Add(kButton, u"P&ortrait", rad1, kRadio | WS_TABSTOP | WS_GROUP, 170, 66, 76, 10);
        t.Add(kButton, u"L&andscape", rad2, kRadio, 170, 78, 76, 10);
    } else {
        t.Add(kButton, u"Print range", grp1, WS_VISIBLE | BS_GROUPBOX, 7, 54, 140, 64);
        // WS_GROUP opens the radio group, which runs to the next control with that style, here the
        // first page field. Unchecking of the other radio buttons relies on these two borders.
        t.Add(kButton, u"&All", rad1, kRadio | WS_TABSTOP | WS_GROUP, 14, 66, 100, 10);
        t.Add(kButton, u"Selectio&n", rad2, kRadio, 14, 80, 100, 10);
        t.Add(kButton, u"&Pages", rad3, kRadio, 14, 96, 34, 10);
        t.Add(kStatic, u"&from:", stc2, WS_VISIBLE, 50, 97, 20, 8);
        // ES_NUMBER filters typed characters but sets no range, so ReadNumber still checks the
        // value.
        t.Add(kEdit, u"", edt1, kEditStyle | ES_NUMBER | WS_GROUP, 70, 95, 24, 12);
        t.Add(kStatic, u"&to:", stc3, WS_VISIBLE, 98, 97, 14, 8);
        t.Add(kEdit, u"", edt2, kEditStyle | ES_NUMBER, 114, 95, 24, 12);
        t.Add(kButton, u"Copies", grp2, WS_VISIBLE | BS_GROUPBOX, 153, 54, 100, 64);
        t.Add(kStatic, u"Number of &copies:", stc1, WS_VISIBLE, 160, 70, 62, 8);
        t.Add(kEdit, u"", edt3, kEditStyle | ES_NUMBER | WS_GROUP, 222, 68, 24, 12);
    }
    // Keeps the buttons 21 units above the bottom edge: at 105 for setup and 129 for print.
    short buttons = static_cast<short>(height - 21);
    t.Add(kButton, u"OK", IDOK, WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, 149, buttons, 50, 14);
    t.Add(kButton, u"Cancel", IDCANCEL, WS_VISIBLE | WS_TABSTOP, 203, buttons, 50, 14);
    return DialogBoxIndirectParamSizedW(nullptr, t.Get(), t.Size(), pd->hwndOwner, PrintProc,
                                        reinterpret_cast<LPARAM>(&state));
}

// Common to PrintDlg and PageSetupDlg: the default printer or the dialog; fills `c` on success.
BOOL Choose(LPPRINTDLGW pd, Choice& c, bool setup, bool returnDefault, bool noWarning) {
    if (returnDefault) {
        // Asking for the default requires both handles to be null, since the blocks are to be
        // created here.
        if (pd->hDevMode || pd->hDevNames) {
            SetExtendedError(PDERR_RETDEFFAILURE);
            return FALSE;
        }
        c.printers = GdiGetPrinters();
        c.defaultIndex = DefaultIndex(c.printers);
        if (c.defaultIndex < 0) {
            SetExtendedError(PDERR_NODEFAULTPRN);
            return FALSE;
        }
        Select(c, c.defaultIndex);
        return StoreChoice(pd, c) ? TRUE : FALSE;
    }
    LoadChoice(c, pd->hDevMode, pd->hDevNames);
    if (c.printers.empty()) {
        if (!noWarning) {
            MessageBoxW(pd->hwndOwner, u"No printers are installed.", setup ? u"Print Setup" : u"Print",
                        MB_OK | MB_ICONEXCLAMATION);
        }
        SetExtendedError(PDERR_NODEFAULTPRN);
        return FALSE;
    }
    INT_PTR answer = RunDialog(pd, c, setup);
    if (answer == -1) {
        SetExtendedError(CDERR_DIALOGFAILURE);
        return FALSE;
    }
    // Cancelling leaves the extended error at the 0 set on entry, which is how a caller tells it
    // from a failure.
    if (answer != IDOK) {
        return FALSE;
    }
    return StoreChoice(pd, c) ? TRUE : FALSE;
}

} // namespace

BOOL PrintDlgW(LPPRINTDLGW pd) {
    SetExtendedError(0);
    if (!pd || pd->lStructSize != sizeof(PRINTDLGW)) {
        SetExtendedError(CDERR_STRUCTSIZE);
        return FALSE;
    }
    if (pd->hwndOwner && !IsWindow(pd->hwndOwner)) {
        SetExtendedError(CDERR_DIALOGFAILURE);
        return FALSE;
    }
    Choice c;
    BOOL ok = Choose(pd, c, (pd->Flags & PD_PRINTSETUP) != 0, (pd->Flags & PD_RETURNDEFAULT) != 0,
                     (pd->Flags & PD_NOWARNING) != 0);
    if (ok && !(pd->Flags & (PD_RETURNDEFAULT | PD_PRINTSETUP))) {
        // With this flag the count travels in dmCopies, so nCopies is 1: for 3 copies the caller
        // sees 3 there and 1 here.
        if (pd->Flags & PD_USEDEVMODECOPIES) {
            pd->nCopies = 1;
        } else {
            pd->nCopies = static_cast<WORD>(c.copies);
        }
    }
    return ok;
}

BOOL PageSetupDlgW(LPPAGESETUPDLGW psd) {
    SetExtendedError(0);
    if (!psd || psd->lStructSize != sizeof(PAGESETUPDLGW)) {
        SetExtendedError(CDERR_STRUCTSIZE);
        return FALSE;
    }
    // Page setup reuses the print setup dialog through a temporary PRINTDLG that carries the owner
    // and the two handles.
    PRINTDLGW pd{};
    pd.lStructSize = sizeof pd;
    pd.hwndOwner = psd->hwndOwner;
    pd.hDevMode = psd->hDevMode;
    pd.hDevNames = psd->hDevNames;
    // No device context is requested, so StoreChoice can fail only before it frees the old blocks,
    // and the caller's handles remain usable after a FALSE result.
    pd.Flags = PD_PRINTSETUP;
    Choice c;
    if (!Choose(&pd, c, true, (psd->Flags & PSD_RETURNDEFAULT) != 0, (psd->Flags & PSD_NOWARNING) != 0)) {
        return FALSE;
    }
    psd->hDevMode = pd.hDevMode;
    psd->hDevNames = pd.hDevNames;
    const Paper& paper = PaperOf(c.paper);
    bool inches = (psd->Flags & PSD_INTHOUSANDTHSOFINCHES) != 0;
    // Tenths of a millimetre to the caller's unit.
    auto unit = [&](int tenths) { return inches ? (tenths * 1000 + 127) / 254 : tenths * 10; };
    // Adding 127, half of 254, rounds to the nearest unit: the A4 width 2100 becomes 2100127 / 254
    // = 8268 thousandths of an inch, or 21000 hundredths of a millimetre.
    int w = unit(paper.width);
    int h = unit(paper.height);
    // The table holds portrait sizes, so landscape A4 is reported as 29700 by 21000.
    if (c.orientation == DMORIENT_LANDSCAPE) {
        std::swap(w, h);
    }
    psd->ptPaperSize = POINT{w, h};
    if (!(psd->Flags & PSD_MINMARGINS)) {
        psd->rtMinMargin = RECT{0, 0, 0, 0};
    }
    if (!(psd->Flags & PSD_MARGINS)) {
        // One inch, or 25 mm, in the unit being returned.
        int margin = inches ? 1000 : 2500;
        psd->rtMargin = RECT{margin, margin, margin, margin};
    }
    // Leaves exactly one unit flag set, so the caller knows how to read the sizes; with neither
    // given, hundredths of a millimetre apply.
    psd->Flags &= ~static_cast<DWORD>(PSD_INHUNDREDTHSOFMILLIMETERS | PSD_INTHOUSANDTHSOFINCHES);
    psd->Flags |= inches ? PSD_INTHOUSANDTHSOFINCHES : PSD_INHUNDREDTHSOFMILLIMETERS;
    return TRUE;
}
