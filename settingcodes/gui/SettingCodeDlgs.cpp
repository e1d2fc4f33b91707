#include "settingcodes/gui/SettingCodeDlgs.h"

#include "connection/DeviceInfo.h"
#include "connection/SaveCfg.h"
#include "description/CmdNameXmlInfo.h"
#include "description/PageMntXmlInfo.h"
#include "platform/CodePage.h"
#include "settingcodes/CodeImages.h"
#include "settingcodes/SettingCodeText.h"
#include "settingcodes/WordWriter.h"
#include "settingcodes/gui/PreviewPrintDlg.h"
#include "shell/Globals.h"
#include "shell/LanguageXmlInfo.h"
#include "shell/Utilities.h"
#include "shell/ui/UiGlobals.h"
#include "shell/widgets/SaveFileDialog.h"
#include "shell/widgets/SkinButtons.h"
#include "shell/widgets/SkinEnv.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/dcbuffer.h>
#include <wx/display.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/listctrl.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valnum.h>

#include <algorithm>

namespace {

constexpr int kMinSpacing = 16;
constexpr int kMaxSpacing = 200;
constexpr int kTabStripHeight = 36;

wxBitmap BitmapFromBmp(const std::vector<uint8_t>& bmp) {
    if (bmp.empty()) return wxBitmap();
    wxLogNull quiet;
    wxMemoryInputStream in(bmp.data(), bmp.size());
    wxImage image(in, wxBITMAP_TYPE_BMP);
    return image.IsOk() ? wxBitmap(image) : wxBitmap();
}

wxBitmap FramePicture(const wxString& name) {
    const wxString path = ProgramFolder() + wxT("Images/setcode/") + name + wxT(".bmp");
    if (!wxFileName::FileExists(path)) return wxBitmap();
    wxLogNull quiet;
    wxImage image(path, wxBITMAP_TYPE_BMP);
    return image.IsOk() ? wxBitmap(image) : wxBitmap();
}

std::string InterfaceFace(const wxWindow* window) {
    const wxFont font = g_defaultFont.IsOk() ? g_defaultFont : window->GetFont();
    return platform::WideToCodePage(font.GetFaceName().ToStdWstring(), platform::AnsiCodePage());
}

CommandChooserRunner& ChooserRunner() {
    static CommandChooserRunner runner;
    return runner;
}

wxString CodeErrorText() {
    return TranslateText(wxT("ID_ERROR_BARCODE1"), wxT("生成条码出错，出错信息请用GetBCLastError()函数获取!"));
}

}  // namespace

void SetCommandChooserRunner(CommandChooserRunner runner) { ChooserRunner() = std::move(runner); }

// ============================================================================= sheet

CImageBarCodeDlg::CImageBarCodeDlg(wxWindow* parent, CSaveCfg* commandObject, bool frameCodes)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxVSCROLL | wxHSCROLL | wxBORDER_NONE),
      m_frameCodes(frameCodes) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetBackgroundColour(*wxWHITE);
    if (frameCodes) {
        const bool setupE = !commandObject || commandObject->GetSetupCommand() == wxT("SETUPE");
        m_batch = FramePicture(wxT("batchs"));
        m_enter = FramePicture(setupE ? wxT("setupe1") : wxT("setupn1"));
        m_exit = FramePicture(setupE ? wxT("setupe0") : wxT("setupn0"));
    }
    SetScrollbar(wxVERTICAL, 1, GetClientSize().y, GetClientSize().y);
    Bind(wxEVT_PAINT, &CImageBarCodeDlg::OnPaint, this);
    Bind(wxEVT_SCROLLWIN_TOP, &CImageBarCodeDlg::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_BOTTOM, &CImageBarCodeDlg::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_LINEUP, &CImageBarCodeDlg::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_LINEDOWN, &CImageBarCodeDlg::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_PAGEUP, &CImageBarCodeDlg::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_PAGEDOWN, &CImageBarCodeDlg::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_THUMBTRACK, &CImageBarCodeDlg::OnScroll, this);
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        UpdateScrollRange();
        e.Skip();
    });
}

void CImageBarCodeDlg::ClearCodes() {
    m_vScrollPos = m_hScrollPos = 0;
    m_codeBitmaps.clear();
    m_captions.clear();
}

SheetGeometry CImageBarCodeDlg::Geometry() const {
    SheetGeometry g;
    g.gap = m_gap;
    g.pictureCount = static_cast<int>(m_codeBitmaps.size());
    g.captionCount = static_cast<int>(m_captions.size());
    g.showCaptions = m_showCaptions;
    g.captionsAbove = m_captionsAbove;
    g.hScale = m_hScale;
    g.vScale = m_vScale;
    g.itemWidth = m_itemWidth;
    g.itemHeight = m_itemHeight;
    g.lineHeight = m_lineHeight;
    g.frameCodes = m_frameCodes;
    if (m_frameCodes && HasFramePictures()) {
        g.enterWidth = m_enter.GetWidth();
        g.enterHeight = m_enter.GetHeight();
        g.batchWidth = m_batch.GetWidth();
        g.batchHeight = m_batch.GetHeight();
        g.exitWidth = m_exit.GetWidth();
        g.exitHeight = m_exit.GetHeight();
    }
    return g;
}

