/*
 * Fills a grid's display and print settings with defaults and keeps its colours, tokens and user
 * properties. Colours and tokens live in parallel arrays, names in one and values in the other,
 * and are addressed by index, so both arrays of a pair must grow and shrink together. User
 * properties are styles keyed by id, each owned by its map entry. Copying, archiving and the
 * profile are left to feature objects of the library state.
 */
#include "grid/param/CGXProperties.h"

#include "grid/base/GridArchive.h"
#include "grid/base/GridResourceIds.h"
#include "grid/runtime/GridLibraryState.h"
#include "grid/style/CGXFontFaceTable.h"
#include "platform/gdi/SystemColors.h"

IMPLEMENT_SERIAL(CGXProperties, CObject, 0)

namespace {

CString LoadName(UINT id, LPCTSTR fallbackFormat) {
    CString name;
    if (!name.LoadString(id)) {
        // The id in the fallback keeps unnamed entries apart: id 51005 with "USERPROP%u" gives
        // "USERPROP51005". For colours this matters because AddColor treats equal names as the
        // same colour.
        name.Format(fallbackFormat, id);
    }
    return name;
}

} // namespace

CGXProperties::CGXProperties() : state(&GridLibraryState::Instance()) {
    SetDefaults();
}

// SetDefaults is not run here: colours, tokens and header cells come only from the copy object.
CGXProperties::CGXProperties(const CGXProperties& other) : CObject(), state(other.state) {
    if (CGXAbstractGridParamCopyOperatorImp* copy = GridLibraryState::Instance().paramCopyOperatorImp) {
        copy->CopyProperties(*this, other);
    }
}

CGXProperties& CGXProperties::operator=(const CGXProperties& other) {
    if (&other != this) {
        if (CGXAbstractGridParamCopyOperatorImp* copy = GridLibraryState::Instance().paramCopyOperatorImp) {
            copy->CopyProperties(*this, other);
        }
    }
    return *this;
}

CGXProperties::~CGXProperties() {
    FreeColorsAndUserProperties();
}

void CGXProperties::SetDefaults() {
    const UINT frameIds[5] = {IDS_GRID_FRAME_INVERT_THIN, IDS_GRID_FRAME_INVERT_THICK,
                              IDS_GRID_FRAME_THIN_BORDER, IDS_GRID_FRAME_THICK_BORDER, IDS_GRID_NO_BORDER};
    for (int i = 0; i < 5; ++i) {
        frameNames[i].LoadString(frameIds[i]);
    }
    threeDHeader = verticalLines = horizontalLines = markRowHeader = markColumnHeader = TRUE;
    printing = FALSE;
    profileSection = u"Grid";
    percentSetting = 100;

    // The order must match StandardColor, since GetColor is called with those indexes: grid lines
    // land at 0, background at 4. The lists are empty at this point, so the first colour gets
    // index 0.
    AddColorById(IDS_GRID_COLOR_GRID_LINES, SystemColorValue(COLOR_GRAYTEXT));
    AddColorById(IDS_GRID_COLOR_FIXED_LINES, SystemColorValue(COLOR_ACTIVECAPTION));
    AddColorById(IDS_GRID_COLOR_TRACKING_LINE, RGB(255, 0, 0));
    AddColorById(IDS_GRID_COLOR_DRAGGING_LINE, RGB(255, 0, 0));
    AddColorById(IDS_GRID_COLOR_BACKGROUND, SystemColorValue(COLOR_BTNFACE));

    centerHorizontal = TRUE;
    centerVertical = FALSE;
    printColumnHeaders = printHorizontalLines = printRowHeaders = printVerticalLines = TRUE;
    pageOrder = FALSE;
    printBlackAndWhite = TRUE;
    printFrame = TRUE;

    // Inches of the screen, truncated to pixels.
    const int perInch = GetFontFaceTable().GetLogPixelsY();
    // Multiplying before dividing keeps the fraction until the end: at 96 pixels per inch the
    // margins are 144, 96, 144 and 96, and the distances 96 * 4 / 10 = 38.
    margins[0] = perInch * 3 / 2;
    margins[1] = perInch;
    margins[2] = perInch * 3 / 2;
    margins[3] = perInch;
    headerDistance = footerDistance = perInch * 4 / 10;
    startPageNumber = -1;

    // The position in this list is the token's index, from 0 for "$F" to 5 for "$R".
    for (LPCTSTR token : {u"$F", u"$A", u"$P", u"$N", u"$D", u"$R"}) {
        AddToken(token);
    }

    // The counts come first because GetStyle finds nothing in a cell beyond them. Of the three
    // columns, the footer fills the first and last and the header the middle one.
    footerCells.SetRowCount(10);
    footerCells.SetColCount(3);
    CGXStyle cell;
    footerCells.StoreStyle(1, 1, &cell.SetValue(u"$D"), kMergeOverride, 0);
    footerCells.StoreStyle(1, 3, &cell.SetValue(u"$P/$N"), kMergeOverride, 0);

    headerCells.SetRowCount(10);
    headerCells.SetColCount(3);
    CGXStyle title;
    title.SetValue(u"$R").SetFont(CGXFont().SetSize(16).SetWeight(700), kMergeOverride);
    headerCells.StoreStyle(1, 2, &title, kMergeOverride, 0);
}

