/*
 * Keeps a tree of named nodes whose values are all text: the typed setters format and end in
 * SetString, and the typed getters find a pair with Lookup and parse it. A node has to pass Create
 * before it takes keys or children. Children made through a node's factory are owned by that
 * factory, while m_children holds plain pointers for lookup and order. Save hands a node to the
 * writer and then its children, and Load rebuilds that shape by asking the reader for each node's
 * child names and creating those children.
 */
#include "toolkit/base/SECPersistentTreeNode.h"

#include "toolkit/base/SECBinaryText.h"

#include <algorithm>
#include <climits>
#include <map>

IMPLEMENT_DYNCREATE(SECPersistentTreeNode, CObject)

namespace {

bool IsEmpty(LPCTSTR text) {
    return !text || !*text;
}

// Leading blanks, a sign and digits, as the C library reads a decimal; past the range it saturates.
long long ParseDecimal(const CString& text) {
    int i = 0;
    while (i < text.GetLength() && (text[i] == u' ' || text[i] == u'\t')) {
        ++i;
    }
    bool negative = false;
    if (i < text.GetLength() && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i++] == u'-';
    }
    long long value = 0;
    for (; i < text.GetLength() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        // Capping at every digit keeps value * 10 far below the long long limit however many
        // digits follow: "99999999999" stays at 4294967295.
        value = std::min(value * 10 + (text[i] - u'0'), static_cast<long long>(UINT_MAX));
    }
    return negative ? -value : value;
}

// The index of a chunk key (key + "_BinVal" + decimal written as "%d" writes it), or -1.
int ChunkIndex(const CString& candidate, const CString& prefix) {
    if (candidate.GetLength() <= prefix.GetLength() || candidate.Left(prefix.GetLength()) != prefix) {
        return -1;
    }
    const CString digits = candidate.Mid(prefix.GetLength());
    // At most nine digits keep the index within int, and refusing a leading zero gives each index
    // one spelling: "7" passes, "07" does not.
    if (digits.GetLength() > 9 || (digits.GetLength() > 1 && digits[0] == u'0')) {
        return -1;
    }
    int index = 0;
    for (int i = 0; i < digits.GetLength(); ++i) {
        if (digits[i] < u'0' || digits[i] > u'9') {
            return -1;
        }
        index = index * 10 + (digits[i] - u'0');
    }
    return index;
}

} // namespace

SECPTNFactory::~SECPTNFactory() {
    // Each node leaves this list as it goes.
    while (!m_created.empty()) {
        // Taken off the list before the delete, so the list no longer holds the node while its
        // destructor removes it from its parent's m_children.
        SECPersistentTreeNode* node = m_created.back();
        m_created.pop_back();
        delete node;
    }
}

SECPersistentTreeNode* SECPTNFactory::CreateChild(LPCTSTR lpszName, SECPersistentTreeNode* pParent) {
    if (!pParent) {
        return nullptr;
    }
    // The class asked is the parent's run-time one, so a derived node class needs its own
    // DYNCREATE macros for its children to be of that class.
    auto* node = dynamic_cast<SECPersistentTreeNode*>(pParent->GetRuntimeClass()->CreateObject());
    if (!node) {
        return nullptr;
    }
    // Create also adds the node to the parent's children. When it refuses, the node has no parent
    // link, so the delete leaves the parent alone.
    if (node->Create(lpszName, pParent) != 0) {
        delete node;
        return nullptr;
    }
    m_created.push_back(node);
    return node;
}

// A node found in m_created is deleted, and its destructor takes it out of its parent. Another
// node stays alive with its parent link cleared, and null does nothing. A node made here must be
// deleted through this method, because its destructor does not touch m_created and the factory
// would delete it again.
void SECPTNFactory::DestroyChild(SECPersistentTreeNode* pNode) {
    auto found = std::find(m_created.begin(), m_created.end(), pNode);
    if (found == m_created.end()) {
        if (pNode && pNode->m_pParent) {
            pNode->m_pParent->RemoveChild(pNode);
            pNode->m_pParent = nullptr;
        }
        return;
    }
    m_created.erase(found);
    delete pNode;
}

