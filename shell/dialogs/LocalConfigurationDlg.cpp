/*
 * Shows the local settings as a form and passes what the user enters to a model that loads,
 * compares and saves it. The constructor builds the controls, fills the lists and displays the
 * loaded form, in that order, because a list entry can be selected only once it exists. ReadForm
 * and ShowForm translate between controls and form, with list choices carried as indexes. Saving
 * and closing both read the whole form again and let the model judge it, so the dialog keeps no
 * copy of the values.
 */
#include "shell/dialogs/LocalConfigurationDlg.h"

#include "shell/UiServices.h"
#include "shell/widgets/SkinButtons.h"
#include "shell/widgets/SkinEnv.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dirdlg.h>
#include <wx/gbsizer.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

namespace {
// Appends in the order of the model's items, so a selection index in the list is also the index
// into those items.
void Fill(wxChoice* choice, const CLocalConfigurationModel::Items& items) {
    for (const auto& item : items) choice->Append(item.first);
}
}  // namespace

CLocalConfigurationDlg::CLocalConfigurationDlg(wxWindow* parent, CLanguageXmlInfo* language)
    : CHalvorBaseDlg(parent, wxID_ANY, TranslateText(wxT("IDS_TOOLBAR_CFG_SET"), wxT("本地参数设置")),
                     wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE),
      m_language(language) {
    skin::SetProgramIcon(this);
    // `language` is used without a test here and must not be null; its tool settings and language
    // list feed the model.
    m_model = std::make_unique<CLocalConfigurationModel>(m_language->m_toolSettings, m_language->m_languages);
    // A grid whose columns take the width of their widest label under the
    // font in use, so longer translations and wider fonts never clip a label;
    // the controls keep the sizes the form has always had.
    auto size = [this](int w, int h) { return ConvertDialogToPixels(wxSize(w, h)); };
    // The sizer takes the vertical gap first: 10 dialog units between rows, then 4 between
    // columns.
    auto* grid = new wxGridBagSizer(ConvertDialogToPixels(wxSize(0, 10)).y, ConvertDialogToPixels(wxSize(4, 0)).x);
    const int labelFlags = wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL;
    int row = 0;
    // `row` is captured by reference, so a label and its control land in the row that is current
    // at the call, and ++row moves both on. Column 0 gets no left border; column 2 gets 4 units
    // more, which sets the second pair apart from the first.
    auto label = [&](int id, const wxChar* key, const wxChar* text, int column) {
        auto* caption = new wxStaticText(this, id, TranslateLabel(key, text), wxDefaultPosition, wxDefaultSize,
                                         wxALIGN_RIGHT);
        grid->Add(caption, wxGBPosition(row, column), wxDefaultSpan, labelFlags | (column ? wxLEFT : 0),
                  column ? ConvertDialogToPixels(wxSize(4, 0)).x : 0);
    };
    auto place = [&](wxWindow* control, int column) {
        grid->Add(control, wxGBPosition(row, column), wxDefaultSpan, wxALIGN_CENTER_VERTICAL | wxEXPAND);
    };
    // The filter limits typing to digits but still allows an empty edit. The value remains text in
    // the form, so range and emptiness are left to the model.
    auto digits = [&](int id, int column) {
        auto* edit = new wxTextCtrl(this, id, wxString(), wxDefaultPosition, size(90, 14));
        edit->SetValidator(wxTextValidator(wxFILTER_DIGITS));
        place(edit, column);
        return edit;
    };
    auto choice = [&](int id, int width, int column) {
        auto* list = new wxChoice(this, id, wxDefaultPosition, size(width, 14));
        place(list, column);
        return list;
    };
    label(1023, wxT("IDD_DLG_CFG_IMAGE_PATH"), wxT("图像路径"), 0);
    auto* pathRow = new wxBoxSizer(wxHORIZONTAL);
    m_imagePath = new wxTextCtrl(this, kImagePathId, wxString(), wxDefaultPosition, size(230, 14));
    // Proportion 1 gives spare width to the path edit, while the browse button keeps its own size.
    pathRow->Add(m_imagePath, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, ConvertDialogToPixels(wxSize(8, 0)).x);
    pathRow->Add(new CCancelButton(this, kBrowseId, TranslateText(wxT("ID_BROWSE"), wxT("浏览")), wxDefaultPosition,
                                   size(50, 14)),
                 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(pathRow, wxGBPosition(row, 1), wxGBSpan(1, 3), wxEXPAND);
    ++row;
    label(1026, wxT("ID_IMAGE_QUALITY"), wxT("图像质量"), 0);
    m_quality = choice(kQualityId, 90, 1);
    label(1029, wxT("IDD_DLG_CFG_IMAGE_TYPE"), wxT("图像类型"), 2);
    m_imageType = choice(kImageTypeId, 100, 3);
    ++row;
    label(1031, wxT("ID_LANG"), wxT("语言"), 0);
    m_languageList = choice(kLanguageId, 90, 1);
    label(1033, wxT("ID_TEXT_STAT_SETTINGS"), wxT("统计分析保存间隔"), 2);
    m_stat = choice(kStatId, 100, 3);
    ++row;
    label(1110, wxT("ID_TEXT_NG_SAVE"), wxT("保存NG数量"), 0);
    m_ngCount = digits(kNgCountId, 1);
    label(1111, wxT("ID_TEXT_NG_GET_CNT"), wxT("单次NG个数"), 2);
    m_ngGet = digits(kNgGetId, 3);
    ++row;
    label(1112, wxT("ID_TEXT_TIME_NET_REFRESH"), wxT("网络设备刷新间隔(秒)"), 0);
    m_refresh = digits(kRefreshId, 1);
    label(1027, wxT("ID_TEXT_INPUT_HEX_1"), wxT("16进制输入方式"), 2);
    m_inputMode = choice(kInputModeId, 100, 3);
    ++row;
    // Unlike the helpers above, this one advances `row` itself. Five rows are used before it, so
    // the three boxes land in rows 5, 6 and 7, each spanning columns 1 to 3.
    auto check = [&](int id, const wxChar* key, const wxChar* text) {
        auto* box = new wxCheckBox(this, id, TranslateText(key, text));
        grid->Add(box, wxGBPosition(row++, 1), wxGBSpan(1, 3), wxALIGN_CENTER_VERTICAL);
        return box;
    };
    m_saveImages = check(kSaveImagesId, wxT("ID_AUTO_SAVE_IMG_BARCODE_OK"), wxT("自动保存解码成功图像(非播放)"));
    m_saveBarcodes = check(kSaveBarcodesId, wxT("ID_TEXT_LOCAL_INFO_12"), wxT("解码成功保存条码数据"));
    m_realtime = check(kRealtimeId, wxT("ID_LOCAL_REALTIME_TRANS"), wxT("RFID设备修改参数实时生效"));
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(grid, 0, wxALL, ConvertDialogToPixels(wxSize(8, 0)).x);
    column->Add(new COKButton(this, kSaveId, TranslateText(wxT("ID_COMMAND_DLG_SAVE"), wxT("保存")), wxDefaultPosition,
                              size(64, 18)),
                0, wxALIGN_CENTER_HORIZONTAL | wxBOTTOM, ConvertDialogToPixels(wxSize(0, 12)).y);
    SetSizer(column);

    // Entries follow the order of the language list that the model was given, so the selected
    // index means the same language on both sides.
    for (const LanguageEntry& entry : m_language->m_languages) m_languageList->Append(entry.displayName);
    Fill(m_imageType, CLocalConfigurationModel::ImageTypeItems());
    Fill(m_quality, CLocalConfigurationModel::QualityItems());
    Fill(m_stat, CLocalConfigurationModel::StatIntervalItems());
    Fill(m_inputMode, CLocalConfigurationModel::InputModeItems());
    // Must come after the lists are filled: ShowForm ignores an index beyond the list's count, so
    // an empty list would stay without a selection.
    ShowForm(m_model->Load());

    // Its own font: the shared face and height at normal weight, also after the
    // base has put the shared font on at opening.
    auto ownFont = [this] {
        wxFont font = skin::DefaultFont();
        font.SetWeight(wxFONTWEIGHT_NORMAL);
        SetFont(font);
        // Children that already exist do not follow a font change of their parent, so each is set
        // in turn; Fit then resizes the dialog to the new label widths.
        for (wxWindow* child : GetChildren()) child->SetFont(font);
        Fit();
    };
    ownFont();
    // `ownFont` is copied into the handler because it runs after the constructor has returned; it
    // holds nothing but `this`. The event is not skipped, so the default data transfer is made
    // here.
    Bind(wxEVT_INIT_DIALOG, [this, ownFont](wxInitDialogEvent&) {
        ownFont();
        TransferDataToWindow();
    });

    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSave(); }, kSaveId);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowse(); }, kBrowseId);
    // Enter never ends the dialog: typed values are kept until Save or close.
    Bind(wxEVT_BUTTON, [](wxCommandEvent&) {}, wxID_OK);
    // Cancelling takes the same way as closing the window, so changed values raise the question
    // there too.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCloseRequest(); }, wxID_CANCEL);
    // The hook sees keys before the focused control does, so Enter does not press a focused button
    // either. Other keys must be skipped on or they would be lost.
    Bind(wxEVT_CHAR_HOOK, [](wxKeyEvent& e) {
        if (e.GetKeyCode() == WXK_RETURN || e.GetKeyCode() == WXK_NUMPAD_ENTER) return;
        e.Skip();
    });
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { OnCloseRequest(); });
}