void CImageBarCodeDlg::UpdateScrollRange() {
    const int page = GetClientSize().y;
    const int content = GetContentHeight();
    m_vScrollPos = std::min(m_vScrollPos, std::max(0, content - page));
    SetScrollbar(wxVERTICAL, m_vScrollPos, page, std::max(content, page), false);
    Refresh(false);
}

void CImageBarCodeDlg::SetToolTipText(const wxString& text) {
    if (text.empty()) UnsetToolTip();
    else SetToolTip(text);
}

void CImageBarCodeDlg::Draw(wxDC& dc, const std::vector<SheetPlace>& places) const {
    for (const SheetPlace& p : places) {
        const wxBitmap* picture = nullptr;
        switch (p.part) {
        case SheetPart::Enter: picture = &m_enter; break;
        case SheetPart::Batch: picture = &m_batch; break;
        case SheetPart::Exit: picture = &m_exit; break;
        case SheetPart::Code: picture = &m_codeBitmaps[p.index]; break;
        case SheetPart::Caption:
            dc.DrawLabel(m_captions[p.index], wxRect(p.rect.x, p.rect.y, p.rect.width, p.rect.height),
                         wxALIGN_CENTER);
            continue;
        }
        if (!picture->IsOk()) continue;
        if (picture->GetWidth() == p.rect.width && picture->GetHeight() == p.rect.height) {
            dc.DrawBitmap(*picture, p.rect.x, p.rect.y);
        } else if (p.rect.width > 0 && p.rect.height > 0) {
            // Nearest-neighbour stretching keeps the modules sharp.
            wxImage scaled = picture->ConvertToImage().Scale(p.rect.width, p.rect.height, wxIMAGE_QUALITY_NEAREST);
            dc.DrawBitmap(wxBitmap(scaled), p.rect.x, p.rect.y);
        }
    }
}

bool CImageBarCodeDlg::DrawCodes(wxDC& dc, int top, int left, int right, int first, int count) const {
    if (m_frameCodes) return DrawSheet(dc, top, left, right);
    SheetGeometry g = Geometry();
    std::vector<SheetPlace> all = LayoutSheet(g, left, right, top, false);
    // Only the asked pictures, placed from `top` as if they were the whole sheet.
    const int n = static_cast<int>(m_codeBitmaps.size());
    const int end = std::min(n, first + count);
    std::vector<SheetPlace> chosen;
    int shift = -1;
    for (const SheetPlace& p : all) {
        if (p.index < first || p.index >= end) continue;
        if (shift < 0) shift = p.rect.y - top;
        SheetPlace q = p;
        q.rect.y -= shift;
        chosen.push_back(q);
    }
    Draw(dc, chosen);
    return true;
}

bool CImageBarCodeDlg::DrawSheet(wxDC& dc, int top, int left, int right) const {
    Draw(dc, LayoutSheet(Geometry(), left, right, top, false));
    return true;
}

void CImageBarCodeDlg::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    const wxSize client = GetClientSize();
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    dc.SetFont(GetFont());
    dc.SetTextForeground(*wxBLACK);
    Draw(dc, LayoutSheet(Geometry(), -m_hScrollPos, client.x - m_hScrollPos, 8 - m_vScrollPos, true, client.y));
}

void CImageBarCodeDlg::OnScroll(wxScrollWinEvent& e) {
    const int orient = e.GetOrientation();
    const int pos = GetScrollPos(orient), page = GetScrollThumb(orient), range = GetScrollRange(orient);
    const int last = std::max(0, range - page);
    int next = pos;
    const wxEventType t = e.GetEventType();
    if (t == wxEVT_SCROLLWIN_LINEUP) next = pos - 1;
    else if (t == wxEVT_SCROLLWIN_LINEDOWN) next = pos + 1;
    else if (t == wxEVT_SCROLLWIN_PAGEUP) next = pos - page;
    else if (t == wxEVT_SCROLLWIN_PAGEDOWN) next = pos + page;
    else if (t == wxEVT_SCROLLWIN_THUMBTRACK) next = e.GetPosition();
    else if (t == wxEVT_SCROLLWIN_TOP) next = 0;
    else if (t == wxEVT_SCROLLWIN_BOTTOM) next = last;
    next = std::clamp(next, 0, last);
    SetScrollPos(orient, next);
    (orient == wxVERTICAL ? m_vScrollPos : m_hScrollPos) = next;
    Refresh(false);
}

// ============================================================================= command chooser