SECPersistentTreeNode::~SECPersistentTreeNode() {
    if (m_pParent) {
        m_pParent->RemoveChild(this);
    }
}

void SECPersistentTreeNode::RemoveChild(SECPersistentTreeNode* pNode) {
    m_children.erase(std::remove(m_children.begin(), m_children.end(), pNode), m_children.end());
}

int SECPersistentTreeNode::Create(LPCTSTR lpszName, SECPersistentTreeNode* pParent) {
    // Both reasons can come back together: an empty name on a node already created gives 1 | 4 =
    // 5.
    const int refused = (m_bCreated ? kAlreadyCreated : 0) | (IsEmpty(lpszName) ? kEmptyName : 0);
    if (refused) {
        return refused;
    }
    // Name and parent are set before AddChild, which compares the name with those of the siblings.
    // Both are undone on refusal, so Create can be tried again with another name.
    m_strName = lpszName;
    m_pParent = pParent;
    if (pParent) {
        const int added = pParent->AddChild(this);
        if (added != 0) {
            m_strName.Empty();
            m_pParent = nullptr;
            // Only a name clash is passed on as it is; other answers, such as a parent not yet
            // created, become kRefused.
            return added == kChildExists ? kChildExists : kRefused;
        }
    }
    m_bCreated = TRUE;
    return 0;
}

// Keeps the pointer without taking ownership, and leaves the node's parent link to Create, which
// sets it before calling this.
int SECPersistentTreeNode::AddChild(SECPersistentTreeNode* pNode) {
    if (!m_bCreated) {
        return kNotCreated;
    }
    if (!pNode) {
        return kEmptyName;
    }
    if (FindChild(pNode->m_strName)) {
        return kChildExists;
    }
    m_children.push_back(pNode);
    return 0;
}

SECPersistentTreeNode* SECPersistentTreeNode::FindChild(LPCTSTR lpszName) const {
    if (IsEmpty(lpszName)) {
        return nullptr;
    }
    for (SECPersistentTreeNode* child : m_children) {
        if (child->m_strName == lpszName) {
            return child;
        }
    }
    return nullptr;
}

// Searches the pairs in order for the exact key. The pointer stays good while other pairs are
// added, since m_pairs is a list, but not after its own pair is removed.
const SECPersTreeNodeKeyValuePair* SECPersistentTreeNode::Lookup(LPCTSTR lpszKey) const {
    if (IsEmpty(lpszKey)) {
        return nullptr;
    }
    for (const SECPersTreeNodeKeyValuePair& pair : m_pairs) {
        if (pair.m_strKey == lpszKey) {
            return &pair;
        }
    }
    return nullptr;
}

int SECPersistentTreeNode::SetString(LPCTSTR lpszKey, LPCTSTR lpszValue, BOOL bOverwrite) {
    const auto* existing = Lookup(lpszKey);
    const int refused = (m_bCreated ? 0 : kNotCreated) | (IsEmpty(lpszKey) ? kEmptyKey : 0) |
                        (existing && !bOverwrite ? kKeyExists : 0);
    if (refused) {
        return refused;
    }
    // Copied before the pair is touched, so a value that points into the pair's own text is still
    // whole when assigned. Null becomes an empty text.
    const CString value(lpszValue ? lpszValue : u"");
    if (existing) {
        const_cast<SECPersTreeNodeKeyValuePair*>(existing)->m_strValue = value;
    } else {
        m_pairs.push_back({CString(lpszKey), value});
    }
    return 0;
}

int SECPersistentTreeNode::SetInt(LPCTSTR lpszKey, int nValue, BOOL bOverwrite) {
    CString text;
    text.Format(u"%d", nValue);
    return SetString(lpszKey, text, bOverwrite);
}

