/*
 * Feeds the JPEG library from a CFile and writes its output to one, in blocks of up to 4096 bytes,
 * and turns its fatal errors into a jump back to the caller. An attach function hangs a manager
 * struct on the codec object, and the library calls back through it to start, refill or empty the
 * buffer, and end. The callbacks find the error record through client_data, so the error manager
 * must be installed before they run. A file exception is first stored in pending; only then does
 * the callback raise the library's error, which does not return.
 */
#include "toolkit/images/JpegGlue.h"

#include "platform/base/CFile.h"

#include <jerror.h>

namespace {

constexpr size_t kBufferBytes = 4096;
// Cannot be mistaken for a real count, since a read asks for at most 4096 bytes.
constexpr size_t kFailed = static_cast<size_t>(-1);

JpegErrorManager* Errors(j_common_ptr cinfo) {
    return static_cast<JpegErrorManager*>(cinfo->client_data);
}

struct JpegSource {
    // Must stay the first member: cinfo->src points at it, and the callbacks cast that pointer
    // back to the whole struct.
    jpeg_source_mgr pub;
    CFile* file;
    JOCTET* buffer;
    boolean startOfFile;
};

struct JpegDestination {
    jpeg_destination_mgr pub;
    CFile* file;
    JOCTET* buffer;
};

// File access from the callbacks: an exception stops here and is kept for the caller. Answers kFailed then.
size_t ReadFile(j_common_ptr cinfo, CFile* file, JOCTET* buffer, size_t count) {
    try {
        return file->Read(buffer, static_cast<UINT>(count));
    } catch (...) {
        // Raising the library's error is left to the callback, once this handler has ended: a
        // longjmp out of a catch block would skip the end of the exception's handling.
        Errors(cinfo)->pending = std::current_exception();
        return kFailed;
    }
}

bool WriteFile(j_common_ptr cinfo, CFile* file, const JOCTET* buffer, size_t count, bool flush) {
    try {
        if (count > 0) {
            file->Write(buffer, static_cast<UINT>(count));
        }
        if (flush) {
            file->Flush();
        }
        return true;
    } catch (...) {
        Errors(cinfo)->pending = std::current_exception();
        return false;
    }
}

void JpegSourceInit(j_decompress_ptr cinfo) {
    reinterpret_cast<JpegSource*>(cinfo->src)->startOfFile = TRUE;
}

boolean JpegSourceFill(j_decompress_ptr cinfo) {
    auto* src = reinterpret_cast<JpegSource*>(cinfo->src);
    size_t count = ReadFile(reinterpret_cast<j_common_ptr>(cinfo), src->file, src->buffer, kBufferBytes);
    if (count == kFailed) {
        ERREXIT(cinfo, JERR_FILE_READ);
    }
    if (count == 0) {
        if (src->startOfFile) {
            ERREXIT(cinfo, JERR_INPUT_EMPTY);
        }
        // A cut-off file: the library finishes the picture from what it has.
        WARNMS(cinfo, JWRN_JPEG_EOF);
        // The made-up end marker counts as two bytes of data, so the loop in JpegSourceSkip still
        // makes progress past the end of the file.
        src->buffer[0] = 0xFF;
        src->buffer[1] = JPEG_EOI;
        count = 2;
    }
    src->pub.next_input_byte = src->buffer;
    src->pub.bytes_in_buffer = count;
    src->startOfFile = FALSE;
    return TRUE;
}

void JpegSourceSkip(j_decompress_ptr cinfo, long count) {
    if (count <= 0) {
        return;
    }
    auto* src = reinterpret_cast<JpegSource*>(cinfo->src);
    // Skipping 5000 bytes with 1000 buffered leaves 4000 to go; a full refill of 4096 then covers
    // them and 96 stay unread.
    while (static_cast<size_t>(count) > src->pub.bytes_in_buffer) {
        count -= static_cast<long>(src->pub.bytes_in_buffer);
        JpegSourceFill(cinfo);
    }
    src->pub.next_input_byte += count;
    src->pub.bytes_in_buffer -= static_cast<size_t>(count);
}

void JpegSourceTerm(j_decompress_ptr) {}

void JpegDestInit(j_compress_ptr cinfo) {
    auto* dest = reinterpret_cast<JpegDestination*>(cinfo->dest);
    // Image pool memory goes when the image is finished, so each compression allocates its buffer
    // anew.
    dest->buffer = static_cast<JOCTET*>(
        (*cinfo->mem->alloc_small)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE, kBufferBytes));
    dest->pub.next_output_byte = dest->buffer;
    dest->pub.free_in_buffer = kBufferBytes;
}

