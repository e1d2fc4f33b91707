#include "devices/DeviceMonitoringSelectDlg.h"

#include "connection/DeviceInfo.h"
#include "connection/QXDataStreamMnt.h"
#include "devices/DrawSupport.h"
#include "shell/LanguageXmlInfo.h"
#include "shell/widgets/ImageStrip.h"
#include "shell/widgets/SkinButtons.h"
#include "shell/widgets/SkinEnv.h"
#include "shell/widgets/TreeListCheckClicks.h"

#include <wx/imaglist.h>

namespace {

DeviceRecordList AllDevices() {
    // A refresh of the home page's list may be under way: its end gives the lists whole.
    CQXDataStreamMnt::Instance()->WaitForLocalDevices();
    DeviceRecordList all;
    CQXDataStreamMnt::Instance()->GetAllDevices(all);
    return all;
}

}  // namespace

CDeviceMonitoringSelectDlg::CDeviceMonitoringSelectDlg(wxWindow* parent)
    : CDeviceMonitoringSelectDlg(parent, AllDevices()) {}

CDeviceMonitoringSelectDlg::CDeviceMonitoringSelectDlg(wxWindow* parent, const DeviceRecordList& all)
    : CHalvorBaseDlg(parent, kTemplate, TranslateText(wxT("ID_TEXT_DLG_DEVICE_ADD"), wxString(L"添加分组"))) {
    skin::SetProgramIcon(this);
    SetClientSize(ConvertDialogToPixels(wxSize(297, 231)));
    m_tree = new wxTreeListCtrl(this, ID_DEVICE_TREE, wxDefaultPosition, wxDefaultSize, wxTL_SINGLE | wxTL_CHECKBOX);
    m_tree->AppendColumn(wxString(), ConvertDialogToPixels(wxSize(270, 0)).x);
    m_tree->SetBackgroundColour(FromColorRef(0xF0F0F0));
    m_ok = new COKButton(this, wxID_OK, TranslateText(wxT("IDOK"), wxString(L"确定")));
    m_cancel = new CCancelButton(this, wxID_CANCEL, TranslateText(wxT("IDCANCEL"), wxString(L"取消")));
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOk(); }, wxID_OK);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(wxID_CANCEL); }, wxID_CANCEL);
    m_tree->Bind(wxEVT_TREELIST_ITEM_CHECKED, [this](wxTreeListEvent& e) { OnBoxClicked(e.GetItem()); });
    // Rows as tall as the device pictures: a click anywhere on a drawn box ticks it.
    TickTreeListBoxesWhereDrawn(m_tree, [this](const wxTreeListItem& item) { OnBoxClicked(item); });
    ApplyDefaultFont();
    Build(all);
    Place();
}

void CDeviceMonitoringSelectDlg::Place() {
    auto px = [this](int x, int y, int w, int h) {
        return wxRect(ConvertDialogToPixels(wxPoint(x, y)), ConvertDialogToPixels(wxSize(w, h)));
    };
    m_tree->SetSize(px(7, 7, 283, 196));
    m_ok->SetSize(px(175, 205, 50, 14));
    m_cancel->SetSize(px(240, 205, 50, 14));
}

void CDeviceMonitoringSelectDlg::Build(const DeviceRecordList& all) {
    const DeviceRecordList unique = MonitoringUniqueList(all);
    m_offered.clear();
    for (const DeviceRecordPtr& record : unique)
        if (MonitoringOffers(*record)) m_offered.push_back(record);

    const int size = 32;
    wxImage strip(int(unique.size() + 1) * size, size);
    strip.SetRGB(wxRect(0, 0, strip.GetWidth(), size), 0, 0, 0);
    if (const wxImage* unknown = ProgramPicture(wxT("unknowndevice.png"))) DrawImageIntoStrip(strip, *unknown, 0);
    int x = size;
    for (const DeviceRecordPtr& record : m_offered) {
        if (const wxImage* picture = ProgramPicture(record->catalogueModel->m_picturePath))
            DrawImageIntoStrip(strip, *picture, x);
        x += size;
    }
    auto* images = new wxImageList(size, size, true);
    images->Add(wxBitmap(strip), *wxBLACK);
    m_imageCount = size_t(images->GetImageCount());
    m_tree->AssignImageList(images);
    m_tree->DeleteAllItems();

    m_root = m_tree->AppendItem(m_tree->GetRootItem(),
                                TranslateText(wxT("ID_STRING_Ungrouped_device"), wxString(L"未分组设备")), 0, 0);
    m_items.clear();
    int image = 1;
    for (const DeviceRecordPtr& record : m_offered) {
        m_items.push_back(m_tree->AppendItem(m_root, MonitoringItemText(*record, TranslateText), image, image));
        ++image;
    }
    m_checks = MonitoringChecks(m_items.size());
    m_tree->Expand(m_root);
}

void CDeviceMonitoringSelectDlg::OnBoxClicked(const wxTreeListItem& item) {
    if (item == m_root) {
        m_tree->Expand(m_root);
        m_checks.ClickRoot();
    } else {
        for (size_t i = 0; i < m_items.size(); ++i)
            if (m_items[i] == item) m_checks.ClickDevice(i);
    }
    ApplyChecks();
}

void CDeviceMonitoringSelectDlg::ApplyChecks() {
    m_tree->CheckItem(m_root, m_checks.Root() ? wxCHK_CHECKED : wxCHK_UNCHECKED);
    for (size_t i = 0; i < m_items.size(); ++i)
        m_tree->CheckItem(m_items[i], m_checks.Device(i) ? wxCHK_CHECKED : wxCHK_UNCHECKED);
}

void CDeviceMonitoringSelectDlg::OnOk() {
    m_result.clear();
    m_tree->Expand(m_root);
    for (size_t index : m_checks.Checked()) m_result.push_back(m_offered[index]);
    if (m_result.empty()) {
        skin::ShowMessage(TranslateText(wxT("ID_FRDTEXT_SELECT_DEVICE"), wxString(L"请选择一台设备")), 0, this);
        return;
    }
    if (IsModal()) EndModal(wxID_OK);
    else SetReturnCode(wxID_OK);
}
