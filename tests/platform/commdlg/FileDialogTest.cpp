// The file dialogs driven through their controls: typing names and paths, choosing from the list, entering
// directories, switching filters, the prompts, several files, the result and its offsets, a short buffer.
#include "CommDlgTestSupport.h"

#include "platform/base/CodePage.h"
#include "platform/framework/CFileDialog.h"
#include "support/TestSupport.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

using commdlgtest::CommDlgTest;
namespace fs = std::filesystem;

// Drives GetOpenFileNameW, GetSaveFileNameW and CFileDialog over a small scratch folder and checks
// the path, offsets, flags and error code they leave. These calls return only when the dialog
// closes, so a test queues lambdas in steps beforehand; each gets the dialog's window and works
// its controls. Warnings and questions land in boxes and are answered from answers. SetUp rebuilds
// the folder and ofn, and a test then changes the fields it is about. The filter below is label
// and pattern pairs; the literal's own terminator supplies the second null that ends the list.
constexpr char16_t kFilter[] = u"Text (*.txt)\0*.txt\0Text and logs\0*.LOG; *.txt\0All files\0*.*\0";

// ofn holds raw pointers into dir and file, so both must stay in place for as long as a dialog
// uses the structure; a test that reassigned dir would have to set lpstrInitialDir again.
class FileDialogTest : public CommDlgTest {
protected:
    void SetUp() override {
        CommDlgTest::SetUp();
        root = testsupport::ScratchDir() / "files";
        // The list tests compare complete contents, so anything left at this path, such as the
        // folder logs.txt that one test creates, would break them.
        fs::remove_all(root);
        fs::create_directories(root / "sub");
        // Each name serves a rule: Beta.TXT the case of patterns, notes a name without extension,
        // .hidden.txt the hiding, and sub/inner.txt the navigation. The last one needs sub to
        // exist already.
        for (const char* name :
             {"alpha.txt", "Beta.TXT", "gamma.log", "notes", ".hidden.txt", "sub/inner.txt"}) {
            std::ofstream(root / name) << "x";
        }
        dir = Utf8ToUtf16(root.string());
        // lpstrFile is read as the initial name as well as written, and the array has no
        // initializer, so it must be emptied before the first dialog.
        std::fill(std::begin(file), std::end(file), 0);
        ofn = OPENFILENAMEW{};
        ofn.lStructSize = sizeof ofn;
        ofn.hwndOwner = owner;
        ofn.lpstrFilter = kFilter;
        ofn.lpstrFile = file;
        // The size is in characters, terminator included, not in bytes: 512 here.
        ofn.nMaxFile = static_cast<DWORD>(std::size(file));
        ofn.lpstrInitialDir = dir.c_str();
        // Without OFN_NOCHANGEDIR a successful choice would move the working directory of the
        // whole test process.
        ofn.Flags = OFN_NOCHANGEDIR | OFN_HIDEREADONLY;
    }

    static HWND List(HWND dialog) { return GetDlgItem(dialog, lst1); }

    // The text is compared exactly as the list shows it, so a directory needs its slash, as in
    // "sub/". A failed ASSERT here leaves only this helper; the step that called it goes on.
    static void Choose(HWND dialog, const std::u16string& shown) {
        std::vector<std::u16string> items = Items(List(dialog));
        auto it = std::find(items.begin(), items.end(), shown);
        ASSERT_NE(it, items.end()) << Utf16ToUtf8(shown);
        // LB_SETCURSEL does not notify the parent, so LBN_SELCHANGE is sent by hand afterwards;
        // without it the dialog would not learn of the choice and the name field would stay as it
        // was.
        SendMessageW(List(dialog), LB_SETCURSEL, static_cast<WPARAM>(it - items.begin()), 0);
        Command(dialog, lst1, LBN_SELCHANGE);
    }

