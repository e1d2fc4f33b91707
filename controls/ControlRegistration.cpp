/*
 * Ties the type names of setting rows to the functions that create and destroy their controls. One
 * function makes all the registrations, and it has to run before a row is looked up by one of
 * these names. Most names are registered directly; some calls instead hand over to functions of
 * other modules, which register further controls or install hooks.
 */
#include "controls/ControlRegistration.h"

#include "controls/AssemblyControl.h"
#include "controls/ButtonControls.h"
#include "controls/CompareXmlControl.h"
#include "controls/CoordControl.h"
#include "controls/ChoiceControls.h"
#include "controls/CodeTableControls.h"
#include "controls/DateTimeControl.h"
#include "controls/EditControls.h"
#include "controls/EXPEGPControl.h"
#include "controls/FocusControls.h"
#include "controls/Enable1D2DControl.h"
#include "controls/GridCtrlPopups.h"
#include "controls/GroupControls.h"
#include "controls/GroupNameControl.h"
#include "controls/HexControls.h"
#include "controls/IOCSETControl.h"
#include "controls/IPAddressCtrlV4.h"
#include "controls/ImageControl.h"
#include "controls/IVDCodeControl.h"
#include "controls/ImgroiControl.h"
#include "controls/LCAControl.h"
#include "controls/LedControl.h"
#include "controls/OcrControls.h"
#include "controls/OrderedListControls.h"
#include "controls/OutputSortControl.h"
#include "controls/BQControl.h"
#include "controls/PreproImageControl.h"
#include "controls/JsControl.h"
#include "controls/LCAControl.h"
#include "controls/LedControl.h"
#include "controls/LicenseCodeControl.h"
#include "controls/RangeControls.h"
#include "pages/ui/CreateObject.h"

// Each direct registration passes CreateInstance as a function pointer, so no control is built
// here. DestroyControlObject is the common counterpart for all of them. A new type needs its
// header included above and one more line with a name not yet taken.
void RegisterSettingControls() {
    RegisterControlType(wxT("ASSEMBLY"), CAssemblyControl::CreateInstance, DestroyControlObject);
    RegisterControlType(wxT("QxBQ"), CBQControl::CreateInstance, DestroyControlObject);
    // The string is a lookup key, so its spelling has to stay exactly as the descriptions that use
    // it have it; correcting it here alone would leave those rows without a control.
    RegisterControlType(wxT("DATATIME"), CDateTimeControl::CreateInstance, DestroyControlObject);
    RegisterControlType(wxT("EDIT"), CEditControl::CreateInstance, DestroyControlObject);
    RegisterControlType(wxT("RANGEEDIT"), CEditRangeControl::CreateInstance, DestroyControlObject);
    RegisterControlType(wxT("ENABLE1D2D"), C1D2DEnableControl::CreateInstance, DestroyControlObject);
    RegisterControlType(wxT("EDIT_READONLY"), CEditReadOnlyControl::CreateInstance, DestroyControlObject);
    RegisterControlType(wxT("SLIDEREDIT"), CEditSliderRangeControl::CreateInstance, DestroyControlObject);
    RegisterControlType(wxT("IPV4"), CIPAddressCtrlV4::CreateInstance, DestroyControlObject);
    RegisterControlType(wxT("SLIDER"), CSliderControl::CreateInstance, DestroyControlObject);
    RegisterControlType(wxT("CHECKGROUP"), CGroupCheckControl::CreateInstance, DestroyControlObject);
    RegisterControlType(wxT("RADIOGROUP"), CGroupRadioControl::CreateInstance, DestroyControlObject);
    RegisterControlType(wxT("IVDCODE"), CIVDCodeControl::CreateInstance, DestroyControlObject);
    RegisterControlType(wxT("COORD"), CCoordControl::CreateInstance, DestroyControlObject);
    RegisterControlType(wxT("LCA"), CLCAControl::CreateInstance, DestroyControlObject);
    RegisterControlType(wxT("LED"), CLedControl::CreateInstance, DestroyControlObject);
    RegisterControlType(wxT("GROUPNAME"), CGroupNameControl::CreateInstance, DestroyControlObject);
    RegisterControlType(wxT("IMAGE"), CImageControl::CreateInstance, DestroyControlObject);
    RegisterControlType(wxT("HEXEDIT"), CEdidHexControl::CreateInstance, DestroyControlObject);
    RegisterControlType(wxT("EDITTOHEX"), CEditToHexControl::CreateInstance, DestroyControlObject);
    RegisterControlType(wxT("IOCSETCONTROL"), CIOCSETControl::CreateInstance, DestroyControlObject);
    RegisterControlType(wxT("SDCATRCONTROL"), CSdcatrControl::CreateInstance, DestroyControlObject);
    // Name and class do not resemble each other here, and the same goes for "AREA" below. This
    // list is the place to find which class serves a type name.
    RegisterControlType(wxT("MDCFUNCONTROL"), CAllmspControl::CreateInstance, DestroyControlObject);
    RegisterControlType(wxT("MULTICODESET"), CMultiBarCodeSettingsControl::CreateInstance, DestroyControlObject);
    RegisterControlType(wxT("CODEMULTI"), CCodeMultiControl::CreateInstance, DestroyControlObject);
    RegisterControlType(wxT("AREA"), CImgroiControl::CreateInstance, DestroyControlObject);
    RegisterControlType(wxT("BARCODEOUTPUTSORT"), CBarcodeOutputSortControl::CreateInstance, DestroyControlObject);
    // CreateInstance only makes the row object and returns null when memory runs out. The dialog
    // with its list comes later, in Create, once the row has an item and a page.
    RegisterControlType(wxT("COMPAREXML"), CCompareXmlControl::CreateInstance, DestroyControlObject);
    RegisterControlType(wxT("JS"), CJsControl::CreateInstance, DestroyControlObject);
    RegisterControlType(wxT("LICENSECODE"), CLicenseCodeControl::CreateInstance, DestroyControlObject);
    RegisterControlType(wxT("EXPCONTROL"), CEXPEGPControl::CreateInstance, DestroyControlObject);
    RegisterControlType(wxT("PREIMAGE"), CPreproImageControl::CreateInstance, DestroyControlObject);
    // This call and the next pass no type name or factory; they are set-up steps placed among the
    // registrations.
    InstallPreprocessTextHooks();
    InstallGridCellPopups();
    RegisterControlType(wxT("FOCUSEDIT"), CEditFocusControl::CreateInstance, DestroyControlObject);
    RegisterControlType(wxT("SELFFOCUS"), CSelfFocusControl::CreateInstance, DestroyControlObject);
    // Types registered through a helper like this one do not show up by name in this function.
    // Check the helpers as well before taking a name as free or unknown.
    RegisterChoiceControls();
    InstallComboDeviceTasks();
    RegisterOcrControls();
}
