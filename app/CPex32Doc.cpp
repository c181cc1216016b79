#include "app/CPex32Doc.h"

#include "app/DocumentFileStore.h"
#include "app/ProgramDataFolder.h"

#include "dialogs/CSatelliteViewChartDialog.h"

#include "platform/base/CArchive.h"
#include "platform/base/CFile.h"
#include "platform/base/CMemFile.h"
#include "platform/base/CodePage.h"
#include "platform/base/Exceptions.h"
#include "platform/framework/CWinApp.h"
#include "platform/registry/Registry.h"
#include "resources/Resource.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <unistd.h>

IMPLEMENT_DYNCREATE(CPex32Doc, CDocument)

BEGIN_MESSAGE_MAP(CPex32Doc, CDocument)
END_MESSAGE_MAP()

namespace {

namespace fs = std::filesystem;

CString FromPath(const fs::path& path) {
    return CString(Utf8ToUtf16(path.string()).c_str());
}

std::string DocumentFolderNamedBy(const std::string& path) {
    return FolderNamedBy(CurrentProgramPlaces(), fs::path(path).parent_path());
}

} // namespace

CPex32Doc::CPex32Doc() = default;

CPex32Doc::~CPex32Doc() = default;

CString CPex32Doc::DocumentFilePath() {
    CString extension;
    if (!extension.LoadString(IDS_DOC_EXTENSION)) {
        extension = u"pex";
    }
    return FromPath(DocumentFileIn(CurrentProgramPlaces(), "Doliva." + Utf16ToUtf8(extension.str())));
}

BOOL CPex32Doc::OnNewDocument() {
    if (!CDocument::OnNewDocument()) {
        return FALSE;
    }
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CPex32Doc::OnOpenDocument(LPCTSTR) {
    m_documentPath = DocumentFilePath();
    m_keepFile = false;
    const std::string path = Utf16ToUtf8(m_documentPath.str());
    std::error_code ec;
    std::string unsafe;
    if (path.empty()) {
        m_keepFile = true;
        std::fprintf(stderr,
                     "doliva: the document file has no folder (HOME, XDG_DATA_HOME and STATE_DIRECTORY "
                     "are all unset); the sky plot starts empty and its traces are not kept\n");
    } else if (unsafe = DocumentFileProblem(path, DocumentFolderNamedBy(path)); !unsafe.empty()) {
        // Neither read nor written: what another user could put there is no document of this program's. A
        // folder refused says so in a sentence of its own ("<folder> is not used: ..."), which leads.
        m_keepFile = true;
        const std::string consequence = "the sky plot starts empty and its traces are not kept";
        if (unsafe.find(" is not used: ") != std::string::npos) {
            std::fprintf(stderr, "doliva: %s; so the document file %s is neither read nor written, and %s\n",
                         unsafe.c_str(), path.c_str(), consequence.c_str());
        } else {
            std::fprintf(stderr, "doliva: the document file %s is not used (%s); %s\n", path.c_str(),
                         unsafe.c_str(), consequence.c_str());
        }
    } else if (fs::exists(fs::path(path), ec)) {
        CFile file;
        CFileException error;
        if (!file.Open(m_documentPath, CFile::modeRead | CFile::shareDenyWrite, &error)) {
            // Unreadable (permissions, a folder in its place): kept, and the traces start empty this run.
            TCHAR text[256] = {};
            error.GetErrorMessage(text, 256);
            m_keepFile = true;
            // The platform refuses a folder as access denied; "permission was refused" sends a person to
            // the file's permissions instead of to the folder standing in its place.
            const std::string why =
                fs::is_directory(fs::path(path), ec) ? std::string("it is a folder") : Utf16ToUtf8(text);
            std::fprintf(
                stderr,
                "doliva: the document file %s cannot be read (%s); the sky plot starts empty and the file "
                "is left as it is\n",
                path.c_str(), why.c_str());
        } else {
            m_loadFailure.Empty();
            try {
                CArchive ar(&file, CArchive::load, 4096);
                Serialize(ar);
            } catch (CException* e) {
                // Giving the archive's unread bytes back to a file that failed; the load has been judged.
                e->Delete();
            }
            file.Close();
            if (!m_loadFailure.IsEmpty()) {
                SetAsideDamagedFile(m_loadFailure);
            }
        }
    }
    SetModifiedFlag(FALSE);
    return TRUE;
}

void CPex32Doc::SetAsideDamagedFile(const CString& what) {
    const std::string path = Utf16ToUtf8(m_documentPath.str());
    const std::string reason = Utf16ToUtf8(what.str());
    std::string why;
    const std::string aside = MoveDocumentFileAside(path, DocumentFolderNamedBy(path), why);
    if (!aside.empty()) {
        std::fprintf(
            stderr,
            "doliva: the document file %s is damaged (%s); it was moved to %s and the sky plot starts "
            "empty\n",
            path.c_str(), reason.c_str(), aside.c_str());
    } else {
        m_keepFile = true;
        std::fprintf(
            stderr,
            "doliva: the document file %s is damaged (%s); it could not be moved aside (%s), so it is "
            "left as it is and not written over\n",
            path.c_str(), reason.c_str(), why.c_str());
    }
}

void CPex32Doc::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar.WriteObject(m_chartDialog);
        return;
    }
    // A damaged file leaves the pointer as it was (the view then makes a new dialog) and the half-read
    // dialog deleted; the caller learns why.
    try {
        m_chartDialog = CSatelliteViewChartDialog::ReadChartDialogFromArchive(ar);
    } catch (CException* e) {
        TCHAR text[256] = {};
        m_loadFailure =
            e->GetErrorMessage(text, 256) && text[0] != 0 ? CString(text) : CString(u"unreadable");
        e->Delete();
    }
}

void CPex32Doc::OnCloseDocument() {
    if (m_documentPath.IsEmpty()) {
        m_documentPath = DocumentFilePath();
    }
    if (!m_keepFile && !m_documentPath.IsEmpty()) {
        // Made whole in memory first: what cannot be written leaves the old file as it was.
        CMemFile memory;
        bool made = false;
        try {
            CArchive ar(&memory, CArchive::store, 4096);
            Serialize(ar);
            ar.Close();
            made = true;
        } catch (CException* e) {
            e->Delete();
        }
        const std::string path = Utf16ToUtf8(m_documentPath.str());
        if (made) {
            const auto size = static_cast<std::size_t>(memory.GetLength());
            const std::string why =
                WriteDocumentFileReplacing(path, DocumentFolderNamedBy(path), memory.GetBufferPtr(), size);
            if (!why.empty()) {
                std::fprintf(stderr,
                             "doliva: the document file %s could not be written (%s); the sky plot's horizon "
                             "traces of this run are lost and the file there is kept as it was\n",
                             path.c_str(), why.c_str());
            }
        }
    }
    SetModifiedFlag(FALSE);
    // The frame, the view and its dialogs save some fifty settings as they go: one write of the settings
    // file, not one (each synced to the disk) per setting, keeps the close quick on a busy or slow disk. No
    // person is asked anything from here on.
    const doliva::registry::HeldUserHiveWrites oneWrite;
    CDocument::OnCloseDocument();
}
