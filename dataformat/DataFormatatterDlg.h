#pragma once
// The formatting-command editor: the command bar of ten folders, up to three
// parameter inputs fed by the character keyboard or the keypad, the ordered
// command list with Up, Down, Add and Finish. Its rules live in
// CDataFormatatterModel; the window shows the model's state after every step.
#include "dataformat/DataFormatatterModel.h"
#include "shell/widgets/HalvorBaseDlg.h"

class CAsciiKeyBoardCtrl;
class CKeyBoardCtrl;
class CCmdListBox;
class CDataFormatatterEdit;
class CFormatCommandBar;
class COKButton;
class CCancelButton;
class wxStaticText;

class CDataFormatatterDlg : public CHalvorBaseDlg {
public:
    enum : int {
        kBarId = 1000, kListId = 1081, kField1Id = 1082, kField2Id = 1083, kField3Id = 1088,
        kCaption1Id = 1084, kCaption2Id = 1085, kCaption3Id = 1089, kHelpId = 1176,
        kAsciiId = 1086, kKeypadId = 1090, kAddId = 1077, kUpId = 1079, kDownId = 1080,
    };

    explicit CDataFormatatterDlg(wxWindow* parent);
    ~CDataFormatatterDlg() override;

    void SetSequence(const wxString& sequence) { m_model.SetSequence(sequence); }
    void SetLengthLimit(int limit) { m_model.SetLengthLimit(limit); }
    const wxString& GetSequence() const { return m_model.Sequence(); }

    // Handlers, also driven by tests.
    bool OnInitDialog();
    void OnBarNotify(int index);
    void OnCommandSelected();
    void OnCommandDeleted();
    void OnAddCommand();
    void OnMoveUp();
    void OnMoveDown();
    void OnKeyText(const wxString& keyText);
    void OnInputFocus(int row);
    void OnOK();
    void RecalcLayout() override;

    CDataFormatatterModel& Model() { return m_model; }
    CFormatCommandBar* Bar() const { return m_bar; }
    CCmdListBox* List() const { return m_list; }
    CDataFormatatterEdit* Field(int row) const { return m_fields[row]; }
    CAsciiKeyBoardCtrl* Ascii() const { return m_ascii; }
    CKeyBoardCtrl* Keypad() const { return m_keypad; }
    COKButton* AddButton() const { return m_add; }
    wxStaticText* Caption(int row) const { return m_captions[row]; }
    wxStaticText* Help() const { return m_help; }

private:
    // The model's state onto the windows.
    void Sync();
    void End(int result);
    wxSize Pixels(const wxSize& dialogUnits) const;

    CDataFormatatterModel m_model;
    CFormatCommandBar* m_bar = nullptr;
    CCmdListBox* m_list = nullptr;
    CDataFormatatterEdit* m_fields[3] = {nullptr, nullptr, nullptr};
    wxStaticText* m_captions[3] = {nullptr, nullptr, nullptr};
    wxStaticText* m_help = nullptr;
    CAsciiKeyBoardCtrl* m_ascii = nullptr;
    CKeyBoardCtrl* m_keypad = nullptr;
    COKButton* m_add = nullptr;
    COKButton* m_finish = nullptr;
    CCancelButton* m_up = nullptr;
    CCancelButton* m_down = nullptr;
    CCancelButton* m_cancel = nullptr;
    wxSize m_unit{1000, 1000};
    bool m_syncing = false;
    bool m_initialised = false;
};
