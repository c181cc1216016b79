// Answers the modal dialogs a test opens, as a user would: each step runs once, in order, when the innermost
// modal loop of this thread goes idle, with that loop's dialog (a box a step opens gets the next step). A
// dialog still up when the steps have run out fails the test and is ended as Cancel, so a test never hangs;
// steps left when the script ends fail it too (the dialog they were for never came).
//
//     testsupport::ModalScript script{
//         testsupport::ModalScript::Type(IDC_NAME, u"COM3"),
//         testsupport::ModalScript::Click(IDOK),
//     };
//     EXPECT_EQ(dialog.DoModal(), IDOK);
//     EXPECT_TRUE(script.Done());
#pragma once

#include "platform/dialog/Dialog.h"
#include "platform/dialog/ModalLoops.h"
#include "platform/display/DisplayBackend.h"
#include "platform/display/MessageApi.h"
#include "platform/display/WindowApi.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

class ModalScript {
public:
    using Step = std::function<void(HWND dialog)>;

    ModalScript(std::initializer_list<Step> steps = {}) : m_steps(steps) {
        m_previous = SetModalIdleHook([this](HWND dialog) { OnIdle(dialog); });
    }
    ~ModalScript() {
        SetModalIdleHook(std::move(m_previous));
        EXPECT_TRUE(m_steps.empty()) << m_steps.size() << " steps of the script never ran: no dialog was up for them";
    }
    ModalScript(const ModalScript&) = delete;
    ModalScript& operator=(const ModalScript&) = delete;

    ModalScript& Then(Step step) {
        m_steps.push_back(std::move(step));
        return *this;
    }
    bool Done() const { return m_steps.empty(); }
    // The caption of the dialog each step ran in, in order.
    const std::vector<std::u16string>& Captions() const { return m_captions; }

    // Steps a user takes.
    static Step Click(int id) {
        return [id](HWND dialog) {
            HWND control = ::GetDlgItem(dialog, id);
            ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(control));
        };
    }
    // Focuses the field, selects what it holds and types over it, as keys.
    static Step Type(int id, std::u16string text) {
        return [id, text = std::move(text)](HWND dialog) {
            ::SetFocus(::GetDlgItem(dialog, id));
            ::SendMessageW(::GetFocus(), EM_SETSEL, 0, -1);
            if (text.empty()) {
                Key(VK_DELETE);
            } else {
                DisplayInjectText(text);
            }
        };
    }
    static Step Press(UINT virtualKey) {
        return [virtualKey](HWND) { Key(virtualKey); };
    }
    // Looks at the dialog without acting.
    static Step Look(std::function<void(HWND dialog)> look) { return look; }

    static void Key(UINT virtualKey) {
        DisplayInjectKey(virtualKey, 0, TRUE, FALSE);
        DisplayInjectKey(virtualKey, 0, FALSE, FALSE);
    }

private:
    void OnIdle(HWND dialog) {
        if (m_steps.empty()) {
            ADD_FAILURE() << "a dialog is still up after the script's last step: ended as Cancel";
            EndInnermostModalLoop();
            return;
        }
        Step step = std::move(m_steps.front());
        m_steps.pop_front();
        char16_t caption[256] = {};
        ::GetWindowTextW(dialog, caption, 256);
        m_captions.emplace_back(caption);
        step(dialog);
        // Another idle for the next step, once what this one caused has run.
        ::PostMessageW(dialog, WM_NULL, 0, 0);
    }

    std::deque<Step> m_steps;
    std::vector<std::u16string> m_captions;
    ModalIdleHook m_previous;
};

} // namespace testsupport
