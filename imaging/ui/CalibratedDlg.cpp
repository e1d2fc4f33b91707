/*
 * Browses a folder tree of 8-bit BMP images, shows a chosen one with its calibration marks and
 * writes the marks back into the image file. OpenFolder scans the folder and opens file 1; the
 * buttons and the tree set m_current and go through ShowFile, which offers to save pending edits
 * before LoadFile replaces the picture. m_bytes, m_path and the marks in m_view belong to one file
 * and change together, only after a load has passed its checks. SaveFile therefore writes to the
 * file last loaded, whichever number is chosen next.
 */
#include "imaging/ui/CalibratedDlg.h"

#include <algorithm>

#include <wx/dcmemory.h>
#include <wx/dirdlg.h>
#include <wx/imaglist.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/stattext.h>

#include "imaging/CalibratedImage.h"
#include "imaging/ui/ImageCalibratedStatic.h"
#include "platform/CodePage.h"
#include "platform/FileUtil.h"
#include "shell/UiServices.h"
#include "shell/widgets/PrivateMessages.h"
#include "shell/widgets/SkinButtons.h"
#include "shell/widgets/TreeItemUnderCursor.h"
#include "shell/widgets/SkinEnv.h"

namespace {

// 18 x 18 pictures of the tree: a folder and a file.
wxBitmap TreePicture(bool folder) {
    wxBitmap bitmap(18, 18, 24);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    dc.SetPen(wxPen(wxColour(90, 90, 90)));
    dc.SetBrush(wxBrush(folder ? wxColour(240, 200, 80) : wxColour(200, 220, 255)));
    if (folder)
        dc.DrawRectangle(1, 4, 16, 12);
    else
        dc.DrawRectangle(4, 1, 11, 16);
    // The bitmap must be released from the memory DC before it is returned and used elsewhere.
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

// Ties a tree item to its file number, counted from 1; the root and the folders carry -1. The tree
// control owns and deletes these objects.
class CNumberData : public wxTreeItemData {
public:
    explicit CNumberData(int number) : number(number) {}
    int number;
};

}  // namespace

CCalibratedDlg::CCalibratedDlg(wxWindow* parent)
    : CHalvorBaseDlg(parent, IDD, wxString::FromUTF8("图像标定"), wxDefaultPosition, wxSize(1200, 800),
                     wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER | wxMAXIMIZE_BOX) {
    skin::SetProgramIcon(this);
    m_tree = new wxTreeCtrl(this, IDC_TREE, wxDefaultPosition, wxDefaultSize,
                            wxTR_DEFAULT_STYLE | wxTR_SINGLE | wxTR_HAS_BUTTONS);
    m_view = new CImageCalibratedStatic(this, IDC_VIEW);
    m_statusLabel = new wxStaticText(this, IDC_STATUS, wxString(), wxDefaultPosition, wxDefaultSize, wxST_NO_AUTORESIZE);
    m_counterLabel = new wxStaticText(this, IDC_COUNTER, wxString(), wxDefaultPosition, wxDefaultSize, wxST_NO_AUTORESIZE);
    m_choose = new CCancelButton(this, IDC_CHOOSE, wxString::FromUTF8("选择目录"), wxDefaultPosition, wxSize(60, 26));
    m_previous = new CCancelButton(this, IDC_PREVIOUS, wxString::FromUTF8("上一张"), wxDefaultPosition, wxSize(60, 26));
    m_next = new CCancelButton(this, IDC_NEXT, wxString::FromUTF8("下一张"), wxDefaultPosition, wxSize(60, 26));
    m_save = new CCancelButton(this, IDC_SAVE, wxString::FromUTF8("保存"), wxDefaultPosition, wxSize(60, 26));
    m_images = new wxImageList(18, 18, true, 2);
    // The order sets the image indexes: 0 is the folder and 1 the file, as OpenFolder and AddNode
    // use them.
    m_images->Add(TreePicture(true));
    m_images->Add(TreePicture(false));
    // SetImageList leaves ownership with the dialog, unlike AssignImageList, so the destructor
    // deletes the list.
    m_tree->SetImageList(m_images);
    ShowCounter();
    m_statusLabel->SetLabel(m_status);

    m_choose->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        wxDirDialog browse(this, wxString(), wxGetHomeDir() + "/Desktop", wxDD_DIR_MUST_EXIST);
        if (browse.ShowModal() == wxID_OK) OpenFolder(browse.GetPath());
    });
    m_previous->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Previous(); });
    m_next->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Next(); });
    m_save->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { SaveFile(); });
    // Bound to activation and not to selection, so the SelectItem call in ShowFile does not come
    // back here.
    m_tree->Bind(wxEVT_TREE_ITEM_ACTIVATED, [this](wxTreeEvent&) { OpenItemUnderCursor(); });
    // Bound after all controls exist, because ArrangeControls uses every one of them.
    Bind(wxEVT_SIZE, &CCalibratedDlg::OnSize, this);
    Bind(wxEVT_PRIVATE_MESSAGE, &CCalibratedDlg::OnPrivateMessage, this);
    ArrangeControls();
    Maximize(true);
}

