#include "shell/dialogs/LocalConfigurationDlg.h"

#include "shell/UiServices.h"
#include "shell/widgets/SkinButtons.h"
#include "shell/widgets/SkinEnv.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dirdlg.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

namespace {
void Fill(wxChoice* choice, const CLocalConfigurationModel::Items& items) {
    for (const auto& item : items) choice->Append(item.first);
}
}  // namespace

CLocalConfigurationDlg::CLocalConfigurationDlg(wxWindow* parent, CLanguageXmlInfo* language)
    : CHalvorBaseDlg(parent, wxID_ANY, TranslateText(wxT("IDS_TOOLBAR_CFG_SET"), wxT("本地参数设置")),
                     wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE),
      m_language(language) {
    m_model = std::make_unique<CLocalConfigurationModel>(m_language->m_toolSettings, m_language->m_languages);
    SetClientSize(ConvertDialogToPixels(wxSize(405, 282)));
    auto at = [this](int x, int y) { return ConvertDialogToPixels(wxPoint(x, y)); };
    auto size = [this](int w, int h) { return ConvertDialogToPixels(wxSize(w, h)); };
    auto label = [&](int id, const wxChar* key, const wxChar* text, int x, int y) {
        new wxStaticText(this, id, TranslateLabel(key, text), at(x, y + 2), size(90, 12), wxALIGN_RIGHT);
    };
    auto digits = [&](int id, int x, int y) {
        auto* edit = new wxTextCtrl(this, id, wxString(), at(x, y), size(90, 14));
        edit->SetValidator(wxTextValidator(wxFILTER_DIGITS));
        return edit;
    };
    const int lx = 8, cx = 102;
    int y = 12;
    label(1023, wxT("IDD_DLG_CFG_IMAGE_PATH"), wxT("图像路径"), lx, y);
    m_imagePath = new wxTextCtrl(this, kImagePathId, wxString(), at(cx, y), size(230, 14));
    new CCancelButton(this, kBrowseId, TranslateText(wxT("ID_BROWSE"), wxT("浏览")), at(340, y), size(50, 14));
    y += 24;
    label(1026, wxT("ID_IMAGE_QUALITY"), wxT("图像质量"), lx, y);
    m_quality = new wxChoice(this, kQualityId, at(cx, y), size(90, 14));
    label(1029, wxT("IDD_DLG_CFG_IMAGE_TYPE"), wxT("图像类型"), 196, y);
    m_imageType = new wxChoice(this, kImageTypeId, at(290, y), size(100, 14));
    y += 24;
    label(1031, wxT("ID_LANG"), wxT("语言"), lx, y);
    m_languageList = new wxChoice(this, kLanguageId, at(cx, y), size(90, 14));
    label(1033, wxT("ID_TEXT_STAT_SETTINGS"), wxT("统计分析保存间隔"), 196, y);
    m_stat = new wxChoice(this, kStatId, at(290, y), size(100, 14));
    y += 24;
    label(1110, wxT("ID_TEXT_NG_SAVE"), wxT("保存NG数量"), lx, y);
    m_ngCount = digits(kNgCountId, cx, y);
    label(1111, wxT("ID_TEXT_NG_GET_CNT"), wxT("单次NG个数"), 196, y);
    m_ngGet = digits(kNgGetId, 290, y);
    y += 24;
    label(1112, wxT("ID_TEXT_TIME_NET_REFRESH"), wxT("网络设备刷新间隔(秒)"), lx, y);
    m_refresh = digits(kRefreshId, cx, y);
    label(1027, wxT("ID_TEXT_INPUT_HEX_1"), wxT("16进制输入方式"), 196, y);
    m_inputMode = new wxChoice(this, kInputModeId, at(290, y), size(100, 14));
    y += 28;
    m_saveImages = new wxCheckBox(this, kSaveImagesId,
                                  TranslateText(wxT("ID_AUTO_SAVE_IMG_BARCODE_OK"), wxT("自动保存解码成功图像(非播放)")),
                                  at(cx, y), size(280, 14));
    y += 20;
    m_saveBarcodes = new wxCheckBox(this, kSaveBarcodesId,
                                    TranslateText(wxT("ID_TEXT_LOCAL_INFO_12"), wxT("解码成功保存条码数据")), at(cx, y),
                                    size(280, 14));
    y += 20;
    m_realtime = new wxCheckBox(this, kRealtimeId,
                                TranslateText(wxT("ID_LOCAL_REALTIME_TRANS"), wxT("RFID设备修改参数实时生效")),
                                at(cx, y), size(280, 14));
    new COKButton(this, kSaveId, TranslateText(wxT("ID_COMMAND_DLG_SAVE"), wxT("保存")), at(170, 250), size(64, 18));

    for (const LanguageEntry& entry : m_language->m_languages) m_languageList->Append(entry.displayName);
    Fill(m_imageType, CLocalConfigurationModel::ImageTypeItems());
    Fill(m_quality, CLocalConfigurationModel::QualityItems());
    Fill(m_stat, CLocalConfigurationModel::StatIntervalItems());
    Fill(m_inputMode, CLocalConfigurationModel::InputModeItems());
    ShowForm(m_model->Load());

    // Its own font: the shared face and height at normal weight, also after the
    // base has put the shared font on at opening.
    auto ownFont = [this] {
        wxFont font = skin::DefaultFont();
        font.SetWeight(wxFONTWEIGHT_NORMAL);
        SetFont(font);
        for (wxWindow* child : GetChildren()) child->SetFont(font);
    };
    ownFont();
    Bind(wxEVT_INIT_DIALOG, [this, ownFont](wxInitDialogEvent&) {
        ownFont();
        TransferDataToWindow();
    });

    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSave(); }, kSaveId);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowse(); }, kBrowseId);
    // Enter never ends the dialog: typed values are kept until Save or close.
    Bind(wxEVT_BUTTON, [](wxCommandEvent&) {}, wxID_OK);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCloseRequest(); }, wxID_CANCEL);
    Bind(wxEVT_CHAR_HOOK, [](wxKeyEvent& e) {
        if (e.GetKeyCode() == WXK_RETURN || e.GetKeyCode() == WXK_NUMPAD_ENTER) return;
        e.Skip();
    });
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { OnCloseRequest(); });
}

