/*
 * Offers device records as rows with check boxes and hands back a checked choice, or a cleaned
 * group name, once OK is accepted. OnOK in each dialog returns early on bad input, so result
 * fields are filled only just before Finish(wxID_OK) and a refused OK leaves them untouched. In
 * the new group dialog a box click runs through OnBoxClicked and OnBoxesChanged to
 * RefreshMasterList, which rebuilds m_shown and the master choice together. m_items and m_shown
 * lead from rows back to records, so they have to change in step with their controls.
 */
#include "devices/GroupDialogs.h"

#include "connection/DeviceInfo.h"
#include "devices/DrawSupport.h"
#include "devices/GroupAttributeDlg.h"
#include "devices/GroupDialogRules.h"
#include "devices/MonitoringRules.h"
#include "shell/LanguageXmlInfo.h"
#include "shell/Utilities.h"
#include "shell/widgets/CnLimitEditName.h"
#include "shell/widgets/ImageStrip.h"
#include "shell/widgets/SkinButtons.h"
#include "shell/widgets/SkinEnv.h"
#include "shell/widgets/TreeListCheckClicks.h"

#include <wx/choice.h>
#include <wx/imaglist.h>
#include <wx/stattext.h>

namespace {

// Takes dialog units, which follow the dialog's font, and returns pixels; position and size are
// converted separately.
wxRect DialogRect(wxWindow* w, int x, int y, int width, int height) {
    return wxRect(w->ConvertDialogToPixels(wxPoint(x, y)), w->ConvertDialogToPixels(wxSize(width, height)));
}

void RunLockedOn(CQXDataStreamMnt* manager, const std::function<void()>& work) {
    // Without a manager there is no lock to take, so the work runs directly on the caller's own
    // records.
    if (manager)
        manager->RunLocked(work);
    else
        work();
}

}  // namespace

CCnLimitEditName* MakeGroupNameEdit(wxWindow* parent, int id, const wxString& text) {
    auto* edit = new CCnLimitEditName(parent, id, text);
    // Both limits are needed because one character can take more than one byte: 100 characters of
    // two bytes each pass the count of 128 but come to 200 bytes.
    edit->SetByteLimit(kGroupNameMaxLength);
    edit->SetMaxLength(kGroupNameMaxLength);
    return edit;
}

bool TakeGroupName(CCnLimitEditName* edit, wxString& name) {
    wxString text = edit->GetValue();
    // A text set from outside the keyboard (the caller's start name) may pass
    // the limit: keep its longest beginning that fits.
    while (!GroupNameFits(text)) text.RemoveLast();
    // The name is overwritten even when the result is false, and is then empty. That is why both
    // OnOK methods pass a local and copy it to m_name only after success.
    name = CleanGroupName(text);
    if (!name.empty()) return true;
    ShowMessageBox(TranslateText(wxT("ID_TEXT_GROUP_DEVICE_GROUP_ERROR1"), wxString(L"分组名称不能为空!")));
    // The focus is set after the message box, so the user can type a name at once.
    edit->SetFocus();
    return false;
}

// ---- the candidates' tree