CCalibratedDlg::~CCalibratedDlg() {
    // The tree outlives this destructor body as a child window, so it must let go of the list
    // before that is deleted.
    m_tree->SetImageList(nullptr);
    delete m_images;
}

void CCalibratedDlg::OnSize(wxSizeEvent& e) {
    ArrangeControls();
    e.Skip();
}

// Fixed offsets with a 20 pixel status strip at the bottom. For a 1200 x 800 client area the tree
// is 776 high (800 - 20 - 4) and the view 760 x 744. The std::max calls keep a small window from
// giving negative sizes, where wxWidgets reads -1 as a default.
void CCalibratedDlg::ArrangeControls() {
    const wxSize c = GetClientSize();
    const int left = 0, top = 0, right = c.x, bottom = c.y;
    m_tree->SetSize(left, top + 4, 400, std::max(0, bottom - 20 - (top + 4)));
    m_choose->SetSize(left + 420, top + 4, 60, 26);
    m_previous->SetSize(left + 500, top + 4, 60, 26);
    m_next->SetSize(left + 580, top + 4, 60, 26);
    m_save->SetSize(right - 80, top + 4, 60, 26);
    m_view->SetSize(left + 420, top + 36, std::max(0, right - 20 - (left + 420)), std::max(0, bottom - 20 - (top + 36)));
    m_statusLabel->SetSize(left, bottom - 20, std::max(0, right - 200 - left), 20);
    m_counterLabel->SetSize(right - 200, bottom - 20, 200, 20);
}

// Receives the position text for the status line. The message carries a pointer to a wxString,
// whose text is copied into m_status here, so the pointer is not kept after the handler returns.
void CCalibratedDlg::OnPrivateMessage(CPrivateMessageEvent& e) {
    if (e.GetMessage() != WM_IMAGE_POSITION_TEXT) {
        e.Skip();
        return;
    }
    if (const auto* text = reinterpret_cast<const wxString*>(e.GetLParam())) {
        m_status = *text;
        m_statusLabel->SetLabel(m_status);
    }
}

wxString CCalibratedDlg::CounterText() const { return m_counterLabel->GetLabel(); }
wxString CCalibratedDlg::StatusText() const { return m_statusLabel->GetLabel(); }

void CCalibratedDlg::ShowCounter() {
    m_counterLabel->SetLabel(wxString::Format("%d/%d", m_current, m_total));
    m_statusLabel->SetLabel(m_status);
}

// An unknown number gives an invalid item, which ShowFile tests before selecting.
wxTreeItemId CCalibratedDlg::ItemOf(int number) const {
    auto it = m_items.find(number);
    return it == m_items.end() ? wxTreeItemId() : it->second;
}

// Walks the scanned nodes depth first and records each file's item in m_items, so ShowFile can
// select it by number. A folder is expanded after its children are added, when there is something
// to open.
void CCalibratedDlg::AddNode(const CalibrationTreeNode& node, const wxTreeItemId& parent) {
    for (const CalibrationTreeNode& child : node.children) {
        const wxTreeItemId item = m_tree->AppendItem(parent, child.name, child.folder ? 0 : 1, -1,
                                                     new CNumberData(child.folder ? -1 : child.fileNumber));
        if (child.folder) {
            AddNode(child, item);
            m_tree->Expand(item);
        } else {
            m_items[child.fileNumber] = item;
        }
    }
}

// The item map is emptied with the tree, as its ids die with the items. The picture shown before
// stays loaded until ShowFile replaces it, so edits to it can still be saved to their own path.
void CCalibratedDlg::OpenFolder(const wxString& folder) {
    m_tree->DeleteAllItems();
    m_files.clear();
    m_items.clear();
    const CalibrationTreeNode root = ScanCalibrationFolder(folder, m_files);
    const wxTreeItemId rootItem = m_tree->AddRoot(root.name, 0, -1, new CNumberData(-1));
    AddNode(root, rootItem);
    m_tree->Expand(rootItem);
    m_total = static_cast<int>(m_files.size());
    // An empty folder shows "0/0", and ShowFile then refuses every number.
    if (m_total == 0) {
        m_current = 0;
        ShowCounter();
        return;
    }
    m_current = 1;
    ShowFile(1);
}

// Numbers run from 1 while m_files is indexed from 0, so k = 3 opens m_files[2]. The question
// about edits must come before LoadFile, which clears the marks and replaces the bytes and path
// that SaveFile needs.
bool CCalibratedDlg::ShowFile(int k) {
    if (m_total < 1 || k < 1 || k > m_total) return false;
    const wxTreeItemId item = ItemOf(k);
    // Edits are never dropped without the question, whichever file comes next.
    if (m_shown != 0 && m_view->IsModified() &&
        UiServices().MessageBox(wxString::FromUTF8("是否保存修改?"), wxString::FromUTF8("图像标定"), MB_OKCANCEL) == IDOK)
        SaveFile();
    if (item.IsOk()) m_tree->SelectItem(item);
    wxString error;
    if (!LoadFile(m_files[k - 1], error)) {
        UiServices().MessageBox(error, wxString::FromUTF8("图像标定"), MB_OK);
        return false;
    }
    // Reached only after a successful load; on failure the earlier file stays on screen and
    // m_shown still names it.
    m_shown = k;
    ShowCounter();
    return true;
}