CBarCodeViewDlg::CBarCodeViewDlg(wxWindow* parent, CSaveCfg* commandObject)
    : CHalvorBaseDlg(parent, wxID_ANY, TranslateText(wxT("ID_TEXT_BARCODE_CMD"), wxT("选择要生成设置码的指令")),
                     wxDefaultPosition, wxSize(900, 600)) {
    m_list = new wxListCtrl(this, kListId, wxDefaultPosition, wxDefaultSize,
                            wxLC_REPORT | wxLC_HRULES | wxLC_VRULES);
    m_list->EnableCheckBoxes(true);
    m_list->InsertColumn(0, TranslateText(wxT("ID_CMP_CMD"), wxT("命令")), wxLIST_FORMAT_LEFT, 600);
    m_ok = new wxButton(this, kOkId, TranslateText(wxT("IDOK"), wxT("确定")));
    m_selectAll = new wxCheckBox(this, kSelectAllId, TranslateText(wxT("ID_CMP_ALLSELECT"), wxT("全选")));
    CPageMntXmlInfo* pages = commandObject ? commandObject->GetPageDescription() : nullptr;
    if (pages) {
        long row = 0;
        for (const ChooserRow& r : ChooserRows(pages->GetAllCommands())) {
            m_list->InsertItem(row, r.text);
            m_list->SetItemBackgroundColour(row, wxColour(238, 238, 238));
            m_rowItems.push_back(r.item);
            ++row;
        }
    }
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOk(); }, kOkId);
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnSelectAll(); }, kSelectAllId);
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        RecalcLayout();
        e.Skip();
    });
    Maximize(true);
    RecalcLayout();
}

void CBarCodeViewDlg::RecalcLayout() {
    const wxSize client = GetClientSize();
    const int screen = wxDisplay(this).GetGeometry().width;
    const int w = screen > 1920 ? 100 * screen / 1440 : 100, h = screen > 1920 ? 36 * screen / 1440 : 36;
    m_list->SetSize(0, 0, client.x, std::max(0, client.y - 44));
    m_ok->SetSize(client.x - 10 - w, client.y - 44 + 4, w, h);
    m_selectAll->SetSize(10, client.y - 44 + 4, w, h);
}

void CBarCodeViewDlg::OnSelectAll() {
    const bool on = m_selectAll->GetValue();
    for (long i = 0; i < m_list->GetItemCount(); ++i) {
        m_list->CheckItem(i, on);
        if (on) m_list->SetItemState(i, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    }
}

void CBarCodeViewDlg::OnOk() {
    m_chosen.clear();
    for (long i = 0; i < m_list->GetItemCount(); ++i)
        if (m_list->IsItemChecked(i)) m_chosen.push_back(m_rowItems[static_cast<size_t>(i)]);
    if (!ChosenTextFits(ChosenCommandsText(m_chosen))) {
        ShowMessageBox(TranslateText(wxT("ID_TEXT_BARCODE_CMD_ERROR1"), wxT("要生成的设置码长度太长!")));
        return;
    }
    EndModal(wxID_OK);
}

// ============================================================================= pages

CSettingCodePage::CSettingCodePage(wxWindow* parent, wxWindowID id, CSaveCfg* commandObject)
    : CHalvorBasePage(parent, id), m_command(commandObject), m_fontFace(InterfaceFace(this)) {
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        RecalcLayout();
        e.Skip();
    });
}

std::vector<const CCmdNameXmlInfo*> CSettingCodePage::ChangedItems() const {
    std::vector<const CCmdNameXmlInfo*> items;
    if (m_command)
        for (CCmdNameXmlInfo* item : m_command->UndoList().GetItems()) items.push_back(item);
    return items;
}

bool CSettingCodePage::RunChooser(std::vector<const CCmdNameXmlInfo*>& chosen) {
    if (ChooserRunner()) return ChooserRunner()(this, m_command, chosen);
    CBarCodeViewDlg chooser(this, m_command);
    if (chooser.ShowModal() != wxID_OK) return false;
    chosen = chooser.ChosenItems();
    return true;
}

bool CSettingCodePage::NarrowText(const wxString& text, std::string& narrow) {
    m_unencodable = !ToOemText(text, narrow);
    return !m_unencodable;
}

void CSettingCodePage::ShowCodeError(const wxString& code) {
    wxString message = CodeErrorText();
    if (m_unencodable)
        message = TranslateText(wxT("ID_ERROR_BARCODE_CHARSET"), wxT("设置码含有无法编码的字符:")) + wxT("\n") + code;
    else
        message << wxT("\n") << code;
    ShowMessageBox(message);
}

void CSettingCodePage::PlaceSheet(int top) {
    const wxSize client = GetClientSize();
    if (m_sheet) m_sheet->SetSize(6, top, std::max(0, client.x - 12), std::max(0, client.y - top - 6));
}

