/*
 * Turns a grid parameter object, styles map or properties object into a deep copy of another.
 * CopyGridParam frees what the destination held, takes over the source's flags, builds new
 * sub-objects, and then copies ranges, sizes, later settings and pools. The order matters, because
 * the own-flags decide both how old objects are dropped and how new ones are held. New objects
 * whose flag says "borrowed" go into the destination's object map, where the next copy finds them.
 * The print device is cloned through a memory archive, the float and merge pools by feature
 * objects from the library state.
 */
#include "grid/persistence/CGXGridParamCopyOperatorImp.h"

#include "grid/base/GridResourceIds.h"
#include "grid/param/CGXData.h"
#include "grid/param/CGXGridParam.h"
#include "grid/param/CGXProperties.h"
#include "grid/runtime/GridLibraryState.h"
#include "grid/style/CGXStylesMap.h"
#include "platform/base/CArchive.h"
#include "platform/base/CMemFile.h"

namespace {

// A copy of a serialisable object through the archive form: the print device belongs to a feature above the
// grid, which knows its class. Null when the object cannot be archived.
CObject* CloneThroughArchive(const CObject* source) {
    // A class without a create function could not be built again by ReadObject, so it is turned
    // away before anything is written.
    if (!source || !source->GetRuntimeClass()->m_pfnCreateObject) {
        return nullptr;
    }
    try {
        CMemFile file;
        {
            // The archive buffers its output, so it is closed before the file is rewound;
            // otherwise the load could start on incomplete bytes.
            CArchive store(&file, CArchive::store);
            store.WriteObject(const_cast<CObject*>(source));
            store.Close();
        }
        file.SeekToBegin();
        CArchive load(&file, CArchive::load);
        // A null class argument lets ReadObject accept whatever class the stream names. The object
        // returned belongs to the caller.
        return load.ReadObject(nullptr);
    } catch (CException* e) {
        // MFC exceptions are caught by pointer and freed with Delete. A device that fails to store
        // or load ends as a null pointer, and the rest of the parameter copy goes on.
        e->Delete();
        return nullptr;
    }
}

// The destination's object goes when it owns it, or when it holds it for a borrowed-flag copy.
template <class T>
void DropObject(CGXGridParam& dest, T*& object, BOOL own) {
    // An unowned object that is missing from the object map belongs to someone else, so only the
    // pointer is cleared. The flag passed in must be the destination's old one, from before the
    // source's flags are copied over it.
    void* held = nullptr;
    if (object && !own && dest.m_objectMap.Lookup(object, held)) {
        // The entry goes first, so that the map cannot free the same object a second time.
        dest.m_objectMap.RemoveKey(object);
        delete object;
    } else if (own) {
        delete object;
    }
    object = nullptr;
}

// A copy's object whose flag says "borrowed" is held in the object map, which frees it with the parameter.
void HoldUnlessOwned(CGXGridParam& dest, CObject* object, BOOL own) {
    // The object is its own key, so DropObject can find it by its pointer at the next copy. A null
    // object, as after a failed clone, is not entered.
    if (object && !own) {
        dest.m_objectMap.SetAt(object, object);
    }
}

// The old pool goes in any case, so a source without a pool, or a library state without the pools
// feature, leaves the destination with none. The clone function is a parameter because span and
// delayed pools have different feature classes.
void ReplacePool(CObject*& dest, const CObject* source, CGXFeatureObject* poolsFeature,
                 CObject* (*clone)(CGXFeatureObject*, const CObject*)) {
    delete dest;
    dest = source && poolsFeature ? clone(poolsFeature, source) : nullptr;
}

// The static cast is right only for the span pool feature, so this function must be passed
// together with spanCellPoolImp.
CObject* CloneSpanPool(CGXFeatureObject* pools, const CObject* source) {
    return static_cast<CGXAbstractSpanCellPoolImp*>(pools)->ClonePool(source);
}

// Must be passed together with delayedRangePoolImp, for the same reason.
CObject* CloneDelayedPool(CGXFeatureObject* pools, const CObject* source) {
    return static_cast<CGXAbstractDelayedRangePoolImp*>(pools)->ClonePool(source);
}

// This group holds the four own-flags, which HoldUnlessOwned needs for the new objects. It
// therefore runs after the old objects are dropped and before the new ones are made.
void CopyLeadingScalars(CGXGridParam& d, const CGXGridParam& s) {
    d.m_bThumbTrack = s.m_bThumbTrack;
    d.m_bTabFlag = s.m_bTabFlag;
    d.m_bReadOnly = s.m_bReadOnly;
    d.m_bUndoEnabled = s.m_bUndoEnabled;
    d.m_bNumberRowHeaders = s.m_bNumberRowHeaders;
    d.m_bLetterColHeaders = s.m_bLetterColHeaders;
    d.m_bDragCols = s.m_bDragCols;
    d.m_bDragRows = s.m_bDragRows;
    d.m_bOwnData = s.m_bOwnData;
    d.m_bOwnPrintDevice = s.m_bOwnPrintDevice;
    d.m_bOwnProperties = s.m_bOwnProperties;
    d.m_bOwnStylesMap = s.m_bOwnStylesMap;
    d.m_bCheckActiveView = s.m_bCheckActiveView;
    d.m_bUsePrinterMetrics = s.m_bUsePrinterMetrics;
    d.m_bReadOnlyProtectsData = s.m_bReadOnlyProtectsData;
    d.m_bSmartResize = s.m_bSmartResize;
    d.m_wSelectionFlags = s.m_wSelectionFlags;
    d.m_wRowResizeFlags = s.m_wRowResizeFlags;
    d.m_wColResizeFlags = s.m_wColResizeFlags;
    d.m_nFrozenRows = s.m_nFrozenRows;
    d.m_nFrozenCols = s.m_nFrozenCols;
    d.m_nDefaultColWidth = s.m_nDefaultColWidth;
    d.m_nDefaultRowHeight = s.m_nDefaultRowHeight;
    d.m_strTabName = s.m_strTabName;
    d.m_wActivateCell = s.m_wActivateCell;
    d.m_wCurrentCellDisplay = s.m_wCurrentCellDisplay;
    d.m_nMinTrackRowHeight = s.m_nMinTrackRowHeight;
    d.m_nMinTrackColWidth = s.m_nMinTrackColWidth;
    d.m_wComposeAllFirst = s.m_wComposeAllFirst;
    d.m_nHeaderRows = s.m_nHeaderRows;
    d.m_nHeaderCols = s.m_nHeaderCols;
}

// Plain assignments; unlike the own-flags of the leading group, none of these fields is read by
// the copying code here.
void CopyLaterScalars(CGXGridParam& d, const CGXGridParam& s) {
    d.m_bMoveScrollsAtTop = s.m_bMoveScrollsAtTop;
    d.m_nFrozenColsStart = s.m_nFrozenColsStart;
    d.m_nFrozenColsCount = s.m_nFrozenColsCount;
    d.m_nFrozenColsOrigin = s.m_nFrozenColsOrigin;
    d.m_wCurrentCellSelectFlags = s.m_wCurrentCellSelectFlags;
    d.m_bDisableZoom = s.m_bDisableZoom;
    d.m_nEnterKeyDirection = s.m_nEnterKeyDirection;
    d.m_nMaxUndoCount = s.m_nMaxUndoCount;
    d.m_bSelectCurrentCell = s.m_bSelectCurrentCell;
    d.m_bSortColsByRowHeader = s.m_bSortColsByRowHeader;
    d.m_bExcelLikeCurrentCell = s.m_bExcelLikeCurrentCell;
    d.m_bExcelLikeFrame = s.m_bExcelLikeFrame;
    d.m_bGridLinesAtRightBottom = s.m_bGridLinesAtRightBottom;
    d.m_wFloatCellsMode = s.m_wFloatCellsMode;
}

} // namespace

