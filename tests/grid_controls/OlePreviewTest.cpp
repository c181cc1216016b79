// The OLE object cell and its viewer against a stand-in server: a new object inserted, saved by its server
// into the stored block, kept in the cell and opened again from it; refusals while an object is open;
// Delete, copy, cut and paste through the OLE clipboard; viewer ids; bad blocks; the failures the runtime
// without servers gives, with the cell's messages.
#include "grid/runtime/GridLibraryState.h"
#include "grid/style/CGXStyle.h"
#include "grid_controls/CGXGenericViewerImpl.h"
#include "grid_controls/CGXHotSpotButton.h"
#include "grid_controls/CGXOlePreview.h"
#include "grid_controls/CGXOleVarUserAttribute.h"
#include "grid_controls/OleStoredBlock.h"
#include "platform/display/VirtualKeys.h"
#include "platform/display/WindowMessages.h"
#include "support/RecordedBoxes.h"
#include "tests/grid_controls/BrowserTestGrid.h"
#include "tests/grid_controls/FakeOleServer.h"

namespace gridtest {
namespace olepreview {

using Bytes = std::vector<BYTE>;
using Texts = std::vector<std::u16string>;

// The tests compare these texts with the whole list of recorded boxes, so an extra box or a
// changed order fails a test as surely as a wrong wording.
const std::u16string kBadData = u"The binary data is not valid.";
const std::u16string kCopyFailed = u"The copy operation failed";
const std::u16string kCutFailed = u"The cut operation failed";
const std::u16string kViewerOpen = u"You have already spawned a viewer. Please use this for editing";
const std::u16string kInsertFailed = u"Failed to invoke insert object dialog.";

struct OlePreviewFixture : ::testing::Test {
    OlePreviewFixture() : host(&grid) {
        grid.Initialize();
        control = new CGXOlePreview(&grid);
        grid.RegisterControl(20132, control);
        grid.SetRowCount(4);
        grid.SetColCount(2);
        CGXStyle uses;
        uses.SetControlId(20132);
        grid.SetStyleRange(CGXRange(1, 1, 4, 2), &uses);
    }
    // The flag outlives a single test, so it is checked and then put back to FALSE. Without the
    // reset, one test leaving it set would make the ones after it fail too.
    void TearDown() override {
        EXPECT_FALSE(GetIgnoreFocusChange()) << "the ignore-focus flag was left set";
        SetIgnoreFocusChange(FALSE);
        AfxDeleteTempMaps();
    }

    // The button of the current cell clicked with the mouse.
    void ClickButton(ROWCOL row, ROWCOL col) {
        if (!grid.IsCurrentCell(row, col)) {
            grid.SetCurrentCell(row, col);
        }
        // The children are laid out for this very cell before the button is asked for its
        // rectangle; otherwise the click could land where the button stood for another cell.
        control->PlaceChildren(row, col, control->GetInnerRect(row, col));
        CRect button;
        control->GetButton()->GetRect(button);
        const POINT at = button.CenterPoint();
        // Down and up go to the grid's window rather than to the control, so the click takes the
        // same way as a user's, including the grid's own hit testing.
        grid.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
        grid.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    }
    // Moving the current cell away is what stores a modified cell and closes an open object. It
    // has that effect only while another cell than (4, 2) is current.
    void Leave() { grid.SetCurrentCell(4, 2); }
    // A new sketch inserted into the cell and saved by its server, then stored with the cell left.
    void MakeSketch(ROWCOL row, ROWCOL col, const std::string& text) {
        // The dialog answers OK for this one click only. It is set back to cancel at once, so a
        // later click that reaches the dialog inserts nothing by accident.
        runtime.insertAnswer = OLEUI_OK;
        ClickButton(row, col);
        runtime.insertAnswer = OLEUI_CANCEL;
        ASSERT_NE(runtime.lastObject, nullptr);
        ASSERT_EQ(runtime.lastObject->EditAndSave(text), S_OK);
        Leave();
    }
    // Gives null when the cell has no attribute map, no data attribute, or one of another type.
    // The pointer belongs to the grid's style, so fetch it again after the cell has changed.
    const CGXOleVarUserAttribute* Attribute(ROWCOL row, ROWCOL col) {
        const CGXUserAttributeMap* map = grid.LookupStyleRowCol(row, col).GetUserAttributes();
        return map ? dynamic_cast<const CGXOleVarUserAttribute*>(
                         map->FindAttribute(CGXOlePreview::kDataAttribute))
                   : nullptr;
    }
    // Empty for a missing attribute, a missing variant and a variant without bytes alike, so an
    // empty result says that no block is stored, not why.
    Bytes Block(ROWCOL row, ROWCOL col) {
        const CGXOleVarUserAttribute* attribute = Attribute(row, col);
        CByteArray bytes;
        if (attribute && attribute->GetVariant()) {
            GetByteArrayFromVariantArray(*attribute->GetVariant(), bytes);
        }
        return Bytes(bytes.GetData(), bytes.GetData() + bytes.GetSize());
    }
    // Writes the bytes straight into the cell's style, past the control and its checks. That is
    // how a test gets a block into a cell that no server would have saved.
    void SetBlock(ROWCOL row, ROWCOL col, const Bytes& bytes) {
        CByteArray array;
        for (BYTE b : bytes) {
            array.Add(b);
        }
        auto* attribute = new CGXOleVarUserAttribute;
        attribute->SetVariant(COleVariant(array));
        CGXStyle style;
        style.SetUserAttributeObject(CGXOlePreview::kDataAttribute, attribute);
        grid.SetStyleRange(CGXRange(row, col, row, col), &style);
    }

