#include "dataformat/DataFormatRuleDlg.h"

#include "dataformat/DataFormatWidgets.h"
#include "dataformat/DataFormatatterDlg.h"
#include "shell/LanguageXmlInfo.h"
#include "shell/LayoutMetrics.h"
#include "shell/Utilities.h"
#include "shell/widgets/PrivateMessages.h"
#include "shell/widgets/SkinButtons.h"

#include <wx/choice.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

CDataFormatRuleDlg::CDataFormatRuleDlg(const SymbologyList* symbologies, int ruleNumber, wxWindow* parent)
    : CHalvorBasePage(parent, wxID_ANY), m_symbologies(symbologies), m_ruleNumber(ruleNumber) {
    const int labelIds[4] = {kFormatLabelId, kSymbologyLabelId, kLengthLabelId, kCommandsLabelId};
    for (int i = 0; i < 4; ++i) m_labels[i] = new wxStaticText(this, labelIds[i], wxString());
    m_format = new wxChoice(this, kFormatId);
    m_symbology = new wxChoice(this, kSymbologyId);
    m_length = new wxTextCtrl(this, kLengthId, wxString(), wxDefaultPosition, wxDefaultSize, 0,
                              wxTextValidator(wxFILTER_DIGITS));
    m_nodes = new CDataFormatCmdInfoStatic(this, kNodesId);
    m_editor = new COKButton(this, kEditorId, wxString());
    m_delete = new CPngFileButton(this, kDeleteId);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnEditor(); }, kEditorId);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnDeleteRule(); }, kDeleteId);
    Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnFormatChanged(); }, kFormatId);
    Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { m_rule.ForgetKept(); }, kSymbologyId);
    m_length->Bind(wxEVT_TEXT, [this](wxCommandEvent& e) {
        OnLengthChanged();
        e.Skip();
    });
    m_length->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
        OnLengthFocusLost();
        e.Skip();
    });
    Bind(wxEVT_PRIVATE_MESSAGE, [this](CPrivateMessageEvent& e) {
        if (e.GetMessage() == WM_DFM_NODE_REMOVED) OnNodeRemoved();
        else e.Skip();
    });
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        RecalcLayout();
        e.Skip();
    });
}

bool CDataFormatRuleDlg::OnInitDialog() {
    m_labels[0]->SetLabel(TranslateText(wxT("ID_DATAFORMAT_DATA_FORMAT_TYPE"), wxString()));
    m_labels[1]->SetLabel(TranslateText(wxT("ID_DATAFORMAT_DATA_FORMAT_SYMBOLOGY"), wxString()));
    m_labels[2]->SetLabel(TranslateText(wxT("ID_DATAFORMAT_DATA_FORMAT_LENGTH"), wxString()));
    m_labels[3]->SetLabel(TranslateText(wxT("ID_DATAFORMAT_DATA_FORMAT_CMD_SEQ"), wxString()));
    m_editor->SetLabel(TranslateText(wxT("ID_DATAFORMAT_DATA_FORMAT_EDITOR"), wxString()));
    m_delete->SetLabel(TranslateText(wxT("ID_IMAGE_Prepro_DEL"), L"删除"));
    m_delete->SetColours(wxColour(240, 240, 240), wxColour(235, 235, 235));
    m_delete->SetImages(wxT("close2.png"), wxT("close3.png"));
    m_length->SetMaxLength(4);
    m_symbology->Clear();
    if (m_symbologies)
        for (size_t i = 0; i < m_symbologies->size(); ++i) m_symbology->Append((*m_symbologies)[i].name);
    ApplyDefaultFont();
    ShowRule();
    RecalcLayout();
    return true;
}

void CDataFormatRuleDlg::FillFormatSelector() {
    m_format->Clear();
    if (IsAddMode()) {
        for (int i = 0; i < 4; ++i) m_format->Append(wxString::Format(wxT("Data Format %d"), i));
        m_format->SetSelection(m_rule.format >= 0 && m_rule.format <= 3 ? m_rule.format : 0);
    } else {
        m_format->Append(wxString::Format(wxT("Data Format %d"), m_rule.format));
        m_format->SetSelection(0);
    }
}

void CDataFormatRuleDlg::ShowRule() {
    m_showing = true;
    FillFormatSelector();
    if (m_symbology->GetCount() > 0)
        m_symbology->SetSelection(m_rule.symbology >= 0 && unsigned(m_rule.symbology) < m_symbology->GetCount()
                                      ? m_rule.symbology
                                      : 0);
    m_length->ChangeValue(wxString::Format(wxT("%u"), m_rule.length));
    FillCommandList();
    m_showing = false;
}