    // A real double click on an item of the list.
    static void DoubleClick(HWND dialog, const std::u16string& shown) {
        std::vector<std::u16string> items = Items(List(dialog));
        auto it = std::find(items.begin(), items.end(), shown);
        ASSERT_NE(it, items.end()) << Utf16ToUtf8(shown);
        RECT r{};
        SendMessageW(List(dialog), LB_GETITEMRECT, static_cast<WPARAM>(it - items.begin()),
                     reinterpret_cast<LPARAM>(&r));
        // The item's rectangle is in the list's client coordinates. The point lies just inside its
        // left edge at half height, so a row from 16 to 32 is hit at 24, and is then turned into
        // screen coordinates for the injected mouse.
        POINT pt{r.left + 5, (r.top + r.bottom) / 2};
        ClientToScreen(List(dialog), &pt);
        // Moves the clock on so that the first press cannot pair with a click from an earlier
        // step. The two clicks below follow with no advance between them, which makes them one
        // double click.
        DisplayAdvanceTestClock(1000);
        for (int i = 0; i < 2; ++i) {
            DisplayInjectMouse(WM_MOUSEMOVE, pt);
            DisplayInjectMouse(WM_LBUTTONDOWN, pt);
            DisplayInjectMouse(WM_LBUTTONUP, pt);
        }
    }

    // Replaces the whole text of the name field; the dialog acts on it only when a test presses OK
    // or Enter.
    static void TypeName(HWND dialog, const std::u16string& name) {
        SetDlgItemTextW(dialog, edt1, name.c_str());
    }
    static void Ok(HWND dialog) { Command(dialog, IDOK, BN_CLICKED); }

    // Joins with a slash, the separator the dialogs put in their results.
    std::u16string Path(const std::u16string& name) const { return dir + u"/" + name; }

    fs::path root;
    std::u16string dir;
    // Both input and result. A second dialog in the same test starts from what the first one
    // wrote, which is why those steps type a complete new name.
    WCHAR file[512];
    OPENFILENAMEW ofn{};
};

TEST_F(FileDialogTest, TypedNameGivesThePathWithItsOffsets) {
    std::u16string look;
    WCHAR title[64] = {};
    ofn.lpstrFileTitle = title;
    ofn.nMaxFileTitle = 64;
    steps.push_back([&](HWND d) {
        look = Text(d, stc1);
        TypeName(d, u"alpha.txt");
        Ok(d);
    });
    ASSERT_TRUE(GetOpenFileNameW(&ofn));
    EXPECT_EQ(look, dir);
    EXPECT_EQ(std::u16string(file), Path(u"alpha.txt"));
    // The offset counts characters up to the name. With a directory of 10 characters the slash is
    // at 10 and the name starts at 11.
    EXPECT_EQ(ofn.nFileOffset, dir.size() + 1);
    // "alpha." is 6 characters, so the extension offset points past the dot, at the t: 17 for a
    // directory of 10 characters.
    EXPECT_EQ(ofn.nFileExtension, dir.size() + 1 + 6);
    EXPECT_EQ(std::u16string(title), u"alpha.txt");
    // nFilterIndex counts from one, unlike the combo box, whose first entry is 0.
    EXPECT_EQ(ofn.nFilterIndex, 1u);
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    // A step still queued would mean that the dialog closed before the script was through.
    EXPECT_TRUE(steps.empty());
    EXPECT_EQ(unscripted, 0);
}

