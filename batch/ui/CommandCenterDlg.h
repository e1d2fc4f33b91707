#pragma once
// The command console panel: the user types a command as text or hexadecimal
// digits and reads what went out, what came back and what the device sent
// unasked. The panel only queues commands; its host's device thread sends them
// through PollDevice. Log lines reach the view on the user-interface thread.
#include "batch/CommandCenter.h"
#include "shell/widgets/HalvorBaseDlg.h"

#include <functional>
#include <memory>

class CHistoryCombo;
class COKButton;
class CCancelButton;
class wxCheckBox;
class wxStaticText;
class wxTextCtrl;

class CCommandCenterDlg : public CHalvorBasePage {
public:
    enum : int {
        kLabelId = 1044,
        kCommandId = 1032,
        kSendId = 1033,
        kHexSendId = 1157,
        kPackingId = 1161,
        kTagsId = 1038,
        kExpandId = 1039,
        kHexDisplayId = 1040,
        kSingleDataId = 1041,
        kClearId = 1042,
        kSaveId = 1043,
        kLogId = 1154,
    };

    explicit CCommandCenterDlg(wxWindow* parent);
    ~CCommandCenterDlg() override;

    void SetCommandObject(CSaveCfg* commandObject) { m_model.SetCommandObject(commandObject); }
    void SetConsoleSlot(CConsoleSlot* slot) { m_model.SetConsoleSlot(slot); }
    // One step of device traffic, on the host's device thread.
    int PollDevice() { return m_model.PollDevice(); }
    void EnableControls(bool on);
    bool OnPageEnter() override { return m_model.OnPageEnter() != 0; }
    bool OnPageLeave() override { return m_model.OnPageLeave() != 0; }
    void RecalcLayout() override;

    // Handlers, also driven by tests.
    void OnSend();
    void OnHexSendToggle();
    void OnHexDisplayToggle();
    void OnClear();
    void OnSaveLog();
    // Shows the lines that wait for the view.
    void ShowPendingLines();

    // How the save file is chosen (tests put their own in place).
    using PathChooser = std::function<bool(wxWindow* parent, wxString& path)>;
    void SetPathChooser(PathChooser chooser) { m_chooser = std::move(chooser); }

    CCommandCenter& Model() { return m_model; }
    CHistoryCombo* CommandBox() const { return m_command; }
    wxTextCtrl* LogView() const { return m_log; }
    wxCheckBox* Check(int id) const;
    COKButton* SendButton() const { return m_send; }
    CCancelButton* ClearButton() const { return m_clear; }
    CCancelButton* SaveButton() const { return m_save; }
    static wxString HistoryPath();

private:
    void Init();
    void LoadHistory();
    void OnDestroy();
    void OnPaint();
    void SyncSwitches();

    CCommandCenter m_model;
    wxStaticText* m_label = nullptr;
    CHistoryCombo* m_command = nullptr;
    COKButton* m_send = nullptr;
    wxCheckBox* m_hexSend = nullptr;
    wxCheckBox* m_packing = nullptr;
    wxCheckBox* m_tags = nullptr;
    wxCheckBox* m_expand = nullptr;
    wxCheckBox* m_hexDisplay = nullptr;
    wxCheckBox* m_singleData = nullptr;
    CCancelButton* m_clear = nullptr;
    CCancelButton* m_save = nullptr;
    wxTextCtrl* m_log = nullptr;
    wxRect m_logPanel;
    PathChooser m_chooser;
    // Shared with the posted view updates, which find it false once the panel is gone.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    bool m_destroyed = false;
};