CLocalConfigurationModel::Form CLocalConfigurationDlg::ReadForm() const {
    CLocalConfigurationModel::Form f;
    f.imagePath = m_imagePath->GetValue();
    f.quality = m_quality->GetSelection();
    f.imageType = m_imageType->GetSelection();
    f.language = m_languageList->GetSelection();
    f.statInterval = m_stat->GetSelection();
    f.inputMode = m_inputMode->GetSelection();
    f.ngCount = m_ngCount->GetValue();
    f.ngGet = m_ngGet->GetValue();
    f.refreshInterval = m_refresh->GetValue();
    f.saveImages = m_saveImages->GetValue();
    f.saveBarcodes = m_saveBarcodes->GetValue();
    f.realtimeTransfer = m_realtime->GetValue();
    return f;
}

void CLocalConfigurationDlg::ShowForm(const CLocalConfigurationModel::Form& f) {
    m_imagePath->ChangeValue(f.imagePath);
    auto select = [](wxChoice* c, int i) {
        if (i >= 0 && i < static_cast<int>(c->GetCount())) c->SetSelection(i);
    };
    select(m_quality, f.quality);
    select(m_imageType, f.imageType);
    select(m_languageList, f.language);
    select(m_stat, f.statInterval);
    select(m_inputMode, f.inputMode);
    m_ngCount->ChangeValue(f.ngCount);
    m_ngGet->ChangeValue(f.ngGet);
    m_refresh->ChangeValue(f.refreshInterval);
    m_saveImages->SetValue(f.saveImages);
    m_saveBarcodes->SetValue(f.saveBarcodes);
    m_realtime->SetValue(f.realtimeTransfer);
}

void CLocalConfigurationDlg::OnBrowse() {
    wxDirDialog chooser(this, wxString(), m_imagePath->GetValue());
    if (chooser.ShowModal() == wxID_OK) m_imagePath->SetValue(chooser.GetPath());
}

void CLocalConfigurationDlg::OnSave() {
    CLocalConfigurationModel::SaveOutcome out = m_model->Save(ReadForm());
    if (out.emptyPath) {
        skin::ShowMessage(TranslateText(wxT("IDD_DLG_CFG_ERROR_IMAGE_PATH"), wxT("图像路径不能为空?")), MB_OK, this);
        return;
    }
    if (out.writeFailed) {
        skin::ShowMessage(TranslateText(wxT("ID_SAVE_FAIL_CFG"), wxT("保存失败,请检查设置文件是否可写!")),
                          MB_OK | MB_ICONERROR, this);
        return;
    }
    skin::ShowMessage(out.languageChanged
                          ? TranslateText(wxT("ID_SAVE_OK_CHANGE_LANG"), wxT("保存成功,修改语言下次启动生效!"))
                          : TranslateText(wxT("ID_SAVE_OK"), wxT("保存成功!")),
                      MB_OK, this);
    Finish(IDOK);
}

void CLocalConfigurationDlg::OnCloseRequest() {
    if (!m_model->IsChanged(ReadForm())) {
        Finish(IDCANCEL);
        return;
    }
    int answer = skin::ShowMessage(TranslateText(wxT("IDD_DLG_CFG_MODIFY_INFO"), wxT("参数被修改,是否保存!")),
                                   MB_OKCANCEL | MB_ICONQUESTION, this);
    if (answer != IDOK) {
        Finish(IDCANCEL);
        return;
    }
    if (wxString(m_imagePath->GetValue()).Trim(true).Trim(false).empty())
        m_imagePath->ChangeValue(m_model->Settings().imagePath);
    OnSave();
}

void CLocalConfigurationDlg::Finish(int result) {
    m_endResult = result;
    if (IsModal()) EndModal(result);
}