TEST_F(FileDialogTest, KeyboardEntersADirectoryThenTypesTheNameAndOpens) {
    // Sends the press and the release to whichever window has the focus, so the steps set the
    // focus first.
    auto press = [](UINT vk) {
        DisplayInjectKey(vk, 0, TRUE, FALSE);
        DisplayInjectKey(vk, 0, FALSE, FALSE);
    };
    std::u16string look;
    steps.push_back([&](HWND d) {
        // Enter on a directory of the list enters it.
        SetFocus(List(d));
        Choose(d, u"sub/");
        press(VK_RETURN);
    });
    // The look is read in a step of its own, so that the dialog's message loop can handle the
    // injected Enter first. Tests that send IDOK as a command read the result at once.
    steps.push_back([&](HWND d) {
        look = Text(d, stc1);
        SetFocus(GetDlgItem(d, edt1));
        DisplayInjectText(u"inner.txt");
        press(VK_RETURN);
    });
    ASSERT_TRUE(GetOpenFileNameW(&ofn));
    EXPECT_EQ(look, dir + u"/sub");
    EXPECT_EQ(std::u16string(file), dir + u"/sub/inner.txt");
    EXPECT_TRUE(steps.empty());
    EXPECT_EQ(unscripted, 0);
}

TEST_F(FileDialogTest, ListFollowsTheFilterAndGivesTheChosenFile) {
    std::vector<std::vector<std::u16string>> seen;
    // Keeps a copy of the list at this moment, since the next filter change refills it.
    auto record = [&](HWND d) { seen.push_back(Items(List(d))); };
    steps.push_back(record);
    steps.push_back([&](HWND d) {
        // CB_SETCURSEL is silent like LB_SETCURSEL, so the notification that makes the dialog
        // refill its list has to follow.
        SendDlgItemMessageW(d, cmb1, CB_SETCURSEL, 1, 0);
        Command(d, cmb1, CBN_SELCHANGE);
        record(d);
    });
    steps.push_back([&](HWND d) {
        SendDlgItemMessageW(d, cmb1, CB_SETCURSEL, 2, 0);
        Command(d, cmb1, CBN_SELCHANGE);
        record(d);
        Choose(d, u"gamma.log");
        // The name field is stored as a list of one, to share the vector with the three lists
        // before it; it ends up as seen[3].
        seen.push_back({Text(d, edt1)});
        Ok(d);
    });
    ASSERT_TRUE(GetOpenFileNameW(&ofn));
    // An assertion, not an expectation, because the lines below index up to seen[3].
    ASSERT_EQ(seen.size(), 4u);
    // Patterns match without regard to case; directories always show, hidden files never.
    EXPECT_EQ(seen[0], (std::vector<std::u16string>{u"..", u"sub/", u"alpha.txt", u"Beta.TXT"}));
    // The second filter is "*.LOG; *.txt": the blank after the semicolon is not part of the
    // pattern, and the upper case pattern still finds gamma.log.
    EXPECT_EQ(seen[1],
              (std::vector<std::u16string>{u"..", u"sub/", u"alpha.txt", u"Beta.TXT", u"gamma.log"}));
    // "*.*" also takes notes, which has no dot. Files sort without regard to case, so Beta.TXT
    // stands between alpha.txt and gamma.log.
    EXPECT_EQ(seen[2], (std::vector<std::u16string>{u"..", u"sub/", u"alpha.txt", u"Beta.TXT", u"gamma.log",
                                                    u"notes"}));
    EXPECT_EQ(seen[3], (std::vector<std::u16string>{u"gamma.log"}));
    EXPECT_EQ(std::u16string(file), Path(u"gamma.log"));
    // Entry 2 of the combo box comes back as 3.
    EXPECT_EQ(ofn.nFilterIndex, 3u);
}

TEST_F(FileDialogTest, DoubleClicksEnterDirectoriesGoUpAndChooseAFile) {
    std::vector<std::u16string> looks;
    // One double click to a step: entering a directory refills the list, so the next item has to
    // be looked up and located afresh.
    steps.push_back([&](HWND d) { DoubleClick(d, u"sub/"); });
    steps.push_back([&](HWND d) {
        looks.push_back(Text(d, stc1));
        EXPECT_EQ(Items(List(d)), (std::vector<std::u16string>{u"..", u"inner.txt"}));
        DoubleClick(d, u"..");
    });
    steps.push_back([&](HWND d) {
        looks.push_back(Text(d, stc1));
        DoubleClick(d, u"sub/");
    });
    // On a file the double click closes the dialog with that file, with no separate OK.
    steps.push_back([&](HWND d) { DoubleClick(d, u"inner.txt"); });
    ASSERT_TRUE(GetOpenFileNameW(&ofn));
    EXPECT_EQ(looks, (std::vector<std::u16string>{dir + u"/sub", dir}));
    EXPECT_EQ(std::u16string(file), dir + u"/sub/inner.txt");
    EXPECT_TRUE(steps.empty());
}

