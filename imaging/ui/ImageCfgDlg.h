#pragma once
// The image-settings dialog: the image type, ratio, format, JPEG quality,
// pre-processing variant and fetch interval among what the device offers. The
// rules live in ImageSettingsForm; this window shows its boxes.
#include <memory>

#include "imaging/ImageCapture.h"
#include "shell/widgets/HalvorBaseDlg.h"

#include <wx/weakref.h>

class CRangeEdit;
class CSaveCfg;
class wxChoice;
class wxStaticText;
class wxTextCtrl;

class CImageCfgDlg : public CHalvorBaseDlg {
public:
    enum : int {
        kTemplate = 162, ID_RESOLUTION = 1100, ID_TYPE = 1136, ID_RATIO = 1141, ID_FORMAT = 1139, ID_QUALITY = 1140,
        ID_INTERVAL = 1180, ID_PREPROCESS = 1142
    };
    // `settings` is saved to `iniPath` on OK.
    CImageCfgDlg(wxWindow* parent, CSaveCfg* command, ImageCaptureSettings* settings, const wxString& iniPath);
    ~CImageCfgDlg() override;

    // The user's choices, as the boxes report them.
    void ChooseType(int position);
    void ChooseFormat(int position);
    // OK: the record takes the boxes' values and is saved.
    void Accept();

    wxChoice* TypeBox() const { return m_type; }
    wxChoice* RatioBox() const { return m_ratio; }
    wxChoice* FormatBox() const { return m_format; }
    wxChoice* QualityBox() const { return m_quality; }
    wxChoice* PreprocessBox() const { return m_preprocess; }
    CRangeEdit* IntervalBox() const { return m_interval; }
    wxTextCtrl* ResolutionBox() const { return m_resolution; }

private:
    static wxWindow* WorkWindow(wxWindow* opener);
    void CentreOverWorkWindow();
    void ShowForm();
    void Fill(wxChoice* box, const ChoiceBox& model);

    CSaveCfg* m_command;
    ImageCaptureSettings* m_settings;
    wxString m_iniPath;
    std::unique_ptr<ImageSettingsForm> m_form;
    int m_width = 640, m_height = 480, m_areaWidth = 640, m_areaHeight = 480;
    wxTextCtrl* m_resolution = nullptr;
    wxChoice *m_type = nullptr, *m_ratio = nullptr, *m_format = nullptr, *m_quality = nullptr,
             *m_preprocess = nullptr;
    wxStaticText *m_qualityLabel = nullptr, *m_preprocessLabel = nullptr;
    CRangeEdit* m_interval = nullptr;
    wxWeakRef<wxWindow> m_over;  // the window it comes up over
};
