#pragma once
// The program options ([cfg] of zeph.ini): image folder, quality and type,
// language, NG counts, network refresh interval, statistics interval, input mode
// and three switches. Save stores them; closing with changes asks first.
#include "shell/dialogs/LocalConfigurationModel.h"
#include "shell/widgets/HalvorBaseDlg.h"

#include <memory>

class wxCheckBox;
class wxChoice;
class wxTextCtrl;

class CLocalConfigurationDlg : public CHalvorBaseDlg {
public:
    enum : int {
        kImagePathId = 1006, kBrowseId = 1020, kQualityId = 1010, kImageTypeId = 1013, kLanguageId = 1016,
        kNgCountId = 1311, kNgGetId = 1313, kRefreshId = 1315, kStatId = 1018, kInputModeId = 1011,
        kSaveImagesId = 1776, kSaveBarcodesId = 1777, kRealtimeId = 1780, kSaveId = 1043,
    };

    // `language` is the main window's text table: its languages and its settings.
    CLocalConfigurationDlg(wxWindow* parent, CLanguageXmlInfo* language);

    void OnSave();
    void OnCloseRequest();
    void OnBrowse();

    CLocalConfigurationModel::Form ReadForm() const;
    void ShowForm(const CLocalConfigurationModel::Form& form);
    wxWindow* Control(int id) const { return FindWindow(id); }
    int EndResult() const { return m_endResult; }

private:
    void Finish(int result);
    CLanguageXmlInfo* m_language;
    std::unique_ptr<CLocalConfigurationModel> m_model;
    wxTextCtrl* m_imagePath = nullptr;
    wxChoice* m_quality = nullptr;
    wxChoice* m_imageType = nullptr;
    wxChoice* m_languageList = nullptr;
    wxTextCtrl* m_ngCount = nullptr;
    wxTextCtrl* m_ngGet = nullptr;
    wxTextCtrl* m_refresh = nullptr;
    wxChoice* m_stat = nullptr;
    wxChoice* m_inputMode = nullptr;
    wxCheckBox* m_saveImages = nullptr;
    wxCheckBox* m_saveBarcodes = nullptr;
    wxCheckBox* m_realtime = nullptr;
    int m_endResult = 0;
};