CGroupDeviceTreeDlg::CGroupDeviceTreeDlg(wxWindow* parent, int templateId, const wxString& title,
                                         const DeviceRecordList& candidates)
    : CHalvorBaseDlg(parent, templateId, title) {
    skin::SetProgramIcon(this);
    m_tree = new wxTreeListCtrl(this, IDC_DEVICE_TREE, wxDefaultPosition, wxDefaultSize, wxTL_SINGLE | wxTL_CHECKBOX | wxTL_NO_HEADER);
    m_tree->AppendColumn(wxString(), ConvertDialogToPixels(wxSize(270, 0)).x);
    m_tree->SetBackgroundColour(FromColorRef(0xF0F0F0));
    m_ok = new COKButton(this, wxID_OK, TranslateText(wxT("IDOK"), wxString(L"确定")));
    m_cancel = new CCancelButton(this, wxID_CANCEL, TranslateText(wxT("IDCANCEL"), wxString(L"取消")));
    // The lambda calls the virtual OnOK, so the one binding made here serves each derived dialog's
    // own checks. It runs only on a later click, when the derived object is complete.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Finish(wxID_CANCEL); }, wxID_CANCEL);
    // Closing the window takes the same way out as the cancel button, so callers see one result
    // for both.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { Finish(wxID_CANCEL); });
    m_tree->Bind(wxEVT_TREELIST_ITEM_CHECKED, [this](wxTreeListEvent& e) { OnBoxClicked(e.GetItem()); });
    // Rows as tall as the device pictures: a click anywhere on a drawn box ticks it.
    TickTreeListBoxesWhereDrawn(m_tree, [this](const wxTreeListItem& item) { OnBoxClicked(item); });

    // This filtered list fixes the order for both the picture strip and the rows below. Null
    // records and records without a catalogue model are dropped first, so neither loop has to test
    // for them again.
    DeviceRecordList listed;
    for (const DeviceRecordPtr& r : candidates)
        if (r && r->catalogueModel) listed.push_back(r);
    const int size = 32;
    // One square cell per listed device plus cell 0 for the unknown device picture. Two devices
    // give a strip 96 pixels wide, with the cells starting at 0, 32 and 64.
    wxImage strip(int(listed.size() + 1) * size, size);
    strip.SetRGB(wxRect(0, 0, strip.GetWidth(), size), 0, 0, 0);
    if (const wxImage* unknown = ProgramPicture(wxT("unknowndevice.png"))) DrawImageIntoStrip(strip, *unknown, 0);
    int x = size;
    for (const DeviceRecordPtr& r : listed) {
        if (const wxImage* picture = ProgramPicture(r->catalogueModel->m_picturePath))
            DrawImageIntoStrip(strip, *picture, x);
        // The step is taken even when no picture was found. The cell then stays black, and the
        // later pictures keep the index that their rows use.
        x += size;
    }
    auto* images = new wxImageList(size, size, true);
    // The wide bitmap is cut into cells of 32 pixels, and black is the mask colour, so the
    // background painted above becomes transparent.
    images->Add(wxBitmap(strip), *wxBLACK);
    // Assigning, unlike setting, hands the list to the tree, which deletes it; it must not be
    // deleted here.
    m_tree->AssignImageList(images);

    // The top item uses image 0, the unknown device cell, both closed and open.
    m_top = m_tree->AppendItem(m_tree->GetRootItem(),
                               TranslateText(wxT("ID_STRING_Ungrouped_device"), wxString(L"未分组设备")), 0, 0);
    // Starts at 1 because cell 0 belongs to the top item; the first listed device has its picture
    // at x = 32, which is index 1.
    int image = 1;
    for (const DeviceRecordPtr& r : listed) {
        // Keeping row and record as a pair lets TickedDevices and ItemOf work without reading the
        // row's text.
        m_items.emplace_back(m_tree->AppendItem(m_top, MonitoringItemText(*r, TranslateText), image, image), r);
        ++image;
    }
    m_tree->Expand(m_top);
    ApplyDefaultFont();
}

// The top item works downwards only: with three devices, ticking each by hand leaves it unticked,
// while unticking one after a click on the top item clears it and leaves the other two ticked.
void CGroupDeviceTreeDlg::OnBoxClicked(const wxTreeListItem& item) {
    if (item == m_top) {
        m_tree->Expand(m_top);
        const wxCheckBoxState state = m_tree->GetCheckedState(m_top);
        for (const auto& entry : m_items) m_tree->CheckItem(entry.first, state);
    } else if (m_tree->GetCheckedState(item) == wxCHK_UNCHECKED &&
               m_tree->GetCheckedState(m_top) == wxCHK_CHECKED) {
        m_tree->CheckItem(m_top, wxCHK_UNCHECKED);
    }
    // Comes last, when all boxes have their final state, because the new group dialog reads the
    // ticked devices from here.
    OnBoxesChanged();
}

DeviceRecordList CGroupDeviceTreeDlg::TickedDevices() const {
    DeviceRecordList out;
    for (const auto& [item, record] : m_items)
        if (m_tree->GetCheckedState(item) == wxCHK_CHECKED) out.push_back(record);
    return out;
}

// Compares addresses, so a different record object with the same contents is not found.
wxTreeListItem CGroupDeviceTreeDlg::ItemOf(const DeviceRecord* record) const {
    for (const auto& [item, r] : m_items)
        if (r.get() == record) return item;
    return wxTreeListItem();
}

void CGroupDeviceTreeDlg::ClickOK() { OnOK(); }

// EndModal may be called only while the dialog runs modally. Otherwise just the return code is
// stored, and the window is neither hidden nor destroyed here.
void CGroupDeviceTreeDlg::Finish(int result) {
    if (IsModal())
        EndModal(result);
    else
        SetReturnCode(result);
}

// ---- new group

