/*
 * Checks the linked-list collections, whose elements are reached through POSITION values instead
 * of indexes. A null position marks the end of a walk, a failed search or an empty list. Positions
 * must stay usable while other elements come and go, and many tests keep some across several
 * edits. The string tests compare whole lists through a helper that walks both ways, so a broken
 * link in either direction shows up.
 */
#include "platform/base/Collections.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The list's contents front to back, checked against a walk back to front.
std::u16string Contents(const CStringList& list) {
    // GetNext answers the element at pos and moves pos on, so the loop ends once pos turns null
    // after the tail.
    std::u16string forward;
    for (POSITION pos = list.GetHeadPosition(); pos;) {
        forward += list.GetNext(pos).str();
    }
    std::u16string backward;
    for (POSITION pos = list.GetTailPosition(); pos;) {
        backward.insert(0, list.GetPrev(pos).str());
    }
    EXPECT_EQ(forward, backward);
    EXPECT_EQ(static_cast<INT_PTR>(forward.size()),
              list.GetCount()); // one unit per element here
    return forward;
}

TEST(CollectionList, InsertionsAroundHeadAndTailAnswerTheirPositions) {
    CStringList list;
    EXPECT_TRUE(list.IsEmpty());
    POSITION c = list.AddTail(u"c");
    POSITION b = list.InsertBefore(c, u"b");
    POSITION a = list.InsertBefore(b, u"a"); // before the head: new head
    POSITION e = list.InsertAfter(c, u"e");  // after the tail: new tail
    POSITION d = list.InsertAfter(c, u"d");
    // A null position means the whole list: inserting after it appends at the tail, inserting
    // before it puts the element at the head.
    POSITION z = list.InsertAfter(nullptr, u"z");
    POSITION y = list.InsertBefore(nullptr, u"y");
    EXPECT_EQ(Contents(list), u"yabcdez");
    EXPECT_EQ(list.GetHeadPosition(), y);
    EXPECT_EQ(list.GetTailPosition(), z);
    // These positions were taken before later insertions and must still name the same elements.
    const std::pair<POSITION, const char16_t*> answered[] = {{a, u"a"}, {b, u"b"}, {d, u"d"}, {e, u"e"}};
    for (const auto& [pos, text] : answered) {
        EXPECT_EQ(list.GetAt(pos), CString(text));
    }
    list.SetAt(d, u"D");
    // The list is y a b c d e z, so index 4 is d; with seven elements, index 7 is already out of
    // range.
    EXPECT_EQ(list.FindIndex(4), d);
    EXPECT_EQ(list.GetAt(list.FindIndex(4)), CString(u"D"));
    EXPECT_EQ(list.FindIndex(7), nullptr);
    EXPECT_EQ(list.FindIndex(-1), nullptr);

    EXPECT_EQ(list.RemoveHead(), CString(u"y"));
    EXPECT_EQ(list.RemoveTail(), CString(u"z"));
    EXPECT_EQ(list.GetHead(), CString(u"a"));
    EXPECT_EQ(list.GetTail(), CString(u"e"));
    EXPECT_EQ(Contents(list), u"abcDe");
}

TEST(CollectionList, RemovingAtAPositionWhileIterating) {
    CStringList list;
    for (const char16_t* text : {u"1", u"2", u"3", u"4", u"5", u"6"}) {
        list.AddTail(text);
    }
    // The usual loop: remember the position, step past it, then remove it.
    for (POSITION pos = list.GetHeadPosition(); pos;) {
        POSITION current = pos;
        // The element is compared before its position is removed; value must not be used after
        // that, as it can refer to the removed element.
        const CString& value = list.GetNext(pos);
        // These three cover removal of the head, of a middle element and of the tail.
        if (value == u"1" || value == u"4" || value == u"6") {
            list.RemoveAt(current);
        }
    }
    EXPECT_EQ(Contents(list), u"235");
    list.RemoveAt(list.GetHeadPosition());
    list.RemoveAt(list.GetTailPosition());
    EXPECT_EQ(Contents(list), u"3");
    list.RemoveAt(list.GetHeadPosition());
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(list.GetHeadPosition(), nullptr);
    EXPECT_EQ(list.GetTailPosition(), nullptr);
    // An emptied list must accept elements again, with both ends set by the first one.
    list.AddHead(u"n");
    EXPECT_EQ(Contents(list), u"n");
}