wxSizer* CSettingCodePage::CommandRow(int createId, const wxString& createText) {
    m_codeBox = new wxComboBox(this, kCodeBoxId, wxString(), wxDefaultPosition, wxSize(260, -1));
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(m_codeBox, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    row->Add(new wxButton(this, createId, createText), 0, wxRIGHT, 6);
    row->Add(new wxButton(this, kSelectCommandsId, TranslateText(wxT("ID_TEXT_BARCODE_CMD_SELECT"), wxT("选择指令"))),
             0, wxRIGHT, 6);
    const std::pair<int, wxString> outputs[] = {
        {kPrintId, TranslateText(wxT("ID_UNDODLG_PRINT"), wxT("打印"))},
        {kWordId, TranslateText(wxT("ID_BARCODE1D_DLG_SAVEWORD"), wxT("保存成word"))},
        {kPdfId, TranslateText(wxT("ID_BARCODE1D_DLG_SAVEPDF"), wxT("保存成PDF"))},
    };
    for (const auto& [id, text] : outputs) {
        auto* button = new wxButton(this, id, text);
        row->Add(button, 0, wxRIGHT, 6);
        m_outputButtons.push_back(button);
    }
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnPrint(); }, kPrintId);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { SaveWord(); }, kWordId);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { SavePdf(); }, kPdfId);
    EnableOutput(false);
    return row;
}

void CSettingCodePage::EnableOutput(bool on) {
    for (wxWindow* button : m_outputButtons) button->Enable(on);
}

wxString CSettingCodePage::ModelName() const {
    if (!m_command) return wxString();
    // The connected device's catalogue model, or the model an offline window configures.
    if (const CDeviceInfo* model = m_command->CurrentModel()) return model->m_name;
    const DeviceRecord* record = m_command->GetDeviceRecord();
    return record ? record->productName : wxString();
}

namespace {

SheetPicture PictureOf(const wxBitmap& bitmap) {
    SheetPicture picture;
    if (!bitmap.IsOk()) return picture;
    const wxImage image = bitmap.ConvertToImage();
    picture.width = image.GetWidth();
    picture.height = image.GetHeight();
    picture.rgb.assign(image.GetData(), image.GetData() + static_cast<size_t>(picture.width) * picture.height * 3);
    return picture;
}

}  // namespace

CodeSheetExport CSettingCodePage::ExportedSheet() const {
    CodeSheetExport e;
    e.title = m_titleEdit ? m_titleEdit->GetValue() : wxString();
    e.comments = m_commentsEdit ? m_commentsEdit->GetValue() : wxString();
    e.product = ModelName();
    for (const wxBitmap& b : m_sheet->CodeBitmaps()) e.pictures.push_back(PictureOf(b));
    e.captions = m_sheet->Captions();
    e.showCaptions = m_sheet->m_showCaptions;
    e.captionsAbove = m_sheet->m_captionsAbove;
    e.frameCodes = !OneDimensional() && m_sheet->m_frameCodes && m_sheet->HasFramePictures();
    if (e.frameCodes) {
        e.enter = PictureOf(m_sheet->FramePictureEnter());
        e.batch = PictureOf(m_sheet->FramePictureBatch());
        e.exit = PictureOf(m_sheet->FramePictureExit());
    }
    e.itemWidth = m_sheet->m_itemWidth;
    e.itemHeight = m_sheet->m_itemHeight;
    e.hScale = m_sheet->m_hScale;
    e.vScale = m_sheet->m_vScale;
    e.gap = OneDimensional() ? m_sheet->m_gap : 16;
    e.clientWidth = GetClientSize().x;
    wxClientDC dc(const_cast<CSettingCodePage*>(this));
    e.dpiX = dc.GetPPI().x;
    e.dpiY = dc.GetPPI().y;
    return e;
}

void CSettingCodePage::OnPrint() {
    CPreviewPrintDlg preview(this);
    preview.m_title = m_titleEdit ? m_titleEdit->GetValue() : wxString();
    preview.m_comments = m_commentsEdit ? m_commentsEdit->GetValue() : wxString();
    preview.m_product = ModelName();
    preview.m_contentWidth = m_sheet->m_itemWidth * m_sheet->m_hScale;
    preview.m_contentHeight = m_sheet->GetContentHeight();
    preview.m_codeSheet = m_sheet;
    preview.ShowModal();
}