// Works on local copies until the bytes, the calibration block and the picture have all been read.
// Each failure returns with a text in `error` and leaves the view and the members untouched.
bool CCalibratedDlg::LoadFile(const wxString& path, wxString& error) {
    error.clear();
    std::string bytes;
    if (!platform::ReadWholeFile(std::string(path.utf8_str()), bytes)) {
        error = wxString::Format(wxString::FromUTF8("打开 %s 失败!"), path);
        return false;
    }
    const calibrated::ReadResult read = calibrated::ReadCalibratedImage(bytes);
    switch (read.status) {
    case calibrated::ReadStatus::TooShort: error = wxString::Format(wxString::FromUTF8("%s 无效图像!"), path); return false;
    case calibrated::ReadStatus::NotEightBit: error = wxString::Format(wxString::FromUTF8("%s 不是8位bmp!"), path); return false;
    case calibrated::ReadStatus::BadBlock: error = wxString::Format(wxString::FromUTF8("%s json 格式错误!"), path); return false;
    case calibrated::ReadStatus::Ok: break;
    }
    // The stream reads from `bytes` without copying, so the string may be moved into m_bytes only
    // after the picture has been decoded.
    wxMemoryInputStream stream(bytes.data(), bytes.size());
    wxImage picture;
    {
        // Silences the library's own error messages; the caller shows one text for the failure.
        wxLogNull quiet;
        if (!picture.LoadFile(stream, wxBITMAP_TYPE_BMP)) {
            error = wxString::Format(wxString::FromUTF8("%s 无效图像!"), path);
            return false;
        }
    }
    m_view->ClearMarks();
    // The two groups of marks are told apart only by the flag passed to AddMark: true for the
    // first, false for the second.
    for (const CalibrationMark& m : read.marks.first) m_view->AddMark(m, true);
    for (const CalibrationMark& m : read.marks.second) m_view->AddMark(m, false);
    // The whole original file is kept, since SaveFile builds the new one from these bytes and not
    // from the decoded picture.
    m_bytes = std::move(bytes);
    m_path = path;
    m_picture = picture;
    m_view->SetImage(m_picture);
    m_view->Refresh(false);
    return true;
}

// Turns the marks into JSON in the OEM code page and has WriteCalibrationBlock combine that with
// the loaded bytes into a new file image. Nothing reaches the disk unless this succeeds.
void CCalibratedDlg::SaveFile() {
    if (m_bytes.empty()) {
        UiServices().MessageBox(wxString::FromUTF8("没有图像数据!"), wxString::FromUTF8("图像标定"), MB_OK);
        return;
    }
    const wxString json = m_view->GetMarksJson();
    const std::string text = platform::WideToCodePage(json.ToStdWstring(), platform::OemCodePage());
    std::string file;
    if (!calibrated::WriteCalibrationBlock(m_bytes, text, file)) {
        UiServices().MessageBox(wxString::FromUTF8("图像太小, 放不下标定数据!"), wxString::FromUTF8("图像标定"), MB_OK);
        return;
    }
    // Written beside the image and renamed over it: a failed write leaves it whole.
    if (!platform::WriteFileAtomically(std::string(m_path.utf8_str()), file)) {
        UiServices().MessageBox(wxString::FromUTF8("写文件失败!"), wxString::FromUTF8("图像标定"), MB_OK);
        return;
    }
    UiServices().MessageBox(wxString::FromUTF8("保存成功."), wxString::FromUTF8("图像标定"), MB_OK);
}

// Stops at the last file: at 5 of 5, min(6, 5) opens file 5 again. With no files it gives 0, which
// ShowFile refuses.
void CCalibratedDlg::Next() {
    m_current = std::min(m_current + 1, m_total);
    ShowFile(m_current);
}

// Stops at file 1 in the same way, since max(0, 1) is 1.
void CCalibratedDlg::Previous() {
    m_current = std::max(m_current - 1, 1);
    ShowFile(m_current);
}

void CCalibratedDlg::OpenItemUnderCursor() {
    const wxTreeItemId item = SelectTreeItemUnderCursor(m_tree, this);
    if (!item.IsOk()) return;
    // The cast relies on each item having been created with a CNumberData, in OpenFolder or
    // AddNode; an item of another data type would break it. The test below drops folders, whose
    // number is -1.
    const auto* data = static_cast<CNumberData*>(m_tree->GetItemData(item));
    if (!data || data->number < 1) return;
    m_current = data->number;
    ShowFile(m_current);
}
