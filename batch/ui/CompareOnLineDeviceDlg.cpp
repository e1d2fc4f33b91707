#include "batch/ui/CompareOnLineDeviceDlg.h"

#include "connection/DeviceInfo.h"
#include "connection/QXDataStreamMnt.h"
#include "shell/LanguageXmlInfo.h"
#include "shell/LayoutMetrics.h"
#include "shell/UiServices.h"
#include "shell/Utilities.h"
#include "shell/dialogs/WaitDlg.h"
#include "shell/widgets/SkinButtons.h"
#include "shell/widgets/SkinEnv.h"

#include <wx/checkbox.h>
#include <wx/grid.h>
#include <wx/treelist.h>

#include <algorithm>

namespace {

// Room beside a column caption: the grid draws it 2 pixels inside the column, centred.
constexpr int kCaptionMargin = 16;

wxString CompareText(const wchar_t* key, const wchar_t* defaultText) { return TranslateText(key, wxString(defaultText)); }

int32_t CompareTask(intptr_t argument, WaitCancelFlag*, WaitProgress*) {
    CCompareOnLineDeviceMnt::Instance().ReadAll(*reinterpret_cast<CBatchJobQueue*>(argument));
    return 1;
}

int32_t NothingTask(intptr_t, WaitCancelFlag*, WaitProgress*) { return 1; }

}  // namespace

CCompareOnLineDeviceDlg::CCompareOnLineDeviceDlg(wxWindow* parent, CBatchJobQueue* queue)
    : CBatBaseDlg(parent, nullptr), m_queue(queue) {
    m_matched = new wxCheckBox(this, kIdShowMatched, CompareText(L"ID_CMP_SHOWMATCHED", L"显示匹配设置"));
    m_unmatched = new wxCheckBox(this, kIdShowUnmatched, CompareText(L"ID_CMP_SHOWUNMATCHED", L"显示不匹配设置"));
    m_selectAll = new wxCheckBox(this, kIdSelectAll, CompareText(L"ID_CMP_ALLSELECT", L"全选"));
    m_matched->SetValue(true);
    m_unmatched->SetValue(true);
    m_selectAll->Hide();
    m_start = new COKButton(this, kIdCompareStart, CompareText(L"IDD_DLG_BAT_START", L"开始"));
    m_tree = new wxTreeListCtrl(this, kIdDeviceTree, wxDefaultPosition, wxDefaultSize,
                                wxTL_SINGLE | wxTL_CHECKBOX);
    m_tree->AppendColumn(wxString(), 400);
    m_grid = new wxGrid(this, kIdCompareList);
    m_grid->CreateGrid(0, 0);
    m_grid->EnableEditing(false);
    m_grid->EnableGridLines(true);
    m_grid->SetSelectionMode(wxGrid::wxGridSelectRows);
    m_grid->HideRowLabels();
    m_grid->DisableDragColSize();
    m_grid->DisableDragRowSize();

    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnStart(); }, kIdCompareStart);
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnFilterChanged(); }, kIdShowMatched);
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnFilterChanged(); }, kIdShowUnmatched);
    m_tree->Bind(wxEVT_TREELIST_ITEM_CHECKED, &CCompareOnLineDeviceDlg::OnTreeChecked, this);
    ApplyDefaultFont();
    RecalcLayout();
}

CCompareOnLineDeviceDlg::~CCompareOnLineDeviceDlg() { CCompareOnLineDeviceMnt::Instance().Clear(); }

bool CCompareOnLineDeviceDlg::OnPageEnter() {
    RefreshDeviceTree();
    return true;
}

void CCompareOnLineDeviceDlg::RefreshDeviceTree() {
    DeviceRecordList list;
    CQXDataStreamMnt::Instance()->WaitForLocalDevices();
    CQXDataStreamMnt::Instance()->AppendLocalDevices(list);
    m_tree->DeleteAllItems();
    m_treeRecords.clear();
    const wxTreeListItem root = m_tree->AppendItem(
        m_tree->GetRootItem(), wxString::Format(wxT("%s(%d)"), CompareText(L"ID_ALL_ONLINE_INFO", L"所有在线设备"),
                                                static_cast<int>(list.size())));
    for (const DeviceRecordPtr& record : list) {
        if (!record || !record->catalogueModel) continue;
        auto copy = std::make_unique<DeviceRecord>();
        copy->CopyFrom(*record);
        m_tree->AppendItem(root, wxString::Format(wxT("%s(%s:%s)"), record->catalogueModel->m_name,
                                                      CompareText(L"Serial Number", L"序列号"), record->serialNumber));
        m_treeRecords.push_back(std::move(copy));
    }
    m_tree->Expand(root);
}

void CCompareOnLineDeviceDlg::OnTreeChecked(wxTreeListEvent& e) {
    const wxTreeListItem root = m_tree->GetFirstChild(m_tree->GetRootItem());
    if (e.GetItem() == root) OnRootChecked();
}

void CCompareOnLineDeviceDlg::OnRootChecked() {
    const wxTreeListItem root = m_tree->GetFirstChild(m_tree->GetRootItem());
    if (!root.IsOk()) return;
    m_tree->Expand(root);
    const wxCheckBoxState state = m_tree->GetCheckedState(root);
    for (wxTreeListItem child = m_tree->GetFirstChild(root); child.IsOk(); child = m_tree->GetNextSibling(child))
        m_tree->CheckItem(child, state);
}

