#include "controls/ChoiceControls.h"

#include "controls/ComboControls.h"
#include "pages/ui/CreateObject.h"

void RegisterChoiceControls() {
    RegisterControlType(wxT("COMBOBOX"), CComboBoxControl::CreateInstance, DestroyControlObject);
    RegisterControlType(wxT("COMBOBOXEX"), CComboBoxExControl::CreateInstance, DestroyControlObject);
    RegisterControlType(wxT("EDITCOMBOBOX"), CEditComboBoxControl::CreateInstance, DestroyControlObject);
    RegisterControlType(wxT("COMBOBOXCUSTOM"), CComboBoxCustomControl::CreateInstance, DestroyControlObject);
}
