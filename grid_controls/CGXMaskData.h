// The input-mask engine of the masked edit cell: a mask of positions, each a literal or an input position
// governed by a mask character, the prompt shown in empty input positions, and the content as one text per
// position. It checks and converts typed characters, inserts and deletes with the input characters shifting
// across the literals, moves between input positions, and converts between the display text (literals and
// prompts included), the value (the input characters alone) and the plain text of an engine without a mask.
//
// Mask characters: "#" a digit, "&" any character, "?" a letter, "A" a letter or digit, "L" a letter made
// lower case, "U" a letter made upper case; "\" makes the next character a literal; any other character is a
// literal. A blank typed anywhere is stored as the prompt, and the prompt itself is accepted everywhere.
//
// Without a mask (and with the plain-text flag, which is always set) the engine is a plain text of at most
// the maximum length. Every operation is virtual so that a derived engine can speak another mask language;
// the cell makes its engines from a runtime class for that reason.
#pragma once

#include "platform/base/CArrays.h"
#include "platform/base/CObject.h"
#include "platform/base/CString.h"

class CGXMaskData : public CObject {
    DECLARE_DYNCREATE(CGXMaskData)

public:
    static constexpr int kNoLimit = 2147483647;

    CGXMaskData();
    ~CGXMaskData() override;

    // Empties the mask (the content stays).
    virtual void ClearMask();
    // Builds the positions from a mask text; an empty or null text empties the mask and lifts the limit.
    virtual void SetMask(LPCTSTR mask);
    // The input characters of positions first..last (-1: to the end), prompts as blanks, trailing white
    // space removed when trimming. Without a mask: the display string.
    virtual void GetData(CString& out, int first = 0, int last = -1, BOOL trim = TRUE);
    // Puts a value's characters into the input positions from `start` (-1: a fresh content from the
    // first), replacing or inserting; stops quietly at the first character that does not fit. The position
    // after the last one filled, or -1 (no mask, or `start` outside it).
    virtual int SetData(LPCTSTR text, int start = -1, BOOL insert = FALSE);
    // The content of positions first..last (-1 or beyond the content: to the end), literals and prompts
    // included.
    virtual void GetDisplayString(CString& out, int first = 0, int last = -1);
    // Puts a display text (literals included) into the positions from `start` (-1: a fresh content); -1
    // when a character does not fit its position.
    virtual int SetDisplayString(LPCTSTR text, int start = -1, BOOL insert = FALSE);
    // Whether the one-character text may stand at the position, converted as the position asks (a blank to
    // the prompt, "L" and "U" to their case).
    virtual BOOL IsValidChar(int position, CString& text);
    // The first input position after `position` (-1 gives the first one), or -1. A position at or beyond
    // the end, or an end below 1, comes back as it is.
    virtual int NextInputPos(int position);
    // The last input position before `position`, or -1.
    virtual int PrevInputPos(int position);
    // The caret position that ends the typed text at or before `position`.
    virtual int GetEndPos(int position);
    // Inserts at an input position, shifting the input characters after it one input position on; FALSE
    // when the last input position is taken. `newPos` gets the caret after the insertion, -1 on failure.
    virtual BOOL InsertChar(int position, LPCTSTR text, int& newPos);
    // Moves the input characters from input position `from` on so that they start at `to` and fills the
    // input positions freed at the end with the prompt: a selection [s, e) is deleted with (e, s), the
    // character at s with (NextInputPos(s), s).
    virtual void DeleteRange(int from, int to);
    // Every literal holds its literal and every input position a character it accepts (or the prompt).
    virtual BOOL IsDataValid();
    virtual BOOL IsMaskEmpty();
    virtual int GetDataLength();
    // One position is one character of the display text.
    virtual int PosToDisplay(int position);
    virtual int DisplayToPos(int index);
    // Literals in their positions, prompts in the input positions; without a mask, no content.
    virtual void ResetData();
    virtual int GetMaxLength();
    virtual void SetMaxLength(int length);
    virtual BOOL IsMaskChar(TCHAR c);
    virtual BOOL IsLiteral(int position);

    // A prompt of one character (empty: "_"); a longer text is refused. With updateData the input positions
    // showing the old prompt show the new one.
    BOOL SetPromptChar(LPCTSTR prompt, BOOL updateData);
    const CString& GetPromptChar() const { return m_strPrompt; }
    int GetMaskLength() const { return static_cast<int>(m_maskTexts.GetSize()); }

protected:
    // No mask: a plain single-field text limited by the maximum length.
    BOOL IsPlain() const { return m_bPlainText && m_maskTexts.GetSize() == 0; }
    BOOL HoldsPrompt(int position) const;

    CStringArray m_maskTexts;
    CByteArray m_literalFlags;
    CStringArray m_data;
    CString m_strPrompt;
    BOOL m_bPlainText = TRUE;
    int m_nMaxLength = kNoLimit;
};