CGroupNewDlg::CGroupNewDlg(wxWindow* parent, const DeviceRecordList& candidates, CQXDataStreamMnt* records)
    : CGroupDeviceTreeDlg(parent, kTemplate,
                          TranslateText(wxT("ID_TEXT_GROUP_DEVICE_GROUP_ADD"), wxString(L"添加分组")), candidates),
      m_records(records) {
    SetClientSize(ConvertDialogToPixels(wxSize(297, 262)));
    m_nameLabel = new wxStaticText(
        this, IDC_NAME_LABEL, TranslateLabel(wxT("ID_TEXT_GROUP_DEVICE_GROUP_NAME"), wxString(L"分组名称")),
        wxDefaultPosition, wxDefaultSize, wxALIGN_RIGHT | wxST_NO_AUTORESIZE);
    m_name_edit = MakeGroupNameEdit(this, IDC_NAME, wxString());
    m_masterLabel = new wxStaticText(
        this, IDC_MASTER_LABEL, TranslateLabel(wxT("ID_TEXT_GROUP_DEVICE_MASTER"), wxString(L"设置主设备")),
        wxDefaultPosition, wxDefaultSize, wxALIGN_RIGHT | wxST_NO_AUTORESIZE);
    m_masterList = new wxChoice(this, IDC_MASTER);
    m_attributes =
        new CPngMenuButton(this, IDC_ATTRIBUTES, TranslateText(wxT("ID_STRING_DeviceAttribute"), wxString(L"编辑属性")));
    // Nothing is selected in the master list yet; OnMasterSelected shows the button when a fitting
    // record is chosen.
    m_attributes->Hide();
    m_masterList->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnMasterSelected(); });
    // The list is made anew whenever it drops down.
    m_masterList->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) {
        RefreshMasterList();
        e.Skip();
    });
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnAttributes(); }, IDC_ATTRIBUTES);
    // The base constructor applied the font before these controls existed, so it is applied once
    // more.
    ApplyDefaultFont();
    Place();
}

void CGroupNewDlg::Place() {
    // The coordinates are dialog units in a client area 297 wide. The right edges meet at 290, for
    // example 70 + 220 for the name edit and 235 + 55 for the attributes button, which leaves a
    // margin of 7.
    m_nameLabel->SetSize(DialogRect(this, 7, 9, 60, 12));
    m_name_edit->SetSize(DialogRect(this, 70, 7, 220, 14));
    m_tree->SetSize(DialogRect(this, 7, 27, 283, 180));
    m_masterLabel->SetSize(DialogRect(this, 7, 215, 60, 12));
    m_masterList->SetSize(DialogRect(this, 70, 213, 160, 14));
    m_attributes->SetSize(DialogRect(this, 235, 212, 55, 16));
    m_ok->SetSize(DialogRect(this, 175, 238, 50, 14));
    m_cancel->SetSize(DialogRect(this, 240, 238, 50, 14));
}

// The selection is an index into m_shown. With no selection the index is negative, and the range
// test turns that into a null record.
DeviceRecordPtr CGroupNewDlg::SelectedMaster() const {
    const int at = m_masterList->GetSelection();
    return at >= 0 && size_t(at) < m_shown.size() ? m_shown[size_t(at)] : nullptr;
}

void CGroupNewDlg::RefreshMasterList() {
    // Must be read before m_shown is replaced and the choice is cleared, since the old index means
    // nothing in the new list. It is passed on so that the earlier choice can be taken into
    // account.
    const DeviceRecordPtr remembered = SelectedMaster();
    const MasterListState state = ::RefreshMasterList(TickedDevices(), remembered.get());
    m_shown = state.entries;
    m_masterList->Clear();
    // Appended in the order of m_shown, so that row n of the choice is m_shown[n].
    for (const DeviceRecordPtr& r : m_shown) m_masterList->Append(MonitoringItemText(*r, TranslateText));
    m_masterList->SetSelection(state.selected);
    // Setting the selection in code sends no wxEVT_CHOICE, so the attributes button is updated by
    // hand.
    OnMasterSelected();
}

void CGroupNewDlg::OnMasterSelected() {
    const DeviceRecordPtr master = SelectedMaster();
    m_attributes->Show(master && master->netInfo.HasGroupSettings());
}

void CGroupNewDlg::OnAttributes() {
    const DeviceRecordPtr master = SelectedMaster();
    // Repeats the condition that shows the button, because this public method can also be called
    // without a click on it.
    if (!master || !master->netInfo.HasGroupSettings()) return;
    CGroupDeviceAttributeDlg dlg(this, master, m_records);
    dlg.ShowModal();
}