void CGXProperties::Serialize(CArchive& ar) {
    RequireFeature(GridLibraryState::Instance().docSerializeImp)->SerializeProperties(*this, ar);
}

void CGXProperties::AddDefaultUserProperties() {
    CString choices;
    for (int i = 0; i < 5; ++i) {
        // The separator goes between names only, so the list does not end in an empty choice.
        if (i) {
            choices += u"\n";
        }
        choices += frameNames[i];
    }
    CGXStyle style;
    style.SetControlId(IDS_GRID_CTRL_DROPDOWN_WND).SetChoicesList(choices).SetValue(frameNames[0]);
    AddUserProperty(IDS_GRID_PROP_CURRENT_CELL, style);
}

void CGXProperties::FreeColorsAndUserProperties() {
    // Names and colours are emptied together to keep their indexes paired. Until colours are added
    // again, GetColor answers 0.
    colorNames.RemoveAll();
    colors.RemoveAll();
    userProperties.clear();
}

int CGXProperties::AddColor(LPCTSTR name, COLORREF color) {
    for (INT_PTR i = 0; i < colorNames.GetSize(); ++i) {
        // The comparison is case-sensitive, so names differing only in case are separate colours.
        if (colorNames[i].Compare(name) == 0) {
            return static_cast<int>(i);
        }
    }
    colorNames.Add(name);
    return static_cast<int>(colors.Add(color));
}

int CGXProperties::AddColorById(UINT nameId, COLORREF color) {
    return AddColor(LoadName(nameId, u"COLOR%u"), color);
}

COLORREF CGXProperties::GetColor(int index) const {
    // A negative index also gives 0, which as a COLORREF is black.
    return index >= 0 && index < colors.GetSize() ? colors[index] : 0;
}

void CGXProperties::AddUserProperty(WORD id, const CGXStyle& style) {
    auto found = userProperties.find(id);
    if (found != userProperties.end()) {
        // Only the style is replaced; id and name stay. The old style is deleted, so a reference
        // taken earlier from GetUserProperty for this id must not be used afterwards.
        found->second.style.reset(style.Clone());
        return;
    }
    GXUserPropertyEntry& entry = userProperties[id];
    entry.id = id;
    entry.name = LoadName(id, u"USERPROP%u");
    entry.style.reset(style.Clone());
}

void CGXProperties::SetUserProperty(WORD id, const CGXStyle& style) {
    auto found = userProperties.find(id);
    if (found == userProperties.end()) {
        // The throw does not return, so `found` is a valid entry below.
        AfxThrowResourceException();
    }
    found->second.style->MergeStyle(style, kMergeOverride);
}

const CGXStyle& CGXProperties::GetUserProperty(WORD id) const {
    const auto found = userProperties.find(id);
    return found == userProperties.end() ? defaultUserProperty : *found->second.style;
}

int CGXProperties::AddToken(LPCTSTR name) {
    // An empty value is added with each name so that both arrays share the index. Unlike AddColor,
    // there is no search for a known name: adding one twice makes two tokens.
    tokenValues.Add(CString());
    return static_cast<int>(tokenNames.Add(name));
}

void CGXProperties::WriteProfile() const {
    if (CGXAbstractGridProfileImp* profile = GridLibraryState::Instance().profileImp) {
        profile->WritePropertiesProfile(*this);
    }
}

BOOL CGXProperties::ReadProfile() {
    CGXAbstractGridProfileImp* profile = GridLibraryState::Instance().profileImp;
    return profile ? profile->ReadPropertiesProfile(*this) : FALSE;
}