TEST_F(FileDialogTest, TypedPathsDirectoriesAndPatterns) {
    std::vector<std::u16string> looks;
    std::vector<std::u16string> items;
    steps.push_back([&](HWND d) {
        TypeName(d, u"sub"); // a directory is entered
        Ok(d);
        looks.push_back(Text(d, stc1));
        // Entering a directory clears the name field, so the second entry of looks is empty.
        looks.push_back(Text(d, edt1));
        // The dialog is now in sub, so ".." leads back to dir. The filter chosen in the combo box
        // gives way to *.LOG, which leaves gamma.log as the only file beside the directories.
        TypeName(d, u"../*.LOG"); // a pattern becomes the filter, in its directory
        Ok(d);
        looks.push_back(Text(d, stc1));
        looks.push_back(Text(d, edt1));
        items = Items(List(d));
        TypeName(d, u"sub/inner.txt"); // a relative path
        Ok(d);
    });
    ASSERT_TRUE(GetOpenFileNameW(&ofn));
    EXPECT_EQ(looks, (std::vector<std::u16string>{dir + u"/sub", u"", dir, u"*.LOG"}));
    EXPECT_EQ(items, (std::vector<std::u16string>{u"..", u"sub/", u"gamma.log"}));
    EXPECT_EQ(std::u16string(file), dir + u"/sub/inner.txt");

    // An absolute path, and a path as the initial file name opening its directory.
    std::u16string absolute = dir + u"/sub/inner.txt";
    std::u16string initialLook;
    std::copy(absolute.begin(), absolute.end(), file);
    // The copy brings no terminator with it.
    file[absolute.size()] = 0;
    // With no initial directory given, the directory shown can only come from the path in file.
    ofn.lpstrInitialDir = nullptr;
    steps.push_back([&](HWND d) {
        initialLook = Text(d, stc1);
        EXPECT_EQ(Text(d, edt1), u"inner.txt");
        // The dialog is showing sub, so this succeeds only if an absolute path is not joined to
        // the current directory.
        TypeName(d, dir + u"/notes");
        Ok(d);
    });
    ASSERT_TRUE(GetOpenFileNameW(&ofn));
    EXPECT_EQ(initialLook, dir + u"/sub");
    EXPECT_EQ(std::u16string(file), dir + u"/notes");
    // notes has 5 characters after the slash: with a directory of 10 the name starts at 11 and the
    // terminator is at 16, which is 10 + 6.
    EXPECT_EQ(ofn.nFileExtension, dir.size() + 6) << "no extension: the offset of the terminator";
}