int SECPersistentTreeNode::SetBool(LPCTSTR lpszKey, BOOL bValue, BOOL bOverwrite) {
    return SetString(lpszKey, bValue ? u"True" : u"False", bOverwrite);
}

int SECPersistentTreeNode::SetBinary(LPCTSTR lpszKey, const BYTE* pData, UINT nBytes, BOOL bOverwrite) {
    if (!pData) {
        return kNoData;
    }
    const std::vector<CString> chunks = SECSplitBinaryText(SECBinaryToText(pData, nBytes));
    if (chunks.size() == 1) {
        return SetString(lpszKey, chunks[0], bOverwrite);
    }
    // The count goes first, and its presence is what makes GetBinary read chunks. 300 bytes make
    // 600 letters: a count of 3, then pieces of 250, 250 and 100 under _BinVal0 to _BinVal2. The
    // first refusal ends the loop and is returned.
    int result = SetInt(SECBinaryCountKey(lpszKey), static_cast<int>(chunks.size()), bOverwrite);
    for (std::size_t i = 0; result == 0 && i < chunks.size(); ++i) {
        result = SetString(SECBinaryChunkKey(lpszKey, static_cast<int>(i)), chunks[i], bOverwrite);
    }
    return result;
}

int SECPersistentTreeNode::RemoveKey(LPCTSTR lpszKey) {
    if (!Lookup(lpszKey)) {
        return kKeyAbsent;
    }
    m_pairs.remove_if([&](const SECPersTreeNodeKeyValuePair& pair) { return pair.m_strKey == lpszKey; });
    return 0;
}

int SECPersistentTreeNode::GetString(LPCTSTR lpszKey, CString& value, LPCTSTR lpszDefault) const {
    if (const auto* pair = Lookup(lpszKey)) {
        value = pair->m_strValue;
        return 0;
    }
    value = lpszDefault ? lpszDefault : u"";
    return kKeyAbsent;
}

int SECPersistentTreeNode::GetInt(LPCTSTR lpszKey, int& value, int nDefault) const {
    LONG number = 0;
    const int result = GetLong(lpszKey, number, nDefault);
    value = static_cast<int>(number);
    return result;
}

int SECPersistentTreeNode::GetUInt(LPCTSTR lpszKey, UINT& value, UINT nDefault) const {
    DWORD number = 0;
    const int result = GetDWord(lpszKey, number, nDefault);
    value = number;
    return result;
}

// Numbers outside the int range stop at its ends: "3000000000" reads as 2147483647. A text without
// digits reads as 0 and still succeeds; the default is for an absent key only.
int SECPersistentTreeNode::GetLong(LPCTSTR lpszKey, LONG& value, LONG nDefault) const {
    const auto* pair = Lookup(lpszKey);
    value = pair ? static_cast<LONG>(std::clamp<long long>(ParseDecimal(pair->m_strValue), INT_MIN, INT_MAX))
                 : nDefault;
    return pair ? 0 : kKeyAbsent;
}

int SECPersistentTreeNode::GetDWord(LPCTSTR lpszKey, DWORD& value, DWORD nDefault) const {
    const auto* pair = Lookup(lpszKey);
    // Negative texts wrap, as a 32-bit value written with "%d" reads back.
    value = pair ? static_cast<DWORD>(ParseDecimal(pair->m_strValue)) : nDefault;
    return pair ? 0 : kKeyAbsent;
}

int SECPersistentTreeNode::GetBool(LPCTSTR lpszKey, BOOL& value, BOOL bDefault) const {
    const auto* pair = Lookup(lpszKey);
    if (!pair) {
        value = bDefault;
        return kKeyAbsent;
    }
    CString upper = pair->m_strValue;
    upper.MakeUpper();
    // Only "true", in any mix of case, counts as true; a stored "1" reads as FALSE and still
    // succeeds.
    value = upper == u"TRUE";
    return 0;
}