namespace {

wxString AskSavePath(wxWindow* parent, const wxString& filter) {
    wxFileDialog dialog(parent, wxString(), wxString(), wxString(), filter,
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    return ShowSaveDialog(dialog, SaveFileType::Fixed);
}

void ShowSaveFailure(const wxString& path, const wxString& reason) {
    ShowMessageBox(TranslateText(wxT("ID_ERROR_SAVE_FILE"), wxT("保存文件失败:")) + wxT("\n") + path + wxT("\n") + reason);
}

}  // namespace

bool CSettingCodePage::SavePdf(const wxString& chosen) {
    if (m_sheet->CodeBitmaps().empty()) return false;
    const wxString path = chosen.empty() ? AskSavePath(this, wxT("pdf (*.pdf)|*.pdf")) : chosen;
    if (path.empty()) return false;
    wxString error;
    if (ExportSheetPdf(ExportedSheet(), OneDimensional(), path, &error)) return true;
    ShowSaveFailure(path, error);
    return false;
}

bool CSettingCodePage::SaveWord(const wxString& chosen) {
    if (m_sheet->CodeBitmaps().empty()) return false;
    const wxString path = chosen.empty() ? AskSavePath(this, wxT("Word (*.docx)|*.docx")) : chosen;
    if (path.empty()) return false;
    wxString error;
    if (ExportSheetWord(ExportedSheet(), OneDimensional(), path, &error)) return true;
    ShowSaveFailure(path, error);
    return false;
}

wxSizer* CSettingCodePage::InfoRow(const wxString& info, wxCheckBox* showText) {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(this, wxID_ANY, info), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    row->Add(showText, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 12);
    return row;
}

void CSettingCodePage::AddLabelled(wxSizer* row, const wxString& label, wxWindow* control) {
    row->Add(new wxStaticText(this, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
    row->Add(control, 0, wxRIGHT, 12);
}

void CSettingCodePage::AddTitleAndComments(wxSizer* row) {
    row->Add(new wxStaticText(this, wxID_ANY, TranslateLabel(wxT("ID_BARCODE1D_DLG_TITLE"), wxT("标题"))), 0,
             wxALIGN_CENTER_VERTICAL);
    m_titleEdit = new wxTextCtrl(this, kTitleId);
    row->Add(m_titleEdit, 1, wxRIGHT, 12);
    row->Add(new wxStaticText(this, wxID_ANY, TranslateLabel(wxT("ID_BARCODE1D_DLG_COMMENTS"), wxT("注释"))), 0,
             wxALIGN_CENTER_VERTICAL);
    m_commentsEdit = new wxTextCtrl(this, kCommentsId);
    row->Add(m_commentsEdit, 1);
}

void CSettingCodePage::StackRows(wxSizer* first, wxSizer* second, wxSizer* third) {
    m_top = new wxBoxSizer(wxVERTICAL);
    m_top->Add(first, 0, wxEXPAND | wxBOTTOM, 6);
    m_top->Add(second, 0, wxEXPAND | wxBOTTOM, 6);
    m_top->Add(third, 0, wxEXPAND);
    SetSizer(m_top, false);  // placed by RecalcLayout above the sheet
}

void CSettingCodePage::RecalcLayout() {
    if (!m_top) return;
    const wxSize client = GetClientSize();
    m_top->SetDimension(6, 6, std::max(0, client.x - 12), m_top->GetMinSize().y);
    PlaceSheet(6 + m_top->GetMinSize().y + 12);
}

// ----------------------------------------------------------------------------- one-dimensional

CBarCode1DDlg::CBarCode1DDlg(wxWindow* parent, CSaveCfg* commandObject)
    : CSettingCodePage(parent, 191, commandObject) {
    wxFileName::Mkdir(SettingsFolder() + wxT("tmp"), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    m_settings.Load();
    wxSizer* commandRow = CommandRow(kCreateId, TranslateText(wxT("ID_BARCODE1D_DLG_CREATE"), wxT("生成一维码")));
    m_showText = new wxCheckBox(this, kShowTextId, TranslateText(wxT("ID_BARCODE1D_DLG_TEXT"), wxT("显示文本")));
    m_hScale = new wxSlider(this, kHScaleId, 1, 0, 9, wxDefaultPosition, wxSize(120, -1));
    m_vScale = new wxSlider(this, kVScaleId, 1, 0, 9, wxDefaultPosition, wxSize(120, -1));
    m_spacing = new wxTextCtrl(this, kSpacingId, wxT("30"), wxDefaultPosition, wxSize(60, -1));
    wxIntegerValidator<int> spacing;
    spacing.SetRange(kMinSpacing, kMaxSpacing);
    m_spacing->SetValidator(spacing);
    m_showCaptions = new wxCheckBox(this, kShowCaptionsId,
                                    TranslateText(wxT("ID_BARCODE1D_DLG_SHOW_FUNC_TEXT"), wxT("显示功能文字")));
    m_captionsAbove = new wxCheckBox(this, kCaptionsAboveId,
                                     TranslateText(wxT("ID_BARCODE1D_DLG_SHOW_FUNC_TEXT_UP"), wxT("功能文字显示上方")));
    wxSizer* row2 = InfoRow(TranslateText(wxT("ID_BARCODE1D_DLG_INFO"), wxT("条码信息")), m_showText);
    AddLabelled(row2, TranslateLabel(wxT("ID_BARCODE1D_DLG_HOR"), wxT("横向比例")), m_hScale);
    AddLabelled(row2, TranslateLabel(wxT("ID_BARCODE1D_DLG_VER"), wxT("垂直比例")), m_vScale);
    AddLabelled(row2, TranslateLabel(wxT("ID_BARCODE1D_DLG_INTERVAL"), wxT("间距")), m_spacing);
    auto* row3 = new wxBoxSizer(wxHORIZONTAL);
    row3->Add(m_showCaptions, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 12);
    row3->Add(m_captionsAbove, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 12);
    AddTitleAndComments(row3);
    StackRows(commandRow, row2, row3);

    m_sheet = new CImageBarCodeDlg(this, commandObject, false);
    m_sheet->m_hScale = m_sheet->m_vScale = m_hScale->GetValue() + 1;
    m_showText->SetValue(m_settings.m_showText);
    m_captionsAbove->Enable(false);

    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCreate(); }, kCreateId);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSelectCommands(); }, kSelectId);
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnShowText(); }, kShowTextId);
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnCaptionOptions(); }, kShowCaptionsId);
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnCaptionOptions(); }, kCaptionsAboveId);
    Bind(wxEVT_SLIDER, [this](wxCommandEvent&) { OnScale(); }, kHScaleId);
    Bind(wxEVT_SLIDER, [this](wxCommandEvent&) { OnScale(); }, kVScaleId);
    RecalcLayout();
}