std::vector<const DeviceRecord*> CCompareOnLineDeviceDlg::CheckedDevices() const {
    std::vector<const DeviceRecord*> chosen;
    const wxTreeListItem root = m_tree->GetFirstChild(m_tree->GetRootItem());
    if (!root.IsOk()) return chosen;
    size_t index = 0;
    for (wxTreeListItem child = m_tree->GetFirstChild(root); child.IsOk();
         child = m_tree->GetNextSibling(child), ++index)
        if (m_tree->GetCheckedState(child) == wxCHK_CHECKED && index < m_treeRecords.size())
            chosen.push_back(m_treeRecords[index].get());
    return chosen;
}

void CCompareOnLineDeviceDlg::OnStart() {
    const std::vector<const DeviceRecord*> chosen = CheckedDevices();
    if (chosen.empty()) {
        ShowMessageBox(CompareText(L"ID_ERROR_SELECT_NONE", L"请至少选择一台设备!"), MB_OK);
        return;
    }
    CCompareOnLineDeviceMnt& mnt = CCompareOnLineDeviceMnt::Instance();
    mnt.Clear();
    mnt.SetDevices(chosen);
    SetResultColumns();
    // The jobs run on the pool while a wait dialog keeps the user waiting; the
    // list is filled here afterwards, on this thread.
    CWaitDlg wait(this);
    wait.SetTask(&CompareTask, reinterpret_cast<intptr_t>(m_queue));
    wait.ShowModal();
    FillResultList(m_unmatched->GetValue(), m_matched->GetValue());
}

void CCompareOnLineDeviceDlg::OnFilterChanged() {
    CWaitDlg wait(GetParent() ? GetParent() : this);
    wait.SetTask(&NothingTask, 0);
    wait.ShowModal();
    FillResultList(m_unmatched->GetValue(), m_matched->GetValue());
}

void CCompareOnLineDeviceDlg::SetResultColumns() {
    if (m_grid->GetNumberRows() > 0) m_grid->DeleteRows(0, m_grid->GetNumberRows());
    if (m_grid->GetNumberCols() > 0) m_grid->DeleteCols(0, m_grid->GetNumberCols());
    const std::vector<wxString> titles = CCompareOnLineDeviceMnt::Instance().ColumnTitles();
    m_grid->AppendCols(static_cast<int>(titles.size()));
    // A device's caption ends in its serial number, which alone tells devices of
    // one model apart: a column is widened beyond its 300 pixels to show it whole.
    wxWindow* labels = m_grid->GetGridColLabelWindow();
    const wxFont font = m_grid->GetLabelFont();
    for (size_t i = 0; i < titles.size(); ++i) {
        m_grid->SetColLabelValue(static_cast<int>(i), titles[i]);
        int width = 0, height = 0;
        labels->GetTextExtent(titles[i], &width, &height, nullptr, nullptr, &font);
        m_grid->SetColSize(static_cast<int>(i), std::max(300, width + kCaptionMargin));
    }
}

void CCompareOnLineDeviceDlg::FillResultList(bool showDiffering, bool showAgreeing) {
    const auto rows = CCompareOnLineDeviceMnt::Instance().BuildRows(showDiffering, showAgreeing);
    if (!rows) return;
    wxGridUpdateLocker noRedraw(m_grid);
    if (m_grid->GetNumberRows() > 0) m_grid->DeleteRows(0, m_grid->GetNumberRows());
    m_grid->AppendRows(static_cast<int>(rows->size()));
    const wxColour agree = skin::FromColorRef(CCompareOnLineDeviceMnt::kAgreeColor);
    const wxColour differ = skin::FromColorRef(CCompareOnLineDeviceMnt::kDifferColor);
    for (size_t r = 0; r < rows->size(); ++r) {
        const DeviceCompareRow& row = (*rows)[r];
        const int y = static_cast<int>(r);
        m_grid->SetCellValue(y, 0, row.caption);
        for (size_t i = 0; i < row.values.size() && static_cast<int>(i) + 1 < m_grid->GetNumberCols(); ++i) {
            const int x = static_cast<int>(i) + 1;
            m_grid->SetCellValue(y, x, row.values[i]);
            m_grid->SetCellBackgroundColour(y, x, row.differ ? differ : agree);
            m_grid->SetCellTextColour(y, x, *wxBLACK);
        }
    }
}

void CCompareOnLineDeviceDlg::RecalcLayout() {
    if (!m_grid) return;
    const wxRect client = GetClientRect();
    const int R = g_batchRowHeight, B = g_batchButtonWidth;
    const int left = client.GetLeft(), right = client.GetRight() + 1, top = client.GetTop(),
              bottom = client.GetBottom() + 1;
    const int t = (right - left - B - 16) / 3;
    Place(m_matched, left + 4, top + 4, t - 4, R);
    Place(m_unmatched, left + t + 4, top + 4, t, R);
    Place(m_selectAll, left + 2 * t + 4, top + 4, t, R);
    Place(m_start, right - B - 4, top + 4, B, R);
    const int y2 = top + 4 + R, v = (right - left) / 3, h = std::max(0, bottom - y2 - 8);
    Place(m_tree, left + 4, y2 + 4, v, h);
    Place(m_grid, left + v + 8, y2 + 4, std::max(0, right - left - v - 12), h);
}