TEST_F(FileDialogTest, OverwritePromptKeepsTheDialogUntilConfirmed) {
    ofn.Flags |= OFN_OVERWRITEPROMPT;
    ofn.lpstrDefExt = u"txt";
    // Taken in order: the first OK is answered No and the dialog stays, the second is answered Yes
    // and it closes.
    answers = {IDNO, IDYES};
    steps.push_back([&](HWND d) {
        TypeName(d, u"alpha"); // the default extension makes it an existing file
        Ok(d);
    });
    // Types nothing: the name must have survived the refused prompt, and the question is asked a
    // second time.
    steps.push_back([&](HWND d) { Ok(d); });
    ASSERT_TRUE(GetSaveFileNameW(&ofn));
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, u"alpha.txt already exists.\nDo you want to replace it?");
    EXPECT_EQ(boxes[0].caption, u"Save As");
    // The mask drops the icon and default button bits, leaving the set of buttons.
    EXPECT_EQ(boxes[0].type & MB_TYPEMASK, static_cast<UINT>(MB_YESNO));
    EXPECT_EQ(std::u16string(file), Path(u"alpha.txt"));
    EXPECT_FALSE(ofn.Flags & OFN_EXTENSIONDIFFERENT);

    // A new file asks nothing; another extension is reported.
    boxes.clear();
    steps.push_back([&](HWND d) {
        TypeName(d, u"report.csv");
        Ok(d);
    });
    ASSERT_TRUE(GetSaveFileNameW(&ofn));
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(std::u16string(file), Path(u"report.csv"));
    // A result flag that the dialog sets because csv is not the txt of lpstrDefExt. The first
    // save, where the extension was added, leaves it clear.
    EXPECT_TRUE(ofn.Flags & OFN_EXTENSIONDIFFERENT);
}

// A typed name that the default extension turns into a folder's is refused with a word, in the save dialog
// (which asked to replace the folder) and the open dialog (which offered to create it), and nothing is
// chosen.
TEST_F(FileDialogTest, ANameThatIsAFolderWithTheExtensionIsRefused) {
    fs::create_directories(root / "logs.txt");
    // Each case sets the flag that would bring a question about replacing or creating, so that the
    // folder check has to come before it.
    struct Case {
        bool save;
        DWORD flags;
    } cases[] = {{true, OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST},
                 {false, OFN_CREATEPROMPT | OFN_PATHMUSTEXIST}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.save ? "save" : "open");
        boxes.clear();
        steps.clear();
        // Assigned afresh, because the dialog writes result flags here and the prompt flag of the
        // first case must not reach the second.
        ofn.Flags = OFN_NOCHANGEDIR | OFN_HIDEREADONLY | c.flags;
        ofn.lpstrDefExt = u"txt";
        // A Yes is ready on purpose: if the dialog asked to replace or create, it would get
        // consent and close with a result, and the checks below would fail.
        answers = {IDYES};
        steps.push_back([&](HWND d) {
            TypeName(d, u"logs");
            Ok(d);
        });
        // Runs only if the dialog is still open after the refusal, which the check for empty steps
        // confirms.
        steps.push_back([&](HWND d) { Command(d, IDCANCEL, BN_CLICKED); });
        EXPECT_FALSE(c.save ? GetSaveFileNameW(&ofn) : GetOpenFileNameW(&ofn));
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, u"logs.txt\nThis is a folder, not a file.\nType another file name.");
        EXPECT_EQ(boxes[0].type & MB_TYPEMASK, static_cast<UINT>(MB_OK));
        EXPECT_TRUE(steps.empty());
    }
}

TEST_F(FileDialogTest, MissingFilesAndPathsAreRefusedWithAWarning) {
    ofn.Flags |= OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST;
    steps.push_back([&](HWND d) {
        TypeName(d, u"missing.txt");
        Ok(d);
    });
    // Each refusal leaves the dialog open, so every further attempt is a step of its own and the
    // last one cancels.
    steps.push_back([&](HWND d) {
        TypeName(d, u"nowhere/x.txt");
        Ok(d);
    });
    steps.push_back([&](HWND d) { Command(d, IDCANCEL, BN_CLICKED); });
    EXPECT_FALSE(GetOpenFileNameW(&ofn));
    EXPECT_EQ(CommDlgExtendedError(), 0u) << "a cancel is no error";
    ASSERT_EQ(boxes.size(), 2u);
    // The missing file is named as typed, while the missing directory below is reported with its
    // full path.
    EXPECT_EQ(boxes[0].text, u"missing.txt\nFile not found.\nCheck the file name and try again.");
    EXPECT_EQ(boxes[1].text,
              Path(u"nowhere/x.txt") + u"\nPath does not exist.\nCheck the path and try again.");
    EXPECT_EQ(boxes[1].type & MB_ICONMASK, static_cast<UINT>(MB_ICONWARNING));
    EXPECT_TRUE(steps.empty());
}

