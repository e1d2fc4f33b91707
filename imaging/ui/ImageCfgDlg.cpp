#include "imaging/ui/ImageCfgDlg.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/display.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "connection/SaveCfg.h"
#include "shell/LanguageXmlInfo.h"
#include "shell/widgets/RangeEdit.h"
#include "shell/widgets/SkinEnv.h"

#include <algorithm>

CImageCfgDlg::CImageCfgDlg(wxWindow* parent, CSaveCfg* command, ImageCaptureSettings* settings,
                           const wxString& iniPath)
    : CHalvorBaseDlg(parent, kTemplate, TranslateText(wxT("ID_STRING_IMAGE_CFG"), wxString(L"图像参数")),
                     wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE),
      m_command(command), m_settings(settings), m_iniPath(iniPath) {
    skin::SetProgramIcon(this);
    auto* grid = new wxFlexGridSizer(2, 6, 8);
    auto row = [&](const wchar_t* key, const wchar_t* text, wxWindow* box) {
        auto* label = new wxStaticText(this, wxID_ANY, TranslateLabel(key, text));
        grid->Add(label, 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(box, 1, wxEXPAND);
        return label;
    };
    m_resolution = new wxTextCtrl(this, ID_RESOLUTION, wxString(), wxDefaultPosition, wxSize(160, -1), wxTE_READONLY);
    m_type = new wxChoice(this, ID_TYPE);
    m_ratio = new wxChoice(this, ID_RATIO);
    m_format = new wxChoice(this, ID_FORMAT);
    m_quality = new wxChoice(this, ID_QUALITY);
    m_interval = new CRangeEdit(this, ID_INTERVAL);
    m_preprocess = new wxChoice(this, ID_PREPROCESS);
    row(L"ID_IMAGE_RESOLUTION", L"分辨率", m_resolution);
    row(L"ID_IMAGE_TYPE", L"类型", m_type);
    row(L"ID_IMAGE_RATIO_PLAY", L"播放比率", m_ratio);
    row(L"ID_IMAGE_FORMAT", L"图像格式", m_format);
    m_qualityLabel = row(L"ID_IMAGE_QUALITY", L"图像质量", m_quality);
    row(L"ID_IMAGE_AUTOGET_INTERVAL", L"间隔(ms)", m_interval);
    m_preprocessLabel = row(L"ID_TEXT_PROPER_TEXT", L"预处理图像", m_preprocess);
    auto* ok = new wxButton(this, wxID_OK, TranslateText(wxT("IDOK"), wxString(L"确定")));
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(grid, 1, wxEXPAND | wxALL, 12);
    column->Add(ok, 0, wxALIGN_RIGHT | wxALL, 8);
    SetSizer(column);
    ApplyLargeFont();

    m_quality->Hide();
    m_qualityLabel->Hide();
    m_interval->SetRange(50, 60000);
    if (m_settings->interval == 0) m_settings->interval = 50;
    m_interval->ChangeValue(wxString::Format(wxT("%d"), m_settings->interval));

    wxString getDescriptor, areaDescriptor;
    bool area = false;
    if (m_command) {
        m_width = m_areaWidth = int(m_command->m_imageWidth);
        m_height = m_areaHeight = int(m_command->m_imageHeight);
        getDescriptor = m_command->GetImageGetParams();
        area = m_command->m_backgroundImageSupport != 0;
        areaDescriptor = m_command->m_backgroundImageRange;
    }
    m_form = std::make_unique<ImageSettingsForm>(ReadImageOffers(getDescriptor, areaDescriptor), area, *m_settings);
    m_form->Init();
    ShowForm();

    m_type->Bind(wxEVT_CHOICE, [this](wxCommandEvent& e) { ChooseType(e.GetSelection()); });
    m_format->Bind(wxEVT_CHOICE, [this](wxCommandEvent& e) { ChooseFormat(e.GetSelection()); });
    m_ratio->Bind(wxEVT_CHOICE, [this](wxCommandEvent& e) { m_form->SelectRatio(e.GetSelection()); });
    m_quality->Bind(wxEVT_CHOICE, [this](wxCommandEvent& e) { m_form->SelectQuality(e.GetSelection()); });
    m_preprocess->Bind(wxEVT_CHOICE, [this](wxCommandEvent& e) { m_form->SelectPreprocessing(e.GetSelection()); });
    ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        Accept();
        EndModal(wxID_OK);
    });
    Fit();
    // It comes up over the window the user works in, not where the window manager
    // puts new windows. A window manager may honour a move only once the window is
    // up, and the toolkit may report a size of a few pixels while it learns the
    // frame's: centred once more when it first shows, with its own size.
    m_over = WorkWindow(parent);
    CentreOverWorkWindow();
    Bind(wxEVT_SHOW, [this, centred = false, size = GetSize()](wxShowEvent& e) mutable {
        e.Skip();
        if (!e.IsShown() || centred) return;
        centred = true;
        CallAfter([this, size] {
            const wxSize now = GetSize();
            SetSize(std::max(now.x, size.x), std::max(now.y, size.y));
            CentreOverWorkWindow();
        });
    });
}

