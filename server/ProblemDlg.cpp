#include "server/ProblemDlg.h"

#include "server/FilingTasks.h"
#include "server/ServerText.h"
#include "shell/LanguageXmlInfo.h"
#include "shell/Utilities.h"
#include "shell/dialogs/WaitDlg.h"
#include "shell/widgets/SkinButtons.h"

#include <wx/filedlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

namespace {

wxString Tr(const serverpages::KeyText& text) {
    return text.key ? TranslateText(wxString::FromUTF8(text.key), wxString::FromUTF8(text.text)) : wxString::FromUTF8(text.text);
}

}  // namespace

CProblemDlg::CProblemDlg(wxWindow* parent) : CHalvorBasePage(parent, IDD) {
    auto button = [this](int id, const wxString& text) {
        return new CCancelButton(this, id, text, wxDefaultPosition, wxSize(100, 30));
    };
    auto* grid = new wxFlexGridSizer(2, 8, 10);
    grid->AddGrowableCol(1);
    grid->AddGrowableRow(0);
    auto label = [&](const wxString& text, int align = wxALIGN_CENTER_VERTICAL) {
        grid->Add(new wxStaticText(this, wxID_ANY, text), 0, align);
    };
    label(wxT("问题描述"), wxALIGN_TOP);
    m_description = new wxTextCtrl(this, ID_DESCRIPTION, wxString(), wxDefaultPosition, wxSize(400, 160),
                                   wxTE_MULTILINE | wxTE_PROCESS_ENTER);
    grid->Add(m_description, 1, wxEXPAND);
    label(wxT("设备型号"));
    m_model = new wxTextCtrl(this, ID_MODEL, wxString(), wxDefaultPosition, wxSize(300, -1));
    m_model->SetMaxLength(serverpages::kProblemModelChars);
    grid->Add(m_model, 0);
    label(wxT("附件(不能超过2M)"));
    auto* attachmentRow = new wxBoxSizer(wxHORIZONTAL);
    m_attachment = new wxTextCtrl(this, ID_ATTACHMENT, wxString(), wxDefaultPosition, wxSize(300, -1));
    attachmentRow->Add(m_attachment, 1, wxALIGN_CENTER_VERTICAL);
    attachmentRow->Add(button(ID_BROWSE, wxT("浏览")), 0, wxLEFT, 10);
    grid->Add(attachmentRow, 0);
    label(wxT("联系电话*"));
    m_phone = new wxTextCtrl(this, ID_PHONE, wxString(), wxDefaultPosition, wxSize(300, -1));
    m_phone->SetMaxLength(serverpages::kPhoneChars);
    m_phone->SetValidator(wxTextValidator(wxFILTER_DIGITS));
    grid->Add(m_phone, 0);
    label(wxT("邮箱*"));
    m_email = new wxTextCtrl(this, ID_EMAIL, wxString(), wxDefaultPosition, wxSize(300, -1));
    m_email->SetMaxLength(serverpages::kEmailChars);
    grid->Add(m_email, 0);
    auto* bottom = new wxBoxSizer(wxHORIZONTAL);
    bottom->AddStretchSpacer();
    bottom->Add(button(ID_HISTORY, wxT("查看历史反馈")), 0, wxALL, 5);
    FindWindow(ID_HISTORY)->Hide();
    bottom->Add(button(ID_SUBMIT, wxT("提交")), 0, wxALL, 5);
    auto* main = new wxBoxSizer(wxVERTICAL);
    main->Add(grid, 1, wxEXPAND | wxALL, 10);
    main->Add(bottom, 0, wxEXPAND | wxALL, 5);
    SetSizer(main);

    Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) {
        switch (e.GetId()) {
        case ID_BROWSE: OnBrowse(); break;
        case ID_SUBMIT: OnSubmit(); break;
        default: e.Skip();
        }
    });
}

void CProblemDlg::OnBrowse() {
    wxFileDialog dlg(this, wxString(), wxString(), wxString(), wxT("File (*.*)|*"), wxFD_OPEN);
    if (dlg.ShowModal() != wxID_OK) return;
    m_attachment->ChangeValue(dlg.GetPath());
}

void CProblemDlg::OnSubmit() {
    m_error = {nullptr, ""};
    std::u16string description = serverpages::Trimmed(U16Text(m_description->GetValue()));
    std::u16string model = U16Text(m_model->GetValue());
    std::u16string email = U16Text(m_email->GetValue());
    serverpages::KeyText check = serverpages::ProblemFormCheck(description, model, email);
    if (check.key) {
        ShowMessageBox(Tr(check));
        return;
    }
    m_record.Fill(description, model, U16Text(m_phone->GetValue()), email);
    m_attachmentPath = U16Text(m_attachment->GetValue());
    m_taskResult = 0;
    CWaitDlg wait(this);
    wait.SetTask(&CProblemDlg::SubmitTask, reinterpret_cast<intptr_t>(this));
    wait.ShowModal();
    if (m_taskResult == 1) {
        ShowMessageBox(TranslateText(wxT("ID_TEXT_DEVICE_Problemfeedbacksuccess"), wxT("问题反馈成功")));
    } else {
        ShowMessageBox(Tr(m_error));
    }
}

int32_t CProblemDlg::SubmitTask(intptr_t self, WaitCancelFlag*, WaitProgress*) {
    auto* page = reinterpret_cast<CProblemDlg*>(self);
    page->m_taskResult = ProblemSubmitTask(LibraryFilingCalls(), page->m_attachmentPath, page->m_record.Info(), page->m_error);
    return 1;
}