const CDataFormatRule& CDataFormatRuleDlg::Rule() {
    const int selected = m_symbology->GetSelection();
    m_rule.symbology = selected == wxNOT_FOUND ? 0 : selected;
    return m_rule;
}

wxString CDataFormatRuleDlg::GetRuleText() { return Rule().GetRuleText(m_symbologies ? *m_symbologies : SymbologyList()); }

void CDataFormatRuleDlg::ParseRuleText(const wxString& text) {
    m_rule.ParseRuleText(text, IsAddMode(), m_symbologies ? *m_symbologies : SymbologyList());
    ShowRule();
}

void CDataFormatRuleDlg::SetRule(const CDataFormatRule& rule) {
    m_rule = rule;
    ShowRule();
}

void CDataFormatRuleDlg::ResetRule() {
    m_rule.ResetRule();
    ShowRule();
}

void CDataFormatRuleDlg::FillCommandList() {
    m_nodes->ClearNodes();
    std::vector<wxString> commands;
    if (!SplitFormatCommands(m_rule.commands, commands)) return;
    for (const wxString& command : commands) m_nodes->AddNode(command, command, true);
}

void CDataFormatRuleDlg::OnEditor() {
    // The stored sequence goes to the editor, not the nodes: a sequence that does
    // not split shows no nodes and must not become the empty list.
    CDataFormatatterDlg dlg(this);
    dlg.SetSequence(m_rule.commands);
    dlg.SetLengthLimit(m_maxRuleLength - 12);
    if (dlg.ShowModal() == wxID_OK) ApplyEditorResult(dlg.GetSequence());
}

void CDataFormatRuleDlg::ApplyEditorResult(const wxString& sequence) {
    m_rule.commands = sequence;
    m_rule.ForgetKept();
    FillCommandList();
}

void CDataFormatRuleDlg::OnLengthChanged() {
    if (m_showing) return;
    unsigned long value = 0;
    // An empty field keeps the last length.
    if (m_length->GetValue().empty() || !m_length->GetValue().ToULong(&value)) return;
    m_rule.length = unsigned(value);
    m_rule.ForgetKept();
}

void CDataFormatRuleDlg::OnLengthFocusLost() {
    if (m_length->GetValue().empty()) m_length->ChangeValue(wxString::Format(wxT("%d"), int(m_rule.length)));
}

void CDataFormatRuleDlg::OnFormatChanged() {
    const int selected = m_format->GetSelection();
    m_rule.format = IsAddMode() && selected != wxNOT_FOUND ? selected : (IsAddMode() ? 0 : m_rule.format);
    m_rule.ForgetKept();
}

void CDataFormatRuleDlg::OnDeleteRule() {
    if (m_onDelete) m_onDelete(this);
}

void CDataFormatRuleDlg::OnNodeRemoved() {
    m_rule.commands = m_nodes->GetCommands();
    m_rule.ForgetKept();
}

void CDataFormatRuleDlg::RecalcLayout() {
    if (!m_symbology) return;
    const wxRect client(GetClientSize());
    const int r = ScaleToScreen(30), w = ScaleToScreen(120), e = ScaleToScreen(80);
    const int right = client.GetRight() + 1 - 2;
    m_delete->SetSize(client.GetRight() + 1 - 26, client.y + 4, 24, 24);
    const int row1 = client.y + 32;
    const int row2 = client.y + r + 36;
    const int row3 = row2 + r + 4;
    const int valueWidth = std::max(10, right - w - 8);
    m_labels[0]->SetSize(4, row1, w, r);
    m_format->SetSize(w + 8, row1, valueWidth, -1);
    m_labels[1]->SetSize(4, row2, w, r);
    m_symbology->SetSize(w + 8, row2, valueWidth, -1);
    m_labels[2]->SetSize(4, row3, w, r);
    m_length->SetSize(w + 8, row3, valueWidth, r);
    m_labels[3]->SetSize(4, row3 + r + 4, w, r);
    const int editorTop = client.GetBottom() + 1 - 4 - r;
    m_editor->SetSize(right - e, editorTop, e, r);
    const int listTop = row3 + 2 * r + 8;
    m_nodes->SetSize(4, listTop, std::max(10, right - 4), std::max(10, editorTop - 4 - listTop));
}