    // Members are destroyed in reverse order, so the runtime, declared first, is still there while
    // the grid goes away. The host takes the grid's address and therefore has to come after it.
    oleserver::SketchRuntime runtime;
    testsupport::RecordedBoxes boxes;
    BrowserCellGrid grid;
    GridHost host;
    CGXOlePreview* control = nullptr;
};

TEST_F(OlePreviewFixture, ANewObjectIsSavedIntoTheCellAndOpensFromItAgain) {
    runtime.insertAnswer = OLEUI_OK;
    ClickButton(1, 1);
    EXPECT_EQ(runtime.caption, u"Insert Object");
    // The whole log is compared, so the order counts: the new object gets its storage and its
    // client site before the verb shows it, and the advise connection comes last.
    EXPECT_EQ(runtime.log.calls, (std::vector<std::string>{"OleUIInsertObject", "InitNew", "SetClientSite",
                                                           "DoVerb 0", "Advise"}));
    ASSERT_NE(control->GetCurrentViewer(), nullptr);
    EXPECT_TRUE(GetIgnoreFocusChange()) << "while the object is open";
    EXPECT_EQ(grid.buttonClicks, (std::vector<std::string>{"1,1"}));

    // The server saves: the storage becomes the stored block, and the cell is modified.
    ASSERT_EQ(runtime.lastObject->EditAndSave("a house"), S_OK);
    EXPECT_TRUE(control->IsModified());
    EXPECT_TRUE(Block(1, 1).empty()) << "the cell keeps its value until it is stored";
    // Leaving does two things that the next lines check: it closes the object, ending the advise
    // connection, and it stores the block in the cell's attribute.
    Leave();
    EXPECT_EQ(runtime.log.Count("Unadvise 7"), 1);
    EXPECT_EQ(runtime.log.Count("Close 0"), 1);
    EXPECT_FALSE(GetIgnoreFocusChange());
    EXPECT_EQ(control->GetCurrentViewer(), nullptr);
    EXPECT_EQ(Attribute(1, 1)->m_nChanged, 1);

    const Bytes block = Block(1, 1);
    OleStoredBlockHeader header;
    ASSERT_TRUE(OleStoredBlockRead(block.data(), block.size(), header));
    EXPECT_EQ(header.name, u"Sketch");
    EXPECT_EQ(header.className, u"Doliva.Sketch");
    // The block ends in a trailer of four zero bytes, which OleStoredBlockRead does not count as
    // part of the object.
    EXPECT_EQ(Bytes(block.end() - 4, block.end()), Bytes(4, 0));

    // Cleared so that the exact comparison below covers the reopening alone.
    runtime.log.calls.clear();
    ClickButton(1, 1);
    // This time there is no dialog and no InitNew: the object is created from its class and loads
    // the stored text. "Load a house" shows that the words saved above survived the way through
    // the block.
    EXPECT_EQ(runtime.log.calls, (std::vector<std::string>{"CoCreateInstance 4", "SetClientSite",
                                                           "Load a house", "DoVerb 0", "Advise"}));
    Leave();
    EXPECT_TRUE(boxes.texts.empty());
    // The runtime keeps a reference to its last object. It is given up here so that the count can
    // reach zero, and the pointer is cleared so that nobody uses the object afterwards.
    runtime.lastObject->Release();
    runtime.lastObject = nullptr;
    EXPECT_EQ(runtime.log.objectsAlive, 0) << "every object released";
}

// The server showing itself takes the focus: the grid stays active meanwhile and has it back afterwards.
TEST_F(OlePreviewFixture, TheServerClosingTheObjectClosesTheViewerAndKeepsTheCell) {
    MakeSketch(1, 1, "a tree");
    // Taken before the object is opened again, to show that a close without a save leaves the
    // stored bytes untouched.
    const Bytes stored = Block(1, 1);
    ClickButton(1, 1);
    CGXOleViewer* viewer = control->GetCurrentViewer();
    ASSERT_NE(viewer, nullptr);
    ASSERT_NE(viewer->GetOleObject(), nullptr);
    ASSERT_NE(runtime.lastObject->Sink(), nullptr);
    // The notice comes through the advise sink, as when the user closes the server's window. The
    // viewer itself stays alive and only lets go of the object and its storage, which is why the
    // pointer fetched above can still be asked.
    runtime.lastObject->Sink()->OnClose();
    EXPECT_EQ(viewer->GetOleObject(), nullptr);
    EXPECT_EQ(viewer->GetStorage(), nullptr);
    EXPECT_FALSE(GetIgnoreFocusChange()) << "the grid takes the focus changes again";
    EXPECT_EQ(Block(1, 1), stored);
}

TEST_F(OlePreviewFixture, WhileTheServerOpensTheGridStaysActive) {
    CWnd server;
    server.CreateEx(0, AfxRegisterWndClass(0), u"server", WS_POPUP | WS_VISIBLE, CRect(0, 0, 50, 50), nullptr,
                    0);
    std::vector<BOOL> activeWhileOpen;
    // Runs inside the verb call, the moment at which a real server would show its window and take
    // the focus from the grid.
    runtime.log.onDoVerb = [&] {
        server.SetFocus();
        activeWhileOpen.push_back(grid.IsGridActive());
    };
    grid.SetFocus();
    ASSERT_TRUE(grid.IsGridActive());
    runtime.insertAnswer = OLEUI_OK;
    ClickButton(1, 1);
    // One entry means one verb call, and TRUE means that the grid did not take the loss of focus
    // for its own deactivation.
    EXPECT_EQ(activeWhileOpen, std::vector<BOOL>{TRUE});
    EXPECT_EQ(::GetFocus(), grid.GetSafeHwnd());
    EXPECT_TRUE(grid.IsGridActive());
    EXPECT_FALSE(grid.m_bLockActivateGrid);
    // The hook refers to locals of this test while the runtime outlives them, so it is removed
    // before they go.
    runtime.log.onDoVerb = nullptr;
    Leave();
    server.DestroyWindow();
}

TEST_F(OlePreviewFixture, TheDialogCancelledShowsNothingAndFailingItSays) {
    // No answer is set, so the dialog is cancelled. The log shows that it was really asked, which
    // tells a silent cancel from a click that missed the button.
    ClickButton(1, 1);
    EXPECT_EQ(runtime.log.Count("OleUIInsertObject"), 1);
    EXPECT_TRUE(boxes.texts.empty());
    EXPECT_EQ(control->GetCurrentViewer(), nullptr);
    Leave();
    EXPECT_TRUE(Block(1, 1).empty());

    // Only a real failure of the dialog is reported; the cancel above left the list of boxes
    // empty.
    runtime.insertAnswer = OLEUI_ERR_DIALOGFAILURE;
    ClickButton(2, 1);
    EXPECT_EQ(boxes.texts, (Texts{kInsertFailed}));
}

TEST_F(OlePreviewFixture, BlocksThatAreNotObjectsOpenNothing) {
    // The header takes 62 bytes here. With the four zero bytes of the trailer, headerOnly is a
    // well-formed block of 66 bytes whose object is 0 bytes long.
    const Bytes header = OleStoredBlockWriteHeader(u"Sketch", u"Doliva.Sketch");
    Bytes headerOnly = header;
    headerOnly.insert(headerOnly.end(), 4, 0);
    Bytes otherSignature = headerOnly;
    // The signature's second byte is 0x1C, so this single change makes the block unreadable while
    // all its lengths and offsets stay right.
    otherSignature[1] = 0x1D;
    SetBlock(1, 1, otherSignature);
    ClickButton(1, 1);
    EXPECT_EQ(boxes.texts, (Texts{kBadData}));
    // The block is turned down by its header alone, before any object is created.
    EXPECT_EQ(runtime.log.Count("CoCreateInstance 4"), 0);

    // A header and the trailer, without an object: the conversion fails, with the system's text.
    boxes.texts.clear();
    SetBlock(2, 1, headerOnly);
    ClickButton(2, 1);
    EXPECT_EQ(boxes.texts, (Texts{u"OLESTREAM Get method failed\r\n"}));
    EXPECT_EQ(control->GetCurrentViewer(), nullptr);
    EXPECT_EQ(runtime.log.objectsAlive, 1) << "only the runtime's own reference left";

    // A value that is no byte array at all: said so, and nothing opens from it.
    boxes.texts.clear();
    auto* text = new CGXOleVarUserAttribute;
    text->SetVariant(COleVariant(u"not an object"));
    CGXStyle style;
    style.SetUserAttributeObject(CGXOlePreview::kDataAttribute, text);
    grid.SetStyleRange(CGXRange(3, 1, 3, 1), &style);
    ClickButton(3, 1);
    EXPECT_EQ(boxes.texts, (Texts{kBadData})) << "then the insert dialog, cancelled, says nothing";
    EXPECT_EQ(control->GetCurrentViewer(), nullptr);
}

TEST_F(OlePreviewFixture, AViewerHoldingAValueOpensThatRatherThanTheCells) {
    // The cell and the viewer hold different bytes of different length, so the result shows which
    // of the two was taken.
    SetBlock(1, 1, Bytes{1, 2, 3});
    CGXGenericViewerImpl viewer;
    CByteArray own;
    own.Add(9);
    own.Add(8);
    *viewer.GetValue() = COleVariant(own);
    // The caller gets a global memory block of its own, which is why the test unlocks and frees
    // it.
    HGLOBAL block = viewer.GetDataHandle(&grid.LookupStyleRowCol(1, 1), &grid, control);
    ASSERT_NE(block, nullptr);
    const auto* bytes = static_cast<const BYTE*>(::GlobalLock(block));
    // The length comes from GlobalSize, so the block has to be exactly as long as the value: two
    // bytes, not the cell's three.
    EXPECT_EQ(Bytes(bytes, bytes + ::GlobalSize(block)), (Bytes{9, 8}));
    ::GlobalUnlock(block);
    ::GlobalFree(block);
}

TEST_F(OlePreviewFixture, WhileAnObjectIsOpenTheButtonShowsItAndTheClipboardAndDeleteAreRefused) {
    MakeSketch(1, 1, "a tree");
    ClickButton(1, 1);
    // The count is taken with the object already open, so the second click is measured alone.
    const int created = runtime.log.Count("CoCreateInstance 4");
    ClickButton(1, 1);
    EXPECT_EQ(runtime.log.Count("CoCreateInstance 4"), created) << "no second object";
    EXPECT_EQ(runtime.log.Count("DoVerb 0"), 3) << "inserted, opened, brought forward";
    // The three questions answer FALSE quietly. Only the four attempts that follow show a box,
    // hence four texts and not seven.
    EXPECT_FALSE(control->CanCopy());
    EXPECT_FALSE(control->CanCut());
    EXPECT_FALSE(control->CanPaste());
    EXPECT_FALSE(control->Copy());
    EXPECT_FALSE(control->Cut());
    EXPECT_FALSE(control->Paste());
    EXPECT_FALSE(control->KeyDown(VK_DELETE, 1, 0));
    EXPECT_EQ(boxes.texts, Texts(4, kViewerOpen));
    // Three before, plus one for each of Copy, Cut, Paste and Delete, makes seven.
    EXPECT_EQ(runtime.log.Count("DoVerb 0"), 7) << "each refusal brings the object forward";
    Leave();
}

TEST_F(OlePreviewFixture, DeleteEmptiesTheCellsObject) {
    MakeSketch(1, 1, "a cloud");
    grid.SetCurrentCell(1, 1);
    EXPECT_TRUE(control->CanCopy());
    EXPECT_TRUE(control->CanCut());
    // Sent to the grid as a key press and stored at once: the attribute is empty below without the
    // cell being left. Cut, in contrast, waits for the cell to be stored.
    grid.SendMessage(WM_KEYDOWN, VK_DELETE, 1);
    const CGXOleVarUserAttribute* attribute = Attribute(1, 1);
    // The attribute itself stays in the cell and only its variant becomes VT_EMPTY, so code that
    // reads a cell has to expect an attribute without a value.
    ASSERT_NE(attribute, nullptr);
    ASSERT_NE(attribute->GetVariant(), nullptr);
    EXPECT_EQ(attribute->GetVariant()->vt, VT_EMPTY);
    EXPECT_TRUE(boxes.texts.empty());
    EXPECT_FALSE(control->CanCopy());
    // Stored, the cell has no viewer left open: a second Delete is no "viewer already spawned".
    grid.SendMessage(WM_KEYDOWN, VK_DELETE, 1);
    EXPECT_TRUE(boxes.texts.empty());
}

TEST_F(OlePreviewFixture, TheTextKeepsClearOfTheButtonColumn) {
    // A plain static control gives the measure to compare with, so the test needs no knowledge of
    // border widths.
    CGXStatic plain(&grid);
    const CGXStyle& style = grid.LookupStyleRowCol(1, 1);
    const CRect cell(0, 0, 120, 40);
    const CRect text = control->GetInnerRect(1, 1, &cell, &style);
    EXPECT_EQ(text.right, plain.GetInnerRect(1, 1, &cell, &style).right - 13);
    // The same 13 pixels counted the other way: a text 50 wide needs the room that a plain cell
    // gives to one 63 wide.
    EXPECT_EQ(control->AddBorderSize(50, 20, style), plain.AddBorderSize(63, 20, style));
}

TEST_F(OlePreviewFixture, EachViewerIdHasAViewerOfItsOwnAndTheGridMayReplaceIt) {
    // Row 1 has no viewer id, row 2 has "7" and row 3 an empty one. The empty id must count as
    // none, not as an id of its own.
    CGXStyle seven;
    seven.SetUserAttribute(CGXOlePreview::kViewerIdAttribute, u"7");
    grid.SetStyleRange(CGXRange(2, 1, 2, 1), &seven);
    CGXStyle empty;
    empty.SetUserAttribute(CGXOlePreview::kViewerIdAttribute, u"");
    grid.SetStyleRange(CGXRange(3, 1, 3, 1), &empty);
    grid.SetCurrentCell(1, 1);
    CGXOleViewer* standard = control->GetViewer();
    EXPECT_EQ(grid.askedViewerId, -1) << "no id";
    grid.SetCurrentCell(3, 1);
    EXPECT_EQ(control->GetViewer(), standard);
    EXPECT_EQ(grid.askedViewerId, -1) << "an empty id";
    grid.SetCurrentCell(2, 1);
    CGXOleViewer* ownViewer = control->GetViewer();
    EXPECT_EQ(grid.askedViewerId, 7);
    EXPECT_NE(standard, nullptr);
    EXPECT_NE(ownViewer, standard);
    EXPECT_EQ(control->GetViewer(), ownViewer) << "kept for the cell";
    CGXGenericViewerImpl replacement;
    grid.replacement = &replacement;
    // The cell already has a viewer kept from the lines above, and the grid's replacement still
    // wins: the grid is asked on each of these calls, not just on the first.
    EXPECT_EQ(control->GetViewer(), &replacement);
    // The replacement is a local object, so the grid must forget it before it is destroyed.
    grid.replacement = nullptr;
}

TEST_F(OlePreviewFixture, CopyAndPasteGoThroughTheOleClipboard) {
    grid.SetCurrentCell(2, 2);
    EXPECT_FALSE(control->CanCopy()) << "no object, no viewer value";
    EXPECT_FALSE(control->CanPaste()) << "the clipboard is empty";
    MakeSketch(1, 1, "a boat");
    grid.SetCurrentCell(1, 1);
    ASSERT_TRUE(control->Copy());
    ASSERT_NE(runtime.clipboard, nullptr);
    // Copying needs no open viewer: the text on the clipboard comes from the object in the stored
    // block.
    EXPECT_EQ(static_cast<oleserver::SketchData*>(runtime.clipboard)->text, "a boat");
    EXPECT_EQ(control->GetCurrentViewer(), nullptr) << "copying opens no object for the user";

    grid.SetCurrentCell(2, 2);
    EXPECT_TRUE(control->CanPaste());
    ASSERT_TRUE(control->Paste());
    EXPECT_TRUE(control->IsModified());
    Leave();
    // Cleared so that a load made while copying cannot be counted for the pasted cell.
    runtime.log.calls.clear();
    ClickButton(2, 2);
    EXPECT_EQ(runtime.log.Count("Load a boat"), 1);
    Leave();
    EXPECT_TRUE(boxes.texts.empty());
}

TEST_F(OlePreviewFixture, CutEmptiesTheCellWhenItIsStored) {
    MakeSketch(1, 1, "a kite");
    grid.SetCurrentCell(1, 1);
    ASSERT_TRUE(control->Cut());
    EXPECT_EQ(static_cast<oleserver::SketchData*>(runtime.clipboard)->text, "a kite");
    // Cut fills the clipboard at once but only marks the cell as changed; the stored block goes
    // when Leave stores the cell.
    EXPECT_FALSE(Block(1, 1).empty()) << "until stored";
    Leave();
    EXPECT_TRUE(Block(1, 1).empty());

    // An object that cannot be loaded: nothing goes to the clipboard and the cell keeps it.
    MakeSketch(2, 1, "a lamp");
    boxes.texts.clear();
    grid.SetCurrentCell(2, 1);
    // The class is now unknown to the runtime, so the stored object cannot be brought to life for
    // the clipboard.
    runtime.registered = false;
    EXPECT_FALSE(control->Cut());
    // Two boxes: first the reason from loading the object, then the operation that failed because
    // of it.
    EXPECT_EQ(boxes.texts, (Texts{kBadData, kCutFailed}));
    // Put back before the cell is left, so the last check sees what the failed cut did and nothing
    // else.
    runtime.registered = true;
    Leave();
    EXPECT_FALSE(Block(2, 1).empty()) << "the object stays";
}

TEST_F(OlePreviewFixture, AFailedSaveKeepsTheValueAndTheCellUnmodified) {
    MakeSketch(1, 1, "first");
    const Bytes before = Block(1, 1);
    ClickButton(1, 1);
    // The class can no longer be named for the header: the save fails with the system's text.
    runtime.registered = false;
    // The server gets the failure back as the result of its own save, besides the box that the
    // user sees.
    EXPECT_EQ(runtime.lastObject->EditAndSave("second"), E_FAIL);
    EXPECT_EQ(boxes.texts, (Texts{u"Class not registered\r\n"}));
    EXPECT_FALSE(control->IsModified());
    runtime.registered = true;
    Leave();
    EXPECT_EQ(Block(1, 1), before);

    // The object's own save failing: the site answers E_FAIL and the value stays.
    ClickButton(1, 1);
    runtime.lastObject->failSave = true;
    EXPECT_EQ(runtime.lastObject->EditAndSave("third"), E_FAIL);
    EXPECT_FALSE(control->IsModified());
    runtime.lastObject->failSave = false;
    // Both flags are reset before the cell is left, so the comparison below is about the failed
    // save alone.
    runtime.lastObject->dirty = false;
    Leave();
    EXPECT_EQ(Block(1, 1), before);
}

TEST_F(OlePreviewFixture, WithoutServersEveryAttemptFailsWithTheCellsMessages) {
    MakeSketch(1, 1, "made elsewhere");
    OleRuntime* sketches = OleSetRuntime(nullptr);
    grid.SetCurrentCell(1, 1);
    EXPECT_FALSE(control->Copy());
    EXPECT_EQ(boxes.texts, (Texts{kBadData, kCopyFailed}));
    boxes.texts.clear();
    EXPECT_FALSE(control->Paste());
    // Paste reports the system's text first and then the bad data; unlike Copy and Cut it has no
    // closing message of its own.
    EXPECT_EQ(boxes.texts, (Texts{u"Not implemented\r\n", kBadData}));
    boxes.texts.clear();
    ClickButton(1, 1);
    // The cell has a readable block whose object cannot be created. The click ends with this one
    // message and does not go on to complain about the insert dialog.
    EXPECT_EQ(boxes.texts, (Texts{kBadData}));
    boxes.texts.clear();
    // An empty cell goes to the insert dialog instead, so the same missing servers give another
    // message.
    ClickButton(2, 1);
    EXPECT_EQ(boxes.texts, (Texts{kInsertFailed}));
    EXPECT_EQ(control->GetCurrentViewer(), nullptr);
    OleSetRuntime(sketches);
}

} // namespace olepreview
} // namespace gridtest