int CBarCode1DDlg::Spacing() {
    long value = kMinSpacing;
    m_spacing->GetValue().ToLong(&value);
    return static_cast<int>(std::clamp<long>(value, kMinSpacing, kMaxSpacing));
}

bool CBarCode1DDlg::RenderCode(const wxString& code) {
    m_sheet->m_gap = std::max(kMinSpacing, Spacing());
    std::string narrow;
    if (!NarrowText(code, narrow)) return false;
    std::vector<uint8_t> bmp;
    if (!MakeCode128Bmp(narrow, m_settings, m_showText->GetValue(), m_fontFace, bmp)) return false;
    const wxBitmap bitmap = BitmapFromBmp(bmp);
    if (!bitmap.IsOk()) return false;
    m_sheet->m_itemWidth = bitmap.GetWidth() / 4;
    m_sheet->m_itemHeight = bitmap.GetHeight() / 4;
    m_sheet->AddCode(bitmap);
    return true;
}

void CBarCode1DDlg::RenderCodes(const std::vector<const CCmdNameXmlInfo*>& items) {
    for (const SettingCode& code : OneDimensionalCodes(items, m_command ? m_command->GetSetupCommand() : wxString())) {
        // A code that cannot be made is left out with its caption.
        if (RenderCode(code.code)) m_sheet->AddCaption(code.caption);
    }
}

bool CBarCode1DDlg::RenderTyped() {
    const wxString mode = m_command ? m_command->GetSetupCommand() : wxString();
    if (!mode.empty()) RenderCode(wxT("@") + mode + wxT("1"));
    if (!RenderCode(m_codeText)) {
        ShowCodeError(m_codeText);
        return false;
    }
    if (!mode.empty()) RenderCode(wxT("@") + mode + wxT("0"));
    EnableOutput(true);
    m_sheet->UpdateScrollRange();
    return true;
}

void CBarCode1DDlg::OnCreate() {
    if (!Validate()) return;
    const wxString typed = m_codeBox->GetValue();
    if (typed.empty()) return;
    m_sheet->ClearCodes();
    m_sheet->m_showCaptions = m_sheet->m_captionsAbove = false;
    m_codeText = TypedCommandCode(typed);
    if (RenderTyped()) m_fromChanges = false;
    m_sheet->Refresh();
}

void CBarCode1DDlg::BuildFromChanges() {
    m_codeText = m_codeBox->GetValue();
    m_fromChanges = true;
    m_sheet->m_showCaptions = m_showCaptions->GetValue();
    m_sheet->m_captionsAbove = m_captionsAbove->GetValue();
    m_sheet->ClearCodes();
    RenderCodes(ChangedItems());
    EnableOutput(true);
    m_sheet->UpdateScrollRange();
}

bool CBarCode1DDlg::OnPageEnter() {
    BuildFromChanges();
    return true;
}

void CBarCode1DDlg::OnSelectCommands() {
    std::vector<const CCmdNameXmlInfo*> chosen;
    if (!RunChooser(chosen)) return;
    m_sheet->ClearCodes();
    if (!chosen.empty()) {
        RenderCodes(chosen);
        m_sheet->UpdateScrollRange();
    }
    m_sheet->Refresh();
}

void CBarCode1DDlg::OnShowText() {
    if (m_fromChanges) {
        BuildFromChanges();
        return;
    }
    if (m_codeText.empty()) return;
    m_sheet->ClearCodes();
    RenderTyped();
    m_sheet->Refresh();
}

void CBarCode1DDlg::OnCaptionOptions() {
    m_captionsAbove->Enable(m_showCaptions->GetValue());
    if (m_fromChanges) BuildFromChanges();
}

void CBarCode1DDlg::OnScale() {
    const int h = m_hScale->GetValue() + 1, v = m_vScale->GetValue() + 1;
    if (h == m_sheet->m_hScale && v == m_sheet->m_vScale) return;
    m_sheet->m_hScale = h;
    m_sheet->m_vScale = v;
    m_sheet->UpdateScrollRange();
}

// ----------------------------------------------------------------------------- two-dimensional

