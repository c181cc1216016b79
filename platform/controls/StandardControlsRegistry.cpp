// Registers every control class of the layer.
#include "platform/controls/CommonControls.h"
#include "platform/controls/RichEdit.h"
#include "platform/controls/StandardControls.h"
#include "platform/controls/Toolbar.h"

// Calls one registration function per control family and neither checks nor returns a result; a
// new control class becomes part of this set only when its own call is added here.
void RegisterStandardControls() {
    RegisterButtonClass();
    RegisterStaticClass();
    RegisterEditClass();
    RegisterListBoxClass();
    RegisterComboBoxClass();
    RegisterScrollBarClass();
    RegisterUpDownClass();
    RegisterProgressClass();
    RegisterTooltipClass();
    RegisterStatusBarClass();
    RegisterToolbarClass();
    RegisterTabControlClass();
    RegisterRichEditClass();
}
