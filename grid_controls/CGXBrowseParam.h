// The browser grid's parameter object: a grid parameter with the browser grid's own settings and its own
// archive version. The fields' meaning belongs to the browser grid, which this system does not contain;
// they are named by their place.
#pragma once

#include "grid/param/CGXGridParam.h"
#include "platform/base/CArrays.h"

#include <memory>
#include <vector>

class CGXBrowseParam : public CGXGridParam {
    DECLARE_SERIAL(CGXBrowseParam)
public:
    // One entry of the tenth field's list.
    struct FieldRecord {
        int number = 0;
        CString text;
        std::unique_ptr<CObject> object;
    };

    CGXBrowseParam();
    ~CGXBrowseParam() override;

    // The grid parameter, a WORD version (2; a later one is refused with the archive exception "bad
    // schema"), field 7 as one byte, and from version 2 field 19 as an object.
    void Serialize(CArchive& ar) override;
    // The grid parameter's copy, then fields 1 to 4 and 18.
    CGXGridParam& Assign(const CGXGridParam& other) override;

    int m_nField1 = 0;
    int m_nField2 = 0;
    int m_nField3 = 255;
    int m_nField4 = 1;
    int m_nField5 = 0;
    int m_nField6 = 0;
    int m_nField7 = 0; // archived as one byte
    CDWordArray m_field8;
    CDWordArray m_field9;
    std::vector<FieldRecord> m_field10;
    WORD m_wField11 = 0;
    int m_nField12 = 0;
    int m_nField13 = 0;
    std::unique_ptr<CObject> m_pField14;
    int m_nField15 = 1;
    int m_nField16 = -1;
    int m_nField17 = -1;
    int m_nField18 = 0x7FFFFFFF;
    std::unique_ptr<CObject> m_pField19; // archived
};
