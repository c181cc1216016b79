// Message boxes recorded instead of shown: their texts and types, each answered with the box's default
// button, or with the answer given. `whileShown` runs while each box is up, before it is answered (what the
// user sees then). The previous responder comes back at the end of the scope.
#pragma once

#include "platform/display/MessageBox.h"

#include <functional>
#include <string>
#include <vector>

namespace testsupport {

class RecordedBoxes {
public:
    explicit RecordedBoxes(int answer = 0) {
        m_previous = DisplaySetMessageBoxResponder([this, answer](HWND, const std::u16string&,
                                                                  const std::u16string& text, UINT type) {
            texts.push_back(text);
            types.push_back(type);
            if (whileShown) {
                whileShown();
            }
            return answer ? answer : DisplayDefaultMessageBoxAnswer(type);
        });
    }
    ~RecordedBoxes() { DisplaySetMessageBoxResponder(m_previous); }
    RecordedBoxes(const RecordedBoxes&) = delete;
    RecordedBoxes& operator=(const RecordedBoxes&) = delete;

    std::vector<std::u16string> texts;
    std::vector<UINT> types;
    std::function<void()> whileShown;

private:
    MessageBoxResponder m_previous;
};

} // namespace testsupport