void CGXGridParamCopyOperatorImp::CopyGridParam(CGXGridParam& dest, const CGXGridParam& source) {
    // Copying an object onto itself would drop the very objects that are to be copied.
    if (&dest == &source) {
        return;
    }
    // The destination's own-flags still describe its old objects here. After CopyLeadingScalars
    // they hold the source's values and could no longer tell what may be deleted.
    DropObject(dest, dest.m_pStylesMap, dest.m_bOwnStylesMap);
    DropObject(dest, dest.m_pData, dest.m_bOwnData);
    DropObject(dest, dest.m_pProperties, dest.m_bOwnProperties);
    DropObject(dest, dest.m_pPrintDevice, dest.m_bOwnPrintDevice);

    CopyLeadingScalars(dest, source);

    if (source.m_pStylesMap) {
        dest.m_pStylesMap = new CGXStylesMap(source.m_pStylesMap->styleClass);
        CopyStylesMap(*dest.m_pStylesMap, *source.m_pStylesMap);
        HoldUnlessOwned(dest, dest.m_pStylesMap, dest.m_bOwnStylesMap);
    }
    if (source.m_pData) {
        dest.m_pData = new CGXData;
        *dest.m_pData = *source.m_pData;
        // InitParam comes after the assignment and is given the destination, so that the new data
        // is tied to this parameter object and not to the source.
        dest.m_pData->InitParam(&dest);
        HoldUnlessOwned(dest, dest.m_pData, dest.m_bOwnData);
    }
    if (source.m_pProperties) {
        dest.m_pProperties = new CGXProperties;
        CopyProperties(*dest.m_pProperties, *source.m_pProperties);
        HoldUnlessOwned(dest, dest.m_pProperties, dest.m_bOwnProperties);
    }
    if (source.m_pPrintDevice) {
        // A device that cannot be cloned leaves a null pointer, while the own-flag keeps the
        // source's value.
        dest.m_pPrintDevice = CloneThroughArchive(source.m_pPrintDevice);
        HoldUnlessOwned(dest, dest.m_pPrintDevice, dest.m_bOwnPrintDevice);
    }

    dest.m_selectedRanges.Assign(source.m_selectedRanges);
    dest.m_coveredRanges.Assign(source.m_coveredRanges);
    // The covered cell pool is rebuilt in the destination instead of being cloned, so these two
    // calls must follow the assignment of the covered ranges.
    dest.CreateCoveredCellPool();
    dest.RebuildCoveredCellPool();
    dest.m_rowHeights.Assign(source.m_rowHeights);
    dest.m_colWidths.Assign(source.m_colWidths);
    dest.m_abHiddenRows.Copy(source.m_abHiddenRows);
    dest.m_abHiddenCols.Copy(source.m_abHiddenCols);

    CopyLaterScalars(dest, source);

    GridLibraryState& state = GridLibraryState::Instance();
    ReplacePool(dest.m_pFloatCellsDelayedRanges, source.m_pFloatCellsDelayedRanges, state.delayedRangePoolImp,
                CloneDelayedPool);
    ReplacePool(dest.m_pPrintFloatCellsDelayedRanges, source.m_pPrintFloatCellsDelayedRanges,
                state.delayedRangePoolImp, CloneDelayedPool);
    ReplacePool(dest.m_pMergeCellsDelayedRanges, source.m_pMergeCellsDelayedRanges, state.delayedRangePoolImp,
                CloneDelayedPool);
    ReplacePool(dest.m_pFloatCellsSpanPool, source.m_pFloatCellsSpanPool, state.spanCellPoolImp, CloneSpanPool);
    ReplacePool(dest.m_pPrintFloatCellsSpanPool, source.m_pPrintFloatCellsSpanPool, state.spanCellPoolImp,
                CloneSpanPool);
    ReplacePool(dest.m_pMergeRowsSpanPool, source.m_pMergeRowsSpanPool, state.spanCellPoolImp, CloneSpanPool);
    ReplacePool(dest.m_pMergeColsSpanPool, source.m_pMergeColsSpanPool, state.spanCellPoolImp, CloneSpanPool);
    dest.m_wMergeCellsMode = source.m_wMergeCellsMode;

    dest.m_nGridLineStyle = source.m_nGridLineStyle;
    dest.m_wExcelLikeFillFlags = source.m_wExcelLikeFillFlags;
    dest.m_bDirectCopyPaste = source.m_bDirectCopyPaste;
    dest.m_bDirectCutPaste = source.m_bDirectCutPaste;
    dest.m_bRangeClipboard = source.m_bRangeClipboard;
    dest.m_bRowSelection = source.m_bRowSelection;
}