TEST_F(FileDialogTest, SeveralFilesComeAsDirectoryAndNames) {
    ofn.Flags |= OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST;
    std::u16string typed;
    steps.push_back([&](HWND d) {
        HWND list = List(d);
        std::vector<std::u16string> items = Items(list);
        for (const char16_t* name : {u"alpha.txt", u"Beta.TXT"}) {
            auto index = std::find(items.begin(), items.end(), name) - items.begin();
            // A multiple selection list takes LB_SETSEL, with the index in lParam; LB_SETCURSEL,
            // which Choose uses, is for single selection lists.
            SendMessageW(list, LB_SETSEL, TRUE, index);
        }
        Command(d, lst1, LBN_SELCHANGE);
        typed = Text(d, edt1);
        Ok(d);
    });
    ASSERT_TRUE(GetOpenFileNameW(&ofn));
    EXPECT_EQ(typed, u"\"alpha.txt\" \"Beta.TXT\"");
    // Built from single characters because a literal with embedded nulls would end at the first
    // one. The layout is directory, names, then an empty string that closes the list.
    std::u16string expected = dir + u'\0' + u"alpha.txt" + u'\0' + u"Beta.TXT" + u'\0' + u'\0';
    // The explicit length makes the comparison run past the null after the directory.
    EXPECT_EQ(std::u16string(file, expected.size()), expected);
    // The same number as for a single path, but the character before the first name is now a null
    // instead of a slash.
    EXPECT_EQ(ofn.nFileOffset, dir.size() + 1);

    // One file of a multiple selection is a full path with a double terminator.
    steps.push_back([&](HWND d) {
        TypeName(d, u"notes");
        Ok(d);
    });
    ASSERT_TRUE(GetOpenFileNameW(&ofn));
    std::u16string one = Path(u"notes") + u'\0' + u'\0';
    EXPECT_EQ(std::u16string(file, one.size()), one);
}

TEST_F(FileDialogTest, ShortBufferFailsWithTheSizeNeeded) {
    ofn.nMaxFile = 10;
    steps.push_back([&](HWND d) {
        TypeName(d, u"alpha.txt");
        Ok(d);
    });
    EXPECT_FALSE(GetOpenFileNameW(&ofn));
    EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(FNERR_BUFFERTOOSMALL));
    // On this failure the first character of the buffer holds the size needed, terminator
    // included: a directory of 10 characters gives 10 + 1 + 9 + 1 = 21.
    EXPECT_EQ(file[0], Path(u"alpha.txt").size() + 1);
}

TEST_F(FileDialogTest, WorkingDirectoryFollowsTheChoiceUnlessKept) {
    std::error_code ec;
    fs::path before = fs::current_path(ec);
    // Takes back the flag that SetUp put in; this is the one test that lets the working directory
    // move.
    ofn.Flags &= ~static_cast<DWORD>(OFN_NOCHANGEDIR);
    steps.push_back([&](HWND d) {
        TypeName(d, u"sub/inner.txt");
        Ok(d);
    });
    ASSERT_TRUE(GetOpenFileNameW(&ofn));
    EXPECT_EQ(fs::current_path(ec), root / "sub");
    // The working directory belongs to the process, so it is put back for the tests that run after
    // this one.
    fs::current_path(before, ec);
}

TEST_F(FileDialogTest, BadStructuresFailBeforeShowingAnything) {
    OPENFILENAMEW bad = ofn;
    bad.lStructSize = 12;
    EXPECT_FALSE(GetOpenFileNameW(&bad));
    EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(CDERR_STRUCTSIZE));
    // Copied again so that only one field is wrong at a time; otherwise the size error would hide
    // the missing buffer.
    bad = ofn;
    bad.lpstrFile = nullptr;
    EXPECT_FALSE(GetSaveFileNameW(&bad));
    EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(CDERR_INITIALIZATION));
    EXPECT_EQ(unscripted, 0);
}

