/*
 * Copies, compares and stores the settings that say how a chart element is drawn. Assign and
 * DrawsAlike go through the same set of fields, so two styles match right after an assignment
 * unless a number is NaN. The setters here also note when a change calls for further work, by
 * clearing the picture's loaded flag or setting m_bChanged.
 */
#include "chart/SRGraphStyle.h"

#include "platform/base/CArchive.h"

IMPLEMENT_SERIAL(SRGraphStyle, CObject, VERSIONABLE_SCHEMA | 1)

void SRGraphStyle::Assign(const SRGraphStyle& other) {
    // A field added to the style has to be added here and in DrawsAlike together, or a copy could
    // differ from its source unnoticed. m_bChanged is not copied.
    m_dwStyle = other.m_dwStyle;
    m_crColour = other.m_crColour;
    m_dwThird = other.m_dwThird;
    m_dFirstLimit = other.m_dFirstLimit;
    m_dSecondLimit = other.m_dSecondLimit;
    m_dThirdLimit = other.m_dThirdLimit;
    m_strShapeName = other.m_strShapeName;
    m_dwChartType = other.m_dwChartType;
    m_dwOptions = other.m_dwOptions;
    m_dwSecondary = other.m_dwSecondary;
    m_crLine = other.m_crLine;
    m_strPatternName = other.m_strPatternName;
    m_nLineWidth = other.m_nLineWidth;
    m_crSecond = other.m_crSecond;
    m_crThird = other.m_crThird;
    m_dShadeAngle = other.m_dShadeAngle;
    m_strPictureName = other.m_strPictureName;
    m_dPieAngle = other.m_dPieAngle;
    m_dReserved = other.m_dReserved;
    m_dRotation = other.m_dRotation;
}

bool SRGraphStyle::DrawsAlike(const SRGraphStyle& other) const {
    // Doubles are compared exactly, so the smallest difference counts as another look. The strings
    // come last and are reached only when all the numbers agree.
    return m_dwStyle == other.m_dwStyle && m_crColour == other.m_crColour && m_dwThird == other.m_dwThird &&
           m_dFirstLimit == other.m_dFirstLimit && m_dSecondLimit == other.m_dSecondLimit &&
           m_dThirdLimit == other.m_dThirdLimit && m_dwChartType == other.m_dwChartType &&
           m_dwOptions == other.m_dwOptions && m_dwSecondary == other.m_dwSecondary &&
           m_crLine == other.m_crLine && m_nLineWidth == other.m_nLineWidth &&
           m_crSecond == other.m_crSecond && m_crThird == other.m_crThird &&
           m_dShadeAngle == other.m_dShadeAngle && m_dPieAngle == other.m_dPieAngle &&
           m_dReserved == other.m_dReserved && m_dRotation == other.m_dRotation &&
           m_strShapeName == other.m_strShapeName && m_strPatternName == other.m_strPatternName &&
           m_strPictureName == other.m_strPictureName;
}

void SRGraphStyle::SetPictureName(const CString& name) {
    // The comparison needs the old name, so it precedes the assignment. Setting the same name
    // again leaves the loaded flag alone.
    if (name != m_strPictureName) {
        SetThird(SRGT_PICTURE_LOADED, FALSE);
    }
    m_strPictureName = name;
}

void SRGraphStyle::SetLogarithmic(BOOL logarithmic) {
    BOOL was = HasOption(SRGO_LOG_VALUE_AXIS);
    SetOption(SRGO_LOG_VALUE_AXIS, logarithmic);
    // The negations reduce both values to true or false, so an option bit such as 4 and a TRUE of
    // 1 count as equal. Setting the state it already has doesn't mark a change.
    if (!was != !logarithmic) {
        m_bChanged = TRUE;
    }
}

void SRGraphStyle::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << m_dwChartType << m_dwOptions << m_dwThird << m_dwSecondary << m_crSecond << m_crThird << m_crLine;
        // The second limit goes before the first, and the loading branch reads them in that same
        // order; a swap on one side would exchange the two values without an error.
        ar << m_dShadeAngle << m_dSecondLimit << m_dFirstLimit << m_dThirdLimit;
        ar << static_cast<LONG>(m_nLineWidth);
        ar << m_strPictureName << m_strShapeName;
        ar << m_dwStyle << m_crColour;
        ar << m_dPieAngle << m_dReserved << m_dRotation;
    } else {
        LONG width = 0;
        ar >> m_dwChartType >> m_dwOptions >> m_dwThird >> m_dwSecondary >> m_crSecond >> m_crThird >> m_crLine;
        ar >> m_dShadeAngle >> m_dSecondLimit >> m_dFirstLimit >> m_dThirdLimit;
        ar >> width;
        m_nLineWidth = width;
        ar >> m_strPictureName >> m_strShapeName;
        ar >> m_dwStyle >> m_crColour;
        ar >> m_dPieAngle >> m_dReserved >> m_dRotation;
    }
}