// Checks the name, then the devices, then the master, and stops at the first that fails, so the
// user gets one message at a time.
void CGroupNewDlg::OnOK() {
    wxString name;
    if (!TakeGroupName(m_name_edit, name)) return;
    DeviceRecordList devices = TickedDevices();
    if (devices.empty()) {
        ShowMessageBox(TranslateText(wxT("ID_FRDTEXT_SELECT_DEVICE"), wxString(L"请选择一台设备")));
        return;
    }
    const DeviceRecordPtr master = SelectedMaster();
    if (!master) {
        ShowMessageBox(TranslateText(wxT("ID_FRDTEXT_MASTER_ERROR1"), wxString(L"请选择一台主设备!")));
        m_masterList->SetFocus();
        return;
    }
    // The lambda refers to locals, so it has to finish before RunLockedOn returns. The copy into
    // m_devices comes after it because it is to hold the arranged list, not the tree order.
    RunLockedOn(m_records, [&] { ArrangeNewGroup(devices, master); });
    m_name = name;
    m_devices = devices;
    m_master = master;
    Finish(wxID_OK);
}

// ---- devices to add

CGroupDeviceAddDlg::CGroupDeviceAddDlg(wxWindow* parent, const DeviceRecordList& candidates)
    : CGroupDeviceTreeDlg(parent, kTemplate, TranslateText(wxT("ID_TEXT_DLG_DEVICE_ADD"), wxString(L"添加设备")),
                          candidates) {
    SetClientSize(ConvertDialogToPixels(wxSize(297, 231)));
    m_tree->SetSize(DialogRect(this, 7, 7, 283, 196));
    m_ok->SetSize(DialogRect(this, 175, 207, 50, 14));
    m_cancel->SetSize(DialogRect(this, 240, 207, 50, 14));
}

// No record is changed here; the ticked devices are only kept for the caller to read.
void CGroupDeviceAddDlg::OnOK() {
    DeviceRecordList devices = TickedDevices();
    if (devices.empty()) {
        ShowMessageBox(TranslateText(wxT("ID_FRDTEXT_SELECT_DEVICE"), wxString(L"请选择一台设备")));
        return;
    }
    m_devices = std::move(devices);
    Finish(wxID_OK);
}

// ---- group name

CGroupEditDlg::CGroupEditDlg(wxWindow* parent, const wxString& name)
    : CHalvorBaseDlg(parent, kTemplate, TranslateText(wxT("ID_TEXT_GROUP_DEVICE_GROUP_EDIT"), wxString(L"修改分组")),
                     wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE) {
    skin::SetProgramIcon(this);
    SetClientSize(ConvertDialogToPixels(wxSize(220, 62)));
    auto* label = new wxStaticText(this, IDC_NAME_LABEL,
                                   TranslateLabel(wxT("ID_TEXT_GROUP_DEVICE_GROUP_NAME"), wxString(L"分组名称")),
                                   wxDefaultPosition, wxDefaultSize, wxALIGN_RIGHT | wxST_NO_AUTORESIZE);
    m_edit = MakeGroupNameEdit(this, IDC_NAME, name);
    auto* ok = new COKButton(this, wxID_OK, TranslateText(wxT("IDOK"), wxString(L"确定")));
    auto* cancel = new CCancelButton(this, wxID_CANCEL, TranslateText(wxT("IDCANCEL"), wxString(L"取消")));
    label->SetSize(DialogRect(this, 4, 14, 56, 12));
    // Edges are in dialog units again: 64 + 148 and 162 + 50 both end at 212, which leaves 8 of
    // the width of 220.
    m_edit->SetSize(DialogRect(this, 64, 12, 148, 14));
    ok->SetSize(DialogRect(this, 98, 40, 50, 14));
    cancel->SetSize(DialogRect(this, 162, 40, 50, 14));
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Finish(wxID_CANCEL); }, wxID_CANCEL);
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { Finish(wxID_CANCEL); });
    ApplyDefaultFont();
}

void CGroupEditDlg::OnOK() {
    wxString name;
    if (!TakeGroupName(m_edit, name)) return;
    m_name = name;
    Finish(wxID_OK);
}

// The same modal test as in the tree dialogs, repeated because this class does not derive from
// CGroupDeviceTreeDlg.
void CGroupEditDlg::Finish(int result) {
    if (IsModal())
        EndModal(result);
    else
        SetReturnCode(result);
}
