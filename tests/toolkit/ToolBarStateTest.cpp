// The saved form of toolbars: the archive and profile forms, malformed data refused, and toolbars a user
// made and changed coming back from the profile.
#include "ToolBarTestSupport.h"

#include "toolkit/base/SECPersistentTreeNode.h"
#include "toolkit/menus/SECMenuBar.h"
#include "toolkit/toolbars/SECCustomToolBarInfoEx.h"

#include "platform/base/CArchive.h"
#include "platform/base/CMemFile.h"

using namespace tbtest;

namespace {

class ToolBarStateTest : public ToolBarTest {};

// One record of each kind: a plain command, a separator (ID 0), and a command with data. The four
// bytes of 0x01020304 all differ, so a wrong byte order shows, and the three data bytes make the
// length byte matter. The byte lists below are written for exactly these records.
SECCustomToolBarInfoEx Sample() {
    SECCustomToolBarInfoEx info;
    info.m_strTitle = u"Mine";
    info.m_btnInfo = {{ID_FIRST_CMD, {}}, {0, {}}, {0x01020304, {7, 8, 9}}};
    return info;
}

TEST_F(ToolBarStateTest, TheArchiveFormRoundTripsAndACutArchiveIsRefused) {
    CMemFile file;
    {
        // The archive buffers its writes; leaving the block closes it, so the file is complete
        // before it is read back.
        CArchive ar(&file, CArchive::store);
        SECCustomToolBarInfoEx info = Sample();
        info.Serialize(ar);
    }
    file.SeekToBegin();
    SECCustomToolBarInfoEx back;
    {
        CArchive ar(&file, CArchive::load);
        back.Serialize(ar);
    }
    EXPECT_EQ(back.m_strTitle, CString(u"Mine"));
    EXPECT_EQ(back.m_btnInfo, Sample().m_btnInfo);

    // A count that promises more than the data holds ends in the archive exception, nothing taken.
    const ULONGLONG length = file.GetLength();
    // This takes away the 8 and 9 that end the last record, while the count still says three
    // records and the length byte still says three data bytes. The first two records remain
    // readable, yet the object must stay empty, so a load may hand over its list only once all of
    // it has been read.
    file.SetLength(length - 2);
    file.SeekToBegin();
    SECCustomToolBarInfoEx cut;
    CArchive ar(&file, CArchive::load);
    // No archive cause is -1, so a load that throws nothing fails the check too.
    int cause = -1;
    try {
        cut.Serialize(ar);
    } catch (CArchiveException* e) {
        cause = e->m_cause;
        // MFC exceptions are thrown by pointer, and whoever catches one must free it with Delete.
        e->Delete();
    }
    EXPECT_EQ(cause, CArchiveException::endOfFile);
    EXPECT_TRUE(cut.m_btnInfo.empty());
}

TEST_F(ToolBarStateTest, TheProfileValueIsLittleEndianRecordsAndACutOneIsRefused) {
    const std::vector<BYTE> value = Sample().ButtonsValue();
    // A record is a four-byte ID, low byte first, a length byte and that many data bytes.
    // ID_FIRST_CMD is 1000, or 0x03E8, which gives E8 03 0 0 and length 0; the separator is five
    // zeros; the third record is 4 3 2 1, length 3, then 7 8 9. That makes 5 + 5 + 8 = 18 bytes.
    const std::vector<BYTE> expected = {0xE8, 0x03, 0, 0, 0, 0, 0, 0, 0, 0, 4, 3, 2, 1, 3, 7, 8, 9};
    EXPECT_EQ(value, expected);
    EXPECT_EQ(SECCustomToolBarInfoEx::ParseButtons(value.data(), value.size()), Sample().m_btnInfo);
    // Three bytes end inside the first ID. Sixteen end inside the last record's data: its length
    // byte at offset 14 promises three bytes and only one follows.
    for (size_t cut : {size_t{3}, size_t{16}}) {
        EXPECT_FALSE(SECCustomToolBarInfoEx::ParseButtons(value.data(), cut)) << cut;
    }
}

// Each form read as stored, not only read back: a swapped field or a renamed key would still round-trip.
TEST_F(ToolBarStateTest, EachStoredFormHoldsTheTitleAndButtonRecordsInOrder) {
    const std::vector<BYTE> records = {0xE8, 0x03, 0, 0, 0, 0, 0, 0, 0, 0, 4, 3, 2, 1, 3, 7, 8, 9};
    // Returns the bytes that `write` puts into an archive. The inner block closes the archive
    // first, as the file's length is right only after the flush.
    auto archived = [](auto write) {
        CMemFile file;
        {
            CArchive ar(&file, CArchive::store);
            write(ar);
        }
        std::vector<BYTE> bytes(static_cast<size_t>(file.GetLength()));
        file.SeekToBegin();
        file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
        return bytes;
    };
    // The title's bytes come from the archive's own CString writer, so the test fixes where the
    // title stands, not how a string is encoded. After it come the count, 3 in four bytes with the
    // low byte first, and the same records as in the profile value.
    std::vector<BYTE> expected = archived([](CArchive& ar) { ar << CString(u"Mine"); });
    expected.insert(expected.end(), {3, 0, 0, 0});
    expected.insert(expected.end(), records.begin(), records.end());
    EXPECT_EQ(archived([](CArchive& ar) { Sample().Serialize(ar); }), expected);

    ASSERT_TRUE(Sample().SaveState(u"Saved"));
    EXPECT_EQ(m_app.GetProfileString(u"Saved", u"Title", u"none"), CString(u"Mine"));
    LPBYTE pData = nullptr;
    UINT nBytes = 0;
    ASSERT_TRUE(m_app.GetProfileBinary(u"Saved", u"Buttons", &pData, &nBytes));
    EXPECT_EQ(std::vector<BYTE>(pData, pData + nBytes), records);
    // GetProfileBinary allocates the buffer with new[] and leaves it to the caller.
    delete[] pData;
    SECCustomToolBarInfoEx untitled = Sample();
    untitled.m_strTitle.Empty();
    ASSERT_TRUE(untitled.SaveState(u"Untitled"));
    // An empty title is not written at all, so the default comes back.
    EXPECT_EQ(m_app.GetProfileString(u"Untitled", u"Title", u"none"), CString(u"none"));

    SECPersistentTreeNode root;
    root.Create(u"Layouts");
    ASSERT_TRUE(Sample().SaveToTree(&root));
    // The record goes into a child node of its own below the node it is given, not into that node
    // itself.
    SECPersistentTreeNode* child = root.FindChild(u"ToolBarInfoEx");
    ASSERT_NE(child, nullptr);
    CString title;
    EXPECT_EQ(child->GetString(u"Title", title), 0);
    EXPECT_EQ(title, CString(u"Mine"));
    std::vector<BYTE> value;
    EXPECT_EQ(child->GetBinary(u"Buttons", &value), 0);
    EXPECT_EQ(value, records);
}

// A button that keeps data of its own in the saved form.
class DataBtn : public SECStdBtn {
    SEC_DECLARE_BUTTON()
public:
    // Hands out a pointer into m_data, not a copy, so it holds only until m_data changes. The
    // length is a BYTE: a button can keep at most 255 bytes.
    void SaveData(BYTE& nLen, BYTE*& pData) const override {
        nLen = static_cast<BYTE>(m_data.size());
        pData = const_cast<BYTE*>(m_data.data());
    }
    // Copies the bytes, so the record they come from may go away afterwards.
    void RestoreData(BYTE nLen, const BYTE* pData) override { m_data.assign(pData, pData + nLen); }
    std::vector<BYTE> m_data;
};
SEC_IMPLEMENT_BUTTON(DataBtn)

TEST_F(ToolBarStateTest, ARestoredBarGetsItsTitleButtonsAndEachButtonsOwnData) {
    const UINT dataId = ID_FIRST_CMD + 2;
    // The entry with a null class ends the table. The map has to be set before the bar is made, as
    // it is what makes the button for dataId a DataBtn; with any other class the dynamic_casts
    // below would throw.
    static const SECBtnMapEntry map[] = {{&DataBtn::classRecord, dataId, 0, nullptr}, {nullptr, 0, 0, nullptr}};
    m_manager->SetButtonMap(map);
    SECCustomToolBar* pBar = MakeBar({ID_FIRST_CMD, 0, dataId});
    ASSERT_TRUE(pBar);
    dynamic_cast<DataBtn&>(*pBar->m_btns[2]).m_data = {5, 6};
    pBar->SetWindowTextW(u"Saved");
    std::unique_ptr<SECCustomToolBarInfoEx> saved = pBar->GetBarInfoEx();
    const std::vector<SECBtnInfo> expected = {{ID_FIRST_CMD, {}}, {0, {}}, {dataId, {5, 6}}};
    EXPECT_EQ(saved->m_strTitle, CString(u"Saved"));
    EXPECT_EQ(saved->m_btnInfo, expected);

    // Title and buttons are both wiped first, so what is found after SetBarInfoEx can only come
    // from the record.
    pBar->SetWindowTextW(u"Changed");
    pBar->SetButtons(nullptr, 0);
    pBar->SetBarInfoEx(*saved);
    EXPECT_EQ(Ids(*pBar), (std::vector<UINT>{ID_FIRST_CMD, 0, dataId}));
    EXPECT_TRUE(pBar->m_btns[1]->HasStyle(TBBS_SEPARATOR));
    EXPECT_EQ(dynamic_cast<DataBtn&>(*pBar->m_btns[2]).m_data, (std::vector<BYTE>{5, 6}));
    CString title;
    pBar->GetWindowTextW(title);
    EXPECT_EQ(title, CString(u"Saved"));

    saved->m_strTitle.Empty();
    pBar->SetBarInfoEx(*saved);
    pBar->GetWindowTextW(title);
    EXPECT_EQ(title, CString(u"Saved")) << "an untitled record keeps the bar's title";
}

TEST_F(ToolBarStateTest, CustomisedToolBarsComeBackFromTheProfile) {
    SECCustomToolBar* pStd = MakeBar({ID_FIRST_CMD, 0, ID_FIRST_CMD + 1});
    SECCustomToolBar* pUser = m_manager->CreateUserToolBar(u"Mine");
    ASSERT_TRUE(pStd && pUser);
    pUser->InsertButton(0, ID_FIRST_CMD + 5);
    // Removing the last button takes the separator before it along, which is why a single button
    // is expected after loading.
    pStd->RemoveButton(2);
    m_manager->SaveToolBars(u"Layout");

    // The user toolbar is destroyed, so loading has to create it again, and pUser must not be used
    // from here on. The standard one is only emptied and is refilled in place, so pStd stays good.
    pUser->DestroyWindow();
    pStd->SetButtons(nullptr, 0);
    m_manager->LoadToolBars(u"Layout");
    EXPECT_EQ(Ids(*pStd), std::vector<UINT>{ID_FIRST_CMD});
    SECCustomToolBar* pBack = m_manager->FindToolBar(SEC_IDW_FIRST_USER_TOOLBAR);
    ASSERT_TRUE(pBack);
    EXPECT_EQ(Ids(*pBack), std::vector<UINT>{ID_FIRST_CMD + 5});
    CString title;
    pBack->GetWindowTextW(title);
    EXPECT_EQ(title, CString(u"Mine"));
}

// The menu bar's buttons come from its menu: it is left out of the saved toolbars, and an entry for it in
// an older profile does not replace them.
TEST_F(ToolBarStateTest, TheMenuBarKeepsItsMenuButtonsThroughSaveAndLoad) {
    // An ordinary toolbar, so that the saved count is 1 and not 0 when the menu bar is left out.
    ASSERT_TRUE(MakeBar({ID_FIRST_CMD}));
    HMENU menu = ::CreateMenu();
    for (const char16_t* title : {u"&File", u"&View"}) {
        ::AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(::CreatePopupMenu()), title);
    }
    auto* pMenuBar = new SECMenuBar;
    pMenuBar->m_bAutoDelete = TRUE;
    pMenuBar->SetManager(m_manager.get());
    ASSERT_TRUE(pMenuBar->CreateMenuBar(m_frame));
    ASSERT_TRUE(pMenuBar->SetMenu(menu));
    m_manager->SaveToolBars(u"Layout");
    EXPECT_EQ(m_app.GetProfileInt(u"Layout-ToolBars", u"Count", -1), 1u);

    // Builds the older profile by hand: the count goes up to 2, Bar1, the second entry counting
    // from zero, names the menu bar, and its section gets the sample's three buttons. Had loading
    // applied that entry, the bar would hold 3 buttons and not the 2 from its menu.
    m_app.WriteProfileInt(u"Layout-ToolBars", u"Count", 2);
    m_app.WriteProfileInt(u"Layout-ToolBars", u"Bar1", static_cast<int>(SEC_IDW_MENUBAR));
    CString section;
    section.Format(u"Layout-ToolBar%u", SEC_IDW_MENUBAR);
    Sample().SaveState(section);
    m_manager->LoadToolBars(u"Layout");
    EXPECT_EQ(pMenuBar->GetBtnCount(), 2);
    pMenuBar->DestroyWindow();
    ::DestroyMenu(menu);
}

} // namespace
