#include "controls/ChoiceControls.h"

#include "controls/ButtonControls.h"
#include "controls/ComboControls.h"
#include "controls/CompareDefaultControl.h"
#include "pages/ui/CreateObject.h"

void RegisterChoiceControls() {
    RegisterControlType(wxT("COMBOBOX"), CComboBoxControl::CreateInstance, DestroyControlObject);
    RegisterControlType(wxT("COMBOBOXEX"), CComboBoxExControl::CreateInstance, DestroyControlObject);
    RegisterControlType(wxT("EDITCOMBOBOX"), CEditComboBoxControl::CreateInstance, DestroyControlObject);
    RegisterControlType(wxT("COMBOBOXCUSTOM"), CComboBoxCustomControl::CreateInstance, DestroyControlObject);
    RegisterControlType(wxT("BUTTON"), CButtonControl::CreateInstance, DestroyControlObject);
    RegisterControlType(wxT("BUTTONGETTEXT"), CButtonGetTextControl::CreateInstance, DestroyControlObject);
    RegisterControlType(wxT("BUTTONUPDATE"), CButtonUpdateControl::CreateInstance, DestroyControlObject);
    RegisterControlType(wxT("DEFCMD"), CDefaultButtonControl::CreateInstance, DestroyControlObject);
    RegisterControlType(wxT("BUTTONGROUP"), CGroupButtonControl::CreateInstance, DestroyControlObject);
    RegisterControlType(wxT("RADIO"), CToggleButtonControl::CreateInstance, DestroyControlObject);
    RegisterControlType(wxT("COMPAREDEFAULT"), CCompareDefaultControl::CreateInstance, DestroyControlObject);
    RegisterControlType(wxT("RADIO#"), CToggleButtonControl::CreateInstance, DestroyControlObject);
}