TEST_F(FileDialogTest, FrameworkDialogTakesBarFiltersAndListsEveryChosenPath) {
    CWnd parent;
    parent.Attach(owner);
    // The framework takes bars between labels and patterns, with a double bar at the end, and must
    // turn them into the null separated form before the dialog sees them.
    CFileDialog dlg(TRUE, u"txt", u"DolivaLog", OFN_HIDEREADONLY | OFN_ALLOWMULTISELECT | OFN_NOCHANGEDIR,
                    u"Text (*.txt)|*.txt|All files (*.*)|*.*||", &parent);
    dlg.m_ofn.lpstrInitialDir = dir.c_str();
    std::vector<std::u16string> types;
    std::u16string typed;
    steps.push_back([&](HWND d) {
        HWND combo = GetDlgItem(d, cmb1);
        for (LRESULT i = 0; i < SendMessageW(combo, CB_GETCOUNT, 0, 0); ++i) {
            // CB_GETLBTEXT is given no buffer size, so the array has to exceed the longest label:
            // "All files (*.*)" needs 16 characters with its terminator.
            WCHAR text[64] = {};
            SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
            types.push_back(text);
        }
        typed = Text(d, edt1);
        // Named in the reverse of the list's order, to show that the paths come back in the order
        // typed.
        TypeName(d, u"\"gamma.log\" \"alpha.txt\"");
        Ok(d);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(types, (std::vector<std::u16string>{u"Text (*.txt)", u"All files (*.*)"}));
    EXPECT_EQ(typed, u"DolivaLog");
    std::vector<std::u16string> paths;
    // GetNextPathName moves pos on and sets it to null after the last path, which ends the loop.
    for (POSITION pos = dlg.GetStartPosition(); pos;) {
        paths.push_back(static_cast<LPCTSTR>(dlg.GetNextPathName(pos)));
    }
    EXPECT_EQ(paths, (std::vector<std::u16string>{Path(u"gamma.log"), Path(u"alpha.txt")}));

    // One file: the path and its parts.
    steps.push_back([&](HWND d) {
        TypeName(d, u"Beta.TXT");
        Ok(d);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(std::u16string(dlg.GetPathName()), Path(u"Beta.TXT"));
    EXPECT_EQ(std::u16string(dlg.GetFileName()), u"Beta.TXT");
    EXPECT_EQ(std::u16string(dlg.GetFileExt()), u"TXT");
    EXPECT_EQ(std::u16string(dlg.GetFileTitle()), u"Beta");
    // The same walk works for a single file, although the buffer then holds one full path instead
    // of a directory and names.
    POSITION pos = dlg.GetStartPosition();
    EXPECT_EQ(std::u16string(dlg.GetNextPathName(pos)), Path(u"Beta.TXT"));
    EXPECT_EQ(pos, nullptr);

    steps.push_back([&](HWND d) { Command(d, IDCANCEL, BN_CLICKED); });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    // The window belongs to the fixture. A CWnd destroys the window it still holds when it goes,
    // so it has to let go first.
    parent.Detach();
}

TEST(FileTitle, NameOfAPathAndTheSizeNeeded) {
    WCHAR title[16];
    EXPECT_EQ(GetFileTitleW(u"/tmp/dir/report.txt", title, 16), 0);
    EXPECT_EQ(std::u16string(title), u"report.txt");
    // Too small a buffer returns the size needed: "report.txt" is 10 characters and the terminator
    // makes 11. Success is 0, and a path that ends in a slash has no name and gives a negative
    // value.
    EXPECT_EQ(GetFileTitleW(u"/tmp/dir/report.txt", title, 5), 11);
    EXPECT_EQ(GetFileTitleW(u"/tmp/dir/", title, 16), -1);
}

} // namespace