void CGXGridParamCopyOperatorImp::CopyStylesMap(CGXStylesMap& dest, const CGXStylesMap& source) {
    // Without this check DeleteAll would empty the source as well.
    if (&dest == &source) {
        return;
    }
    dest.DeleteAll();
    dest.styleClass = source.styleClass;
    // Copies of the records clone their styles.
    dest.baseStyles = std::map<WORD, CGXBaseStyleInfo>(source.baseStyles);
    // The lookup tables can be taken as they are because the records keep their ids: an id found
    // by name or resource leads to the matching style in both maps.
    dest.idByName = source.idByName;
    dest.idByResource = source.idByResource;
    dest.nextStyleId = source.nextStyleId;
    dest.controlNames = source.controlNames;
    dest.userAttributes = std::map<WORD, CGXUserAttributeInfo>(source.userAttributes);
    dest.profileSection = source.profileSection;
    // These ids are looked up by string id, so the tables above must be filled first.
    dest.standardStyleId = dest.GetBaseStyleIdByResource(IDS_GRID_STYLE_STANDARD);
    dest.columnHeaderStyleId = dest.GetBaseStyleIdByResource(IDS_GRID_STYLE_COLUMN_HEADER);
    dest.rowHeaderStyleId = dest.GetBaseStyleIdByResource(IDS_GRID_STYLE_ROW_HEADER);
}