TEST(CollectionList, FindStartsAfterTheGivenPosition) {
    CStringList list;
    for (const char16_t* text : {u"a", u"b", u"a", u"c", u"a"}) {
        list.AddTail(text);
    }
    POSITION first = list.Find(u"a");
    // The search starts behind the given position; if it included that position, it would find the
    // same element again.
    POSITION second = list.Find(u"a", first);
    POSITION third = list.Find(u"a", second);
    EXPECT_EQ(first, list.FindIndex(0));
    EXPECT_EQ(second, list.FindIndex(2));
    EXPECT_EQ(third, list.FindIndex(4));
    EXPECT_EQ(list.Find(u"a", third), nullptr);
    // The only "c" lies before third, and the search does not wrap round to the head.
    EXPECT_EQ(list.Find(u"c", third), nullptr);
    EXPECT_EQ(list.Find(u"x"), nullptr);

    // Pointer lists compare the pointers, not what they point to.
    int values[2] = {1, 1};
    CPtrList pointers;
    pointers.AddTail(&values[0]);
    pointers.AddTail(&values[1]);
    EXPECT_EQ(pointers.Find(&values[1]), pointers.GetTailPosition());
}

TEST(CollectionList, AddingWholeListsKeepsTheirOrder) {
    CStringList list;
    CStringList other;
    list.AddTail(u"c");
    other.AddTail(u"a");
    other.AddTail(u"b");
    // The added list goes in front as a block, giving a b c and not b a c.
    list.AddHead(&other);
    list.AddTail(&other);
    EXPECT_EQ(Contents(list), u"abcab");
    // Adding a list to itself must stop at the elements it had at the start, or the walk would
    // keep meeting its own additions. The five elements become ten here and twenty after the next
    // call.
    list.AddTail(&list);
    list.AddHead(&list);
    EXPECT_EQ(Contents(list), u"abcababcababcababcab");
    list.RemoveAll();
    EXPECT_EQ(list.GetCount(), 0);
}

TEST(CollectionList, EmptyListAndNullPositionsTouchNothing) {
    CStringList list;
    // Removing from or reading an empty list answers an empty string, so callers that need to tell
    // this from a stored empty string must check IsEmpty first.
    EXPECT_TRUE(list.RemoveHead().IsEmpty());
    EXPECT_TRUE(list.RemoveTail().IsEmpty());
    EXPECT_TRUE(list.GetHead().IsEmpty());
    POSITION pos = nullptr;
    EXPECT_TRUE(list.GetNext(pos).IsEmpty());
    EXPECT_EQ(pos, nullptr);
    list.RemoveAt(nullptr);
    list.SetAt(nullptr, u"x");
    EXPECT_EQ(list.GetCount(), 0);
}

class ListProbe : public CObject {
public:
    explicit ListProbe(int v) : value(v) {}
    int value;
};

TEST(CollectionList, TypedPointerLists) {
    ListProbe p1(1);
    ListProbe p2(2);
    ListProbe p3(3);
    CTypedPtrList<CObList, ListProbe*> probes;
    probes.AddTail(&p2);
    probes.AddHead(&p1);
    POSITION pos = probes.GetHeadPosition();
    EXPECT_EQ(probes.GetNext(pos)->value, 1);
    // GetNext has moved pos to the second element. The assignment replaces the stored pointer to
    // p2 and leaves p2 itself unchanged.
    probes.GetAt(pos) = &p3; // the reference names the list's slot
    EXPECT_EQ(probes.GetTail()->value, 3);
    EXPECT_EQ(probes.Find(&p3), probes.GetTailPosition());
    // RemoveHead hands back the stored pointer without deleting the object, which here lives on
    // the stack.
    EXPECT_EQ(probes.RemoveHead(), &p1);
    EXPECT_EQ(probes.GetCount(), 1);

    CList<int> numbers;
    numbers.AddTail(2);
    numbers.AddHead(1);
    // Head 1 and tail 2 combine to 12; the reverse order would give 21.
    EXPECT_EQ(numbers.GetHead() * 10 + numbers.GetTail(), 12);
}

} // namespace
