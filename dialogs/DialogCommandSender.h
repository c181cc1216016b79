// How a dialog hands a receiver command to the view: the view's send routine (which frames, queues and
// echoes it) or its send-and-wait routine. The view implements it (ViewCommandSender); tests record.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/Win32Types.h"

class DialogCommandSender {
public:
    virtual ~DialogCommandSender() = default;
    // A port is there to send on; when not, the refusal is said (the view: a box, the raw data, standard
    // error; `refusal` names what is not done) and nothing should be sent or stored as sent.
    virtual BOOL ReadyToSend(const CString& refusal) = 0;
    virtual void Send(const CString& command) = 0;
    virtual BOOL SendAndWait(const CString& command) = 0;
};
