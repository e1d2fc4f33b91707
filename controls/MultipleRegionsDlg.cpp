#include "controls/MultipleRegionsDlg.h"

#include "description/CadmriMnt.h"
#include "shell/LanguageXmlInfo.h"
#include "shell/LayoutMetrics.h"
#include "shell/Parse.h"
#include "shell/UiServices.h"
#include "shell/Utilities.h"
#include "shell/widgets/SkinButtons.h"
#include "shell/widgets/SkinEnv.h"

#include <wx/icon.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

namespace {

enum { kInfoId = 1084 };

}  // namespace

wxString CMultipleRegionsDlg::InfoText(const CCadmriMnt& m) {
    return wxString::Format(wxT("%s %d\r\n%s %dX%d"),
                            TranslateText(wxT("ID_MULTIPLE_MAX_NUMBER"), wxString(L"最大区域数量")), m.m_count.second,
                            TranslateText(wxT("ID_MULTIPLE_IMAGE_RESOLUTION"), wxString(L"图像分辨率")),
                            m.m_right.second - m.m_right.first + 1, m.m_bottom.second - m.m_top.first + 1);
}

CMultipleRegionsDlg::CMultipleRegionsDlg(wxWindow* parent, RegionGridSettings& kept)
    : CHalvorBaseDlg(parent, wxID_ANY, TranslateText(wxT("ID_MENU_ADD_MULAREA"), wxString(L"添加多区域"))),
      m_kept(kept) {
    const wxImage icon = skin::ResourceBitmap(128);
    if (icon.IsOk()) {
        wxIcon i;
        i.CopyFromBitmap(wxBitmap(icon));
        SetIcon(i);
    }
    struct Label {
        int id;
        const wxChar* key;
        const wchar_t* text;
    } labels[4] = {{1695, wxT("ID_MULTIPLE_COL"), L"横向个数"},
                   {1696, wxT("ID_MULTIPLE_ROW"), L"纵向个数"},
                   {1697, wxT("ID_MULTIPLE_COLOFFSET"), L"横向间隔(像素)"},
                   {1698, wxT("ID_MULTIPLE_ROWOFFSET"), L"纵向间隔(像素)"}};
    const int values[4] = {kept.columns, kept.rows, kept.xSpacing, kept.ySpacing};
    for (int i = 0; i < 4; ++i) {
        m_labels[i] = new wxStaticText(this, labels[i].id, TranslateText(labels[i].key, wxString(labels[i].text)) + wxT(":"));
        m_fields[i] = new wxTextCtrl(this, 1691 + i, wxString::Format(wxT("%d"), values[i]), wxDefaultPosition,
                                     wxDefaultSize, 0, wxTextValidator(wxFILTER_DIGITS));
        m_fields[i]->SetMaxLength(6);
    }
    m_info = new wxStaticText(this, kInfoId, InfoText(CCadmriMnt::Instance()));
    auto* apply = new COKButton(this, wxID_OK, TranslateText(wxT("ID_TEXT_APPLY_1"), wxString(L"应用")));
    auto* exit = new CCancelButton(this, wxID_CANCEL, TranslateText(wxT("ID_DEVICE_UPGRADE_EXIT"), wxString(L"退出")));
    apply->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnApply(); });
    exit->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(wxID_CANCEL); });
    ApplyDefaultFont();
    SetClientSize(ScaleToScreen(360), ScaleToScreen(260));
    RecalcLayout();
}

void CMultipleRegionsDlg::OnApply() {
    int numbers[4];
    for (int i = 0; i < 4; ++i) numbers[i] = static_cast<int>(LeadingDecimal(m_fields[i]->GetValue()));
    if (numbers[0] <= 0 || numbers[1] <= 0) return;
    if (CCadmriMnt::Instance().GenerateGrid(numbers[0], numbers[1], numbers[2], numbers[3])) {
        m_kept = {numbers[0], numbers[1], numbers[2], numbers[3]};
        return;
    }
    ShowMessageBox(TranslateText(wxT("ID_MULTIPLE_ERROR"), wxString(L"生成多区域失败!")));
}

void CMultipleRegionsDlg::RecalcLayout() {
    if (!m_info) return;
    const wxRect c = GetClientRect();
    const int h = ScaleToScreen(26), labelWidth = ScaleToScreen(160), fieldWidth = ScaleToScreen(120);
    int y = c.y + 10;
    for (int i = 0; i < 4; ++i) {
        m_labels[i]->SetSize(c.x + 10, y, labelWidth, h);
        m_fields[i]->SetSize(c.x + 20 + labelWidth, y, fieldWidth, h);
        y += h + 6;
    }
    m_info->SetSize(c.x + 10, y, std::max(c.width - 20, 0), 2 * h);
    y += 2 * h + 6;
    if (wxWindow* apply = FindWindow(wxID_OK)) apply->SetSize(c.x + 10, y, ScaleToScreen(100), h);
    if (wxWindow* exit = FindWindow(wxID_CANCEL)) exit->SetSize(c.x + 20 + ScaleToScreen(100), y, ScaleToScreen(100), h);
}
