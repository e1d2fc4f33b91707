// The optics table's records into the tool's two lists.
#include "settingcodes/QuickSelectionXml.h"

#include <wx/ctrlsub.h>

namespace {

template <class Record>
void Fill(wxItemContainer& list, const std::vector<std::unique_ptr<Record>>& records) {
    for (const auto& record : records) list.Append(record->name, static_cast<void*>(record.get()));
    if (!list.IsEmpty()) list.SetSelection(0);
}

}  // namespace

void CQuickSelectionXml::FillDeviceList(wxItemContainer& list) const { Fill(list, m_devices); }

void CQuickSelectionXml::FillBarcodeTypeList(wxItemContainer& list) const { Fill(list, m_barcodeTypes); }