wxWindow* CImageCfgDlg::WorkWindow(wxWindow* opener) {
    // The window below the top-level one that holds the opener: the configuration
    // window, the monitoring page.
    wxWindow* w = opener;
    while (w && !w->IsTopLevel() && w->GetParent() && !w->GetParent()->IsTopLevel()) w = w->GetParent();
    return w;
}

void CImageCfgDlg::CentreOverWorkWindow() {
    if (!m_over || !m_over->IsShownOnScreen()) {
        CentreOnParent();
        return;
    }
    const wxRect over = m_over->GetScreenRect();
    const wxSize size = GetSize();
    wxPoint at(over.x + (over.width - size.x) / 2, over.y + (over.height - size.y) / 2);
    // Whole on the screen the window is on.
    const int display = wxDisplay::GetFromWindow(m_over);
    const wxRect screen = wxDisplay(display == wxNOT_FOUND ? 0u : unsigned(display)).GetClientArea();
    at.x = std::max(screen.x, std::min(at.x, screen.GetRight() + 1 - size.x));
    at.y = std::max(screen.y, std::min(at.y, screen.GetBottom() + 1 - size.y));
    Move(at);
}

CImageCfgDlg::~CImageCfgDlg() = default;

void CImageCfgDlg::Fill(wxChoice* box, const ChoiceBox& model) {
    box->Clear();
    for (const wxString& t : model.texts) box->Append(t);
    box->SetSelection(model.selection);
}

void CImageCfgDlg::ShowForm() {
    Fill(m_ratio, m_form->ratio);
    Fill(m_type, m_form->type);
    Fill(m_format, m_form->format);
    Fill(m_quality, m_form->quality);
    Fill(m_preprocess, m_form->preprocessing);
    const bool area = m_form->AreaTypeSelected();
    const int w = area ? m_areaWidth : m_width, h = area ? m_areaHeight : m_height;
    m_resolution->ChangeValue(w && h ? wxString::Format(wxT("%dX%d"), w, h) : wxString());
    m_quality->Show(m_form->QualityShown());
    m_qualityLabel->Show(m_form->QualityShown());
    m_preprocess->Show(m_form->PreprocessingShown());
    m_preprocessLabel->Show(m_form->PreprocessingShown());
    Layout();
}

void CImageCfgDlg::ChooseType(int position) {
    m_form->SelectType(position);
    ShowForm();
}

void CImageCfgDlg::ChooseFormat(int position) {
    m_form->SelectFormat(position);
    m_quality->Show(m_form->QualityShown());
    m_qualityLabel->Show(m_form->QualityShown());
    Layout();
}

void CImageCfgDlg::Accept() {
    m_form->Apply(m_interval->GetValue());
    m_settings->Save(m_iniPath);
}
