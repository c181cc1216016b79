// The COM and OLE result codes the layer answers with (S_OK, E_FAIL and the other general ones are in
// Win32Types.h). FormatMessage knows their texts, as the system's message table does.
#pragma once

#include "platform/base/Win32Types.h"

// Puts the severity in bit 31, the facility from bit 16 up and the code in the low 16 bits, so
// MAKE_HRESULT(1, 4, 0x1D0) is 0x800401D0, the value of CLIPBRD_E_CANT_OPEN below. Nothing is
// masked: a code above 0xFFFF would run into the facility bits.
#define MAKE_HRESULT(severity, facility, code)                                                               \
    (static_cast<HRESULT>((static_cast<DWORD>(severity) << 31) | (static_cast<DWORD>(facility) << 16) |      \
                          static_cast<DWORD>(code)))
// Zero and negative values pass unchanged, so ERROR_SUCCESS stays a success and a failed HRESULT
// is not wrapped twice. A positive code keeps its low 16 bits under 0x8007: 5 becomes 0x80070005,
// which is E_ACCESSDENIED. The argument is evaluated twice, so it must have no side effects.
#define HRESULT_FROM_WIN32(x)                                                                                \
    (static_cast<HRESULT>(x) <= 0 ? static_cast<HRESULT>(x)                                                  \
                                  : static_cast<HRESULT>((static_cast<DWORD>(x) & 0xFFFF) | 0x80070000u))
// Gives back a Win32 code only for results of the 0x8007 range, such as 6 from E_HANDLE; elsewhere
// the low half has a meaning of its own facility.
#define HRESULT_CODE(hr) (static_cast<DWORD>(hr) & 0xFFFF)
#define SCODE_CODE(sc) HRESULT_CODE(sc)

// The cast turns the unsigned literal into a negative HRESULT, which is what sign tests for
// failure rely on.
#define E_UNEXPECTED (static_cast<HRESULT>(0x8000FFFFu))
#define E_NOINTERFACE (static_cast<HRESULT>(0x80004002u))
#define E_POINTER (static_cast<HRESULT>(0x80004003u))
#define E_HANDLE (static_cast<HRESULT>(0x80070006u))
#define E_ABORT (static_cast<HRESULT>(0x80004004u))
#define E_ACCESSDENIED (static_cast<HRESULT>(0x80070005u))

#define OLE_E_NOTRUNNING (static_cast<HRESULT>(0x80040005u))
#define OLE_E_BLANK (static_cast<HRESULT>(0x80040007u))
#define DV_E_FORMATETC (static_cast<HRESULT>(0x80040064u))
#define CLASS_E_NOAGGREGATION (static_cast<HRESULT>(0x80040110u))
#define REGDB_E_CLASSNOTREG (static_cast<HRESULT>(0x80040154u))
#define CLIPBRD_E_CANT_OPEN (static_cast<HRESULT>(0x800401D0u))
#define CO_E_CLASSSTRING (static_cast<HRESULT>(0x800401F3u))
#define CONVERT10_E_OLESTREAM_GET (static_cast<HRESULT>(0x800401C0u))
#define CONVERT10_E_OLESTREAM_PUT (static_cast<HRESULT>(0x800401C1u))
#define CONVERT10_E_OLESTREAM_FMT (static_cast<HRESULT>(0x800401C2u))
#define CONVERT10_E_STG_FMT (static_cast<HRESULT>(0x800401C4u))
#define CONVERT10_E_STG_NO_STD_STREAM (static_cast<HRESULT>(0x800401C5u))

// Several storage codes carry the matching Win32 number in their low half, such as 2 for a missing
// file and 5 for denied access.
#define STG_E_INVALIDFUNCTION (static_cast<HRESULT>(0x80030001u))
#define STG_E_FILENOTFOUND (static_cast<HRESULT>(0x80030002u))
#define STG_E_ACCESSDENIED (static_cast<HRESULT>(0x80030005u))
#define STG_E_INSUFFICIENTMEMORY (static_cast<HRESULT>(0x80030008u))
#define STG_E_INVALIDPOINTER (static_cast<HRESULT>(0x80030009u))
#define STG_E_NOMOREFILES (static_cast<HRESULT>(0x80030012u))
#define STG_E_SEEKERROR (static_cast<HRESULT>(0x80030019u))
#define STG_E_WRITEFAULT (static_cast<HRESULT>(0x8003001Du))
#define STG_E_READFAULT (static_cast<HRESULT>(0x8003001Eu))
#define STG_E_FILEALREADYEXISTS (static_cast<HRESULT>(0x80030050u))
#define STG_E_INVALIDPARAMETER (static_cast<HRESULT>(0x80030057u))
#define STG_E_MEDIUMFULL (static_cast<HRESULT>(0x80030070u))
#define STG_E_INVALIDHEADER (static_cast<HRESULT>(0x800300FBu))
#define STG_E_INVALIDNAME (static_cast<HRESULT>(0x800300FCu))
#define STG_E_UNIMPLEMENTEDFUNCTION (static_cast<HRESULT>(0x800300FEu))
#define STG_E_INVALIDFLAG (static_cast<HRESULT>(0x800300FFu))
#define STG_E_REVERTED (static_cast<HRESULT>(0x80030102u))
#define STG_E_DOCFILECORRUPT (static_cast<HRESULT>(0x80030109u))

#define DISP_E_BADVARTYPE (static_cast<HRESULT>(0x80020008u))
#define DISP_E_BADINDEX (static_cast<HRESULT>(0x8002000Bu))
#define DISP_E_ARRAYISLOCKED (static_cast<HRESULT>(0x8002000Du))
