#pragma once
// The program's skinned message box with an optional countdown that closes it.
#include "shell/dialogs/MsgBoxModel.h"
#include "shell/widgets/HalvorBaseDlg.h"

#include <wx/timer.h>

class COKButton;
class CCancelButton;
class wxStaticText;

class CMyMsgBox : public CHalvorBaseDlg {
public:
    static constexpr int kTextId = 1084;
    static constexpr int kCountdownTimerId = 0;

    explicit CMyMsgBox(wxWindow* parent);
    ~CMyMsgBox() override;

    // Stores the parameters; an empty caption takes the parent's title.
    void SetParams(wxWindow* parent, const wxString& text, const wxString& caption, int buttonStyle, int countdown,
                   int countingButton);

    // Handlers, also driven by tests.
    void OnInitBox();
    void OnCountdownTick();
    void OnEnter();

    const CMsgBoxModel& Model() const { return m_model; }
    COKButton* FirstButton() const { return m_first; }
    CCancelButton* SecondButton() const { return m_second; }
    wxStaticText* TextLabel() const { return m_label; }
    bool CountdownRunning() const { return m_timer.IsRunning(); }
    // The result when the box ended without a modal run (tests).
    int EndResult() const { return m_endResult; }

private:
    void Finish(int result);
    CMsgBoxModel m_model;
    COKButton* m_first = nullptr;
    CCancelButton* m_second = nullptr;
    wxStaticText* m_label = nullptr;
    wxTimer m_timer;
    bool m_initialised = false;
    int m_endResult = 0;
};

// Shows the box modally and returns IDOK (1) or IDCANCEL (2).
int ShowMyMsgBox(wxWindow* parent, int buttonStyle, const wxString& text, const wxString& caption, int countdown,
                 int countingButton = 1);