CBarCode2DDlg::CBarCode2DDlg(wxWindow* parent, CSaveCfg* commandObject)
    : CSettingCodePage(parent, 192, commandObject) {
    wxSizer* commandRow = CommandRow(kCreateId, TranslateText(wxT("ID_BARCODE2D_DLG_CREATE"), wxT("生成二维码")));
    m_showText = new wxCheckBox(this, kShowTextId, TranslateText(wxT("ID_BARCODE2D_DLG_TEXT"), wxT("显示文本")));
    m_scale = new wxSlider(this, kScaleId, 3, 0, 9, wxDefaultPosition, wxSize(120, -1));
    m_symbology = new wxChoice(this, kSymbologyId);
    m_symbology->Append(wxT("PDF417"), reinterpret_cast<void*>(static_cast<intptr_t>(kEntryPdf417)));
    m_symbology->Append(TranslateText(wxT("ID_BARCODE2D_DLG_QR"), wxT("QR")),
                        reinterpret_cast<void*>(static_cast<intptr_t>(kEntryQRCode)));
    m_symbology->Append(TranslateText(wxT("ID_BARCODE2D_DLG_DATAMATRIX"), wxT("Data Matrix")),
                        reinterpret_cast<void*>(static_cast<intptr_t>(kEntryDataMatrix)));
    m_symbology->Append(wxT("Data Matrix Square"),
                        reinterpret_cast<void*>(static_cast<intptr_t>(kEntryDataMatrixSquare)));
    m_symbology->SetSelection(3);
    wxSizer* row2 = InfoRow(TranslateText(wxT("ID_BARCODE2D_DLG_INFO"), wxT("条码信息")), m_showText);
    AddLabelled(row2, TranslateLabel(wxT("ID_BARCODE2D_DLG_SCALE"), wxT("比例")), m_scale);
    AddLabelled(row2, TranslateLabel(wxT("ID_BARCODE2D_DLG_SYMBOLOGIES"), wxT("Symbologies")), m_symbology);
    auto* row3 = new wxBoxSizer(wxHORIZONTAL);
    AddTitleAndComments(row3);
    StackRows(commandRow, row2, row3);
    EnableOutput(true);

    // Created in frame mode so that the frame pictures are loaded; the square
    // Data Matrix entry selected at start shows none.
    m_sheet = new CImageBarCodeDlg(this, commandObject, true);
    m_sheet->m_itemWidth = m_sheet->m_itemHeight = 32;
    m_sheet->m_frameCodes = false;
    m_sheet->m_hScale = m_sheet->m_vScale = m_scale->GetValue() + 1;
    m_showText->SetValue(true);

    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCreate(); }, kCreateId);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSelectCommands(); }, kSelectId);
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnShowText(); }, kShowTextId);
    Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnSymbology(); }, kSymbologyId);
    Bind(wxEVT_SLIDER, [this](wxCommandEvent&) { OnScale(); }, kScaleId);
    RecalcLayout();
}

bool CBarCode2DDlg::RenderCode(const wxString& code) {
    m_sheet->m_showCaptions = m_showText->GetValue();
    m_sheet->m_captionsAbove = false;
    const int sel = m_symbology->GetSelection();
    const int entry = sel == wxNOT_FOUND ? kEntryDataMatrixSquare
                                         : static_cast<int>(reinterpret_cast<intptr_t>(m_symbology->GetClientData(sel)));
    m_sheet->m_frameCodes = entry != kEntryDataMatrixSquare;
    wxString text = code;
    if (!text.EndsWith(wxT(";"))) text += wxT(";");
    std::string narrow;
    if (!NarrowText(text, narrow)) return false;
    std::vector<uint8_t> bmp;
    if (!MakeTwoDimensionalBmp(entry, narrow, m_showText->GetValue(), m_fontFace, bmp)) return false;
    const wxBitmap bitmap = BitmapFromBmp(bmp);
    if (!bitmap.IsOk()) return false;
    m_sheet->AddCode(bitmap);
    m_sheet->AddCaption(text);
    m_sheet->SetToolTipText(text);
    return true;
}

void CBarCode2DDlg::BuildFromChanges() {
    m_fromChanges = true;
    m_sheet->ClearCodes();
    m_sheet->SetToolTipText(wxString());
    const TwoDimensionalCode code = TwoDimensionalChangesCode(
        ChangedItems(), m_command ? m_command->GetConfigurationLibrary() : nullptr);
    if (code.render) {
        m_sheet->m_itemWidth = m_sheet->m_itemHeight = code.itemSize;
        RenderCode(code.text);  // a code that cannot be made leaves the sheet empty, unreported
        m_codeText = code.text;
    }
    m_sheet->UpdateScrollRange();
}

bool CBarCode2DDlg::OnPageEnter() {
    BuildFromChanges();
    return true;
}

void CBarCode2DDlg::Rerender() {
    m_sheet->ClearCodes();
    if (!RenderCode(m_codeText)) ShowCodeError(m_codeText);
    m_sheet->UpdateScrollRange();
}