boolean JpegDestEmpty(j_compress_ptr cinfo) {
    auto* dest = reinterpret_cast<JpegDestination*>(cinfo->dest);
    // The library expects the whole buffer to be written here, whatever free_in_buffer says, hence
    // the constant count.
    if (!WriteFile(reinterpret_cast<j_common_ptr>(cinfo), dest->file, dest->buffer, kBufferBytes, false)) {
        ERREXIT(cinfo, JERR_FILE_WRITE);
    }
    dest->pub.next_output_byte = dest->buffer;
    dest->pub.free_in_buffer = kBufferBytes;
    return TRUE;
}

void JpegDestTerm(j_compress_ptr cinfo) {
    auto* dest = reinterpret_cast<JpegDestination*>(cinfo->dest);
    // With 96 bytes free, 4000 are written. With none used, WriteFile skips the write but still
    // flushes.
    const size_t used = kBufferBytes - dest->pub.free_in_buffer;
    if (!WriteFile(reinterpret_cast<j_common_ptr>(cinfo), dest->file, dest->buffer, used, true)) {
        ERREXIT(cinfo, JERR_FILE_WRITE);
    }
}

} // namespace

void JpegInstallErrorManager(j_common_ptr cinfo, JpegErrorManager* errors) {
    // This call fills in the whole table, so the two replacements must come after it.
    cinfo->err = jpeg_std_error(&errors->pub);
    errors->pub.error_exit = JpegErrorExit;
    errors->pub.output_message = JpegOutputMessage;
    errors->lastMessage[0] = '\0';
    cinfo->client_data = errors;
}

void JpegErrorExit(j_common_ptr cinfo) {
    (*cinfo->err->output_message)(cinfo);
    jpeg_destroy(cinfo);
    std::longjmp(Errors(cinfo)->jump, 1);
}

// Holds one message: a later one replaces it. Warnings, such as the one for a cut-off file, arrive
// here too.
void JpegOutputMessage(j_common_ptr cinfo) {
    (*cinfo->err->format_message)(cinfo, Errors(cinfo)->lastMessage);
}

void AttachSource(j_decompress_ptr cinfo, CFile* file) {
    // A codec object used again keeps its first struct and buffer. A source already present must
    // have been made here, since the cast below relies on it.
    if (!cinfo->src) {
        auto* src = static_cast<JpegSource*>((*cinfo->mem->alloc_small)(reinterpret_cast<j_common_ptr>(cinfo),
                                                                        JPOOL_PERMANENT, sizeof(JpegSource)));
        src->buffer = static_cast<JOCTET*>(
            (*cinfo->mem->alloc_small)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, kBufferBytes));
        cinfo->src = &src->pub;
    }
    auto* src = reinterpret_cast<JpegSource*>(cinfo->src);
    src->pub.init_source = JpegSourceInit;
    src->pub.fill_input_buffer = JpegSourceFill;
    src->pub.skip_input_data = JpegSourceSkip;
    src->pub.resync_to_restart = jpeg_resync_to_restart;
    src->pub.term_source = JpegSourceTerm;
    // An empty buffer makes the library call JpegSourceFill for its first byte.
    src->pub.next_input_byte = nullptr;
    src->pub.bytes_in_buffer = 0;
    src->file = file;
}

void AttachDestination(j_compress_ptr cinfo, CFile* file) {
    if (!cinfo->dest) {
        cinfo->dest = static_cast<jpeg_destination_mgr*>((*cinfo->mem->alloc_small)(
            reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, sizeof(JpegDestination)));
    }
    auto* dest = reinterpret_cast<JpegDestination*>(cinfo->dest);
    dest->pub.init_destination = JpegDestInit;
    dest->pub.empty_output_buffer = JpegDestEmpty;
    dest->pub.term_destination = JpegDestTerm;
    dest->file = file;
}