void CGXGridParamCopyOperatorImp::CopyProperties(CGXProperties& dest, const CGXProperties& source) {
    if (&dest == &source) {
        return;
    }
    // Comes before the colours and user properties are filled, as it would otherwise release the
    // new ones.
    dest.FreeColorsAndUserProperties();
    dest.verticalLines = source.verticalLines;
    dest.horizontalLines = source.horizontalLines;
    dest.threeDHeader = source.threeDHeader;
    dest.markRowHeader = source.markRowHeader;
    dest.markColumnHeader = source.markColumnHeader;
    dest.printing = source.printing;
    dest.profileSection = source.profileSection;
    dest.percentSetting = source.percentSetting;
    // Names and colours are parallel arrays in which an index links a name to its colour, so they
    // are replaced together.
    dest.colorNames.Copy(source.colorNames);
    dest.colors.Copy(source.colors);
    for (const auto& [id, entry] : source.GetUserProperties()) {
        GXUserPropertyEntry& copy = dest.GetUserProperties()[id];
        copy.id = entry.id;
        copy.name = entry.name;
        // The entry owns its style, so it needs a clone; an entry without a style stays without
        // one.
        copy.style.reset(entry.style ? entry.style->Clone() : nullptr);
    }
    dest.pageOrder = source.pageOrder;
    dest.printVerticalLines = source.printVerticalLines;
    dest.printHorizontalLines = source.printHorizontalLines;
    dest.printBlackAndWhite = source.printBlackAndWhite;
    dest.printRowHeaders = source.printRowHeaders;
    dest.printColumnHeaders = source.printColumnHeaders;
    dest.centerVertical = source.centerVertical;
    dest.centerHorizontal = source.centerHorizontal;
    dest.printFrame = source.printFrame;
    for (int i = 0; i < 4; ++i) {
        dest.margins[i] = source.margins[i];
    }
    dest.headerDistance = source.headerDistance;
    dest.footerDistance = source.footerDistance;
    dest.startPageNumber = source.startPageNumber;
    dest.footerCells = source.footerCells;
    dest.headerCells = source.headerCells;
}

void InstallGridParamCopyOperator() {
    InstallAppFeature<CGXGridParamCopyOperatorImp>(GridLibraryState::Instance().paramCopyOperatorImp);
}