int SECPersistentTreeNode::GetBinary(LPCTSTR lpszKey, std::vector<BYTE>* pData) const {
    if (!pData) {
        return kNoData;
    }
    CString text;
    if (const auto* count = Lookup(SECBinaryCountKey(lpszKey))) {
        // The chunks present below the count, in order; found by their keys, so that a damaged count
        // costs nothing.
        const long long chunks = ParseDecimal(count->m_strValue);
        CString prefix(lpszKey);
        prefix += u"_BinVal";
        // The map puts the chunks in index order whatever order the pairs were stored in. With a
        // count of 2, a _BinVal2 key is left out.
        std::map<int, const CString*> present;
        for (const SECPersTreeNodeKeyValuePair& pair : m_pairs) {
            const int index = ChunkIndex(pair.m_strKey, prefix);
            if (index >= 0 && index < chunks) {
                present.emplace(index, &pair.m_strValue);
            }
        }
        for (const auto& [index, chunk] : present) {
            text += *chunk;
        }
    } else {
        const int result = GetString(lpszKey, text);
        if (result != 0) {
            return result;
        }
    }
    std::vector<BYTE> data = SECTextToBinary(text);
    // Fewer than two letters give no bytes, so a value stored with nBytes 0 also ends here. *pData
    // is written only past this point.
    if (data.empty()) {
        return kRefused;
    }
    *pData = std::move(data);
    return 0;
}

SECPersistentTreePath SECPersistentTreeNode::GetPath() const {
    SECPersistentTreePath path;
    for (const SECPersistentTreeNode* node = this; node; node = node->m_pParent) {
        path.push_back(node->m_strName);
    }
    return path;
}

BOOL SECPersistentTreeNode::Save(SECPersistentTreeWriter* pWriter) const {
    if (!m_bCreated || !pWriter) {
        return FALSE;
    }
    const SECPersistentTreePath path = GetPath();
    pWriter->BeginNode(path);
    for (const SECPersTreeNodeKeyValuePair& pair : m_pairs) {
        pWriter->WriteKeyValue(path, pair.m_strKey, pair.m_strValue);
    }
    std::vector<CString> names;
    for (const SECPersistentTreeNode* child : m_children) {
        names.push_back(child->m_strName);
    }
    // LoadAt finds a node's children only through the names ReadNode returns, so the writer has to
    // keep this list.
    pWriter->WriteChildNames(path, names);
    BOOL ok = TRUE;
    for (const SECPersistentTreeNode* child : m_children) {
        // Save is called before ok is tested, so one child's failure does not keep its siblings
        // from being written.
        ok = child->Save(pWriter) && ok;
    }
    return ok;
}

BOOL SECPersistentTreeNode::Load(SECPersistentTreeReader* pReader) {
    // The path counts this node and its ancestors, so a root starts at 1 and a load begun deeper
    // down is held to the same kMaxDepth.
    return LoadAt(pReader, GetPath().size());
}

// Merges into the node: a stored pair overwrites the same key, and other pairs already here stay.
// When the reader has nothing for the path, the node is left as it was.
BOOL SECPersistentTreeNode::LoadAt(SECPersistentTreeReader* pReader, std::size_t nDepth) {
    if (!m_bCreated || !pReader) {
        return FALSE;
    }
    std::vector<CString> names;
    std::vector<SECPersTreeNodeKeyValuePair> pairs;
    if (!pReader->ReadNode(GetPath(), names, pairs)) {
        return FALSE;
    }
    for (const SECPersTreeNodeKeyValuePair& pair : pairs) {
        SetString(pair.m_strKey, pair.m_strValue, TRUE);
    }
    // At depth 64 a node gets its pairs but no children, and that still counts as success.
    if (nDepth >= kMaxDepth) {
        return TRUE;
    }
    for (const CString& name : names) {
        // CreateChild gives null for an empty name or one already among the children, and such
        // names are skipped. A child the reader has nothing for stays in the tree without pairs,
        // since its result is not looked at.
        if (SECPersistentTreeNode* child = m_factory.CreateChild(name, this)) {
            child->LoadAt(pReader, nDepth + 1);
        }
    }
    return TRUE;
}