// A list without a selection gives wxNOT_FOUND (-1), which goes into the form unchanged; ShowForm
// ignores that value on the way back.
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

// ChangeValue sets the text without sending a text event, unlike SetValue.
void CLocalConfigurationDlg::ShowForm(const CLocalConfigurationModel::Form& f) {
    m_imagePath->ChangeValue(f.imagePath);
    auto select = [](wxChoice* c, int i) {
        // With three entries, 0 to 2 are selected, while -1 or 3 leaves the list as it was.
        // SetSelection itself expects a valid index.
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

// Changes only the edit: the chosen folder is stored on Save, and a cancelled chooser keeps the
// old text.
void CLocalConfigurationDlg::OnBrowse() {
    wxDirDialog chooser(this, wxString(), m_imagePath->GetValue());
    if (chooser.ShowModal() == wxID_OK) m_imagePath->SetValue(chooser.GetPath());
}

// Both failures return before Finish, so the dialog stays open with the typed values and the user
// can correct them or try again. Only a successful save ends it with IDOK.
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
    // A changed language gets its own message because it takes effect at the next start.
    skin::ShowMessage(out.languageChanged
                          ? TranslateText(wxT("ID_SAVE_OK_CHANGE_LANG"), wxT("保存成功,修改语言下次启动生效!"))
                          : TranslateText(wxT("ID_SAVE_OK"), wxT("保存成功!")),
                      MB_OK, this);
    Finish(IDOK);
}

// Without changes the dialog closes at once. Otherwise OK saves, and any other answer drops the
// changes and closes with IDCANCEL.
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
    // A blank path would make the save stop with the empty-path message, so the path from the
    // model's settings is put back first and the other changes can still be saved.
    if (wxString(m_imagePath->GetValue()).Trim(true).Trim(false).empty())
        m_imagePath->ChangeValue(m_model->Settings().imagePath);
    // OnSave closes the dialog only on success; after a failed save the close request has no
    // effect and the form stays.
    OnSave();
}

// Keeps the result for EndResult-style reading outside a modal loop as well; EndModal is valid
// only inside one.
void CLocalConfigurationDlg::Finish(int result) {
    m_endResult = result;
    if (IsModal()) EndModal(result);
}