void CBarCode2DDlg::OnCreate() {
    m_sheet->SetToolTipText(wxString());
    const wxString typed = m_codeBox->GetValue();
    if (typed.empty()) return;
    m_sheet->ClearCodes();
    m_codeText = TypedCommandCode(typed);
    if (RenderCode(m_codeText)) {
        m_fromChanges = false;
        m_sheet->UpdateScrollRange();
    } else {
        ShowCodeError(m_codeText);
        m_sheet->Refresh();
    }
}

void CBarCode2DDlg::OnShowText() {
    m_sheet->SetToolTipText(wxString());
    if (m_fromChanges) BuildFromChanges();
    else if (!m_codeText.empty()) Rerender();
}

void CBarCode2DDlg::OnSymbology() {
    m_sheet->SetToolTipText(wxString());
    if (!m_codeText.empty()) Rerender();
}

void CBarCode2DDlg::OnScale() {
    const int s = m_scale->GetValue() + 1;
    if (s == m_sheet->m_vScale) return;
    m_sheet->m_hScale = m_sheet->m_vScale = s;
    m_sheet->UpdateScrollRange();
}

void CBarCode2DDlg::OnSelectCommands() {
    std::vector<const CCmdNameXmlInfo*> chosen;
    if (!RunChooser(chosen) || chosen.empty()) return;
    const wxString text = TwoDimensionalItemsText(chosen);
    m_sheet->ClearCodes();
    RenderCode(text);  // as for the changed settings: no message
    m_codeText = text;
    m_codeBox->SetValue(text);
    m_sheet->UpdateScrollRange();
}

// ============================================================================= window

CBarCodeDlg::CBarCodeDlg(wxWindow* parent, CSaveCfg* commandObject)
    : CHalvorBaseDlg(parent, 190, TranslateText(wxT("ID_CFG_SCANDATA"), wxT("设置码"))) {
    skin::SetProgramIcon(this);
    SetBackgroundColour(wxColour(236, 236, 236));
    const wxFont font = g_skinButtonFont.IsOk() ? g_skinButtonFont : GetFont();
    auto makeTab = [&](int id, const wxChar* key, const wxChar* text) {
        const wxString caption = TranslateText(key, text);
        auto* tab = new CPngFixHeightButton(this, id, caption);
        tab->SetImages(wxT("btnNorm.png"), wxT("btnselect.png"), wxT("btndis.png"));
        const wxColour black(0, 0, 0), darkBlue(12, 52, 132);
        tab->SetTextColours(black, darkBlue, darkBlue);
        // Only the tab of the page shown looks chosen: the tab that has the
        // keyboard (the first one, when the window opens) looks as the other.
        tab->SetNoFocusLook(true);
        tab->SetFont(font);
        wxClientDC dc(this);
        dc.SetFont(font);
        tab->SetSize(dc.GetTextExtent(caption).x + 30, kTabStripHeight);
        return tab;
    };
    m_tab1D = makeTab(kTab1DId, wxT("ID_TEXT_1DBarCode"), wxT("1D Bar Code"));
    m_tab2D = makeTab(kTab2DId, wxT("ID_TEXT_2DBarCode"), wxT("2D Bar Code"));
    m_page1D = new CBarCode1DDlg(this, commandObject);
    m_page2D = new CBarCode2DDlg(this, commandObject);
    m_page1D->Hide();
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ShowPage(false); }, kTab1DId);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ShowPage(true); }, kTab2DId);
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        RecalcLayout();
        e.Skip();
    });
    const wxRect area = wxDisplay(this).GetClientArea();
    SetSize(area);
    RecalcLayout();
    // The changes show at once as a two-dimensional code.
    m_current = m_page2D;
    m_tab2D->SetToggledLook(true);
    m_page2D->Show();
    if (commandObject) m_page2D->OnPageEnter();
}

void CBarCodeDlg::ShowPage(bool twoDimensional) {
    CSettingCodePage* show = twoDimensional ? static_cast<CSettingCodePage*>(m_page2D) : m_page1D;
    CSettingCodePage* hide = twoDimensional ? static_cast<CSettingCodePage*>(m_page1D) : m_page2D;
    hide->Hide();
    show->Show();
    m_tab1D->SetToggledLook(!twoDimensional);
    m_tab2D->SetToggledLook(twoDimensional);
    m_current = show;
    RecalcLayout();
    show->OnPageEnter();
}

void CBarCodeDlg::RecalcLayout() {
    if (!m_page1D) return;
    const wxSize client = GetClientSize();
    m_tab1D->Move(4, 0);
    m_tab2D->Move(4 + m_tab1D->GetSize().x, 0);
    for (CSettingCodePage* page : {static_cast<CSettingCodePage*>(m_page1D), static_cast<CSettingCodePage*>(m_page2D)})
        page->SetSize(0, kTabStripHeight, client.x, std::max(0, client.y - kTabStripHeight));
}
