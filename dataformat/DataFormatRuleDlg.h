#pragma once
// One data-format rule inside the rule manager: its data format, symbology,
// length and command sequence (one node per command; nodes can be deleted),
// the Editor button that opens the formatting-command editor and the button
// that removes the rule.
#include "dataformat/model/DataFormatValue.h"
#include "shell/widgets/HalvorBaseDlg.h"

#include <functional>

class CDataFormatCmdInfoStatic;
class COKButton;
class CPngFileButton;
class wxChoice;
class wxStaticText;
class wxTextCtrl;

class CDataFormatRuleDlg : public CHalvorBasePage {
public:
    enum : int {
        kFormatId = 1160, kSymbologyId = 1054, kLengthId = 1101, kNodesId = 1507, kEditorId = 1137,
        kDeleteId = 1078, kFormatLabelId = 1164, kSymbologyLabelId = 1168, kLengthLabelId = 1169,
        kCommandsLabelId = 1170,
    };

    CDataFormatRuleDlg(const SymbologyList* symbologies, int ruleNumber, wxWindow* parent);

    void SetCommandName(const wxString& name) { m_commandName = name; }
    void SetMaxRuleLength(int length) { m_maxRuleLength = length; }
    // Called with this dialog when its delete button is pressed.
    void SetDeleteHandler(std::function<void(CDataFormatRuleDlg*)> handler) { m_onDelete = std::move(handler); }

    bool OnInitDialog();
    wxString GetRuleText();
    void ParseRuleText(const wxString& text);
    // A rule read from a value, with what the reader kept of it.
    void SetRule(const CDataFormatRule& rule);
    void ResetRule();
    void FillCommandList();
    const CDataFormatRule& Rule();

    // Handlers, also driven by tests.
    void OnEditor();
    // The editor's result: the new sequence after OK.
    void ApplyEditorResult(const wxString& sequence);
    void OnLengthChanged();
    void OnLengthFocusLost();
    void OnFormatChanged();
    void OnDeleteRule();
    void OnNodeRemoved();
    void RecalcLayout() override;

    wxChoice* FormatSelector() const { return m_format; }
    wxChoice* SymbologySelector() const { return m_symbology; }
    wxTextCtrl* LengthField() const { return m_length; }
    CDataFormatCmdInfoStatic* Nodes() const { return m_nodes; }
    COKButton* EditorButton() const { return m_editor; }
    CPngFileButton* DeleteButton() const { return m_delete; }
    bool IsAddMode() const { return ::IsAddMode(m_commandName); }

private:
    void ShowRule();
    void FillFormatSelector();

    wxChoice* m_format = nullptr;
    wxChoice* m_symbology = nullptr;
    wxTextCtrl* m_length = nullptr;
    CDataFormatCmdInfoStatic* m_nodes = nullptr;
    COKButton* m_editor = nullptr;
    CPngFileButton* m_delete = nullptr;
    wxStaticText* m_labels[4] = {nullptr, nullptr, nullptr, nullptr};
    CDataFormatRule m_rule;
    int m_maxRuleLength = 0;
    const SymbologyList* m_symbologies;
    int m_ruleNumber;
    wxString m_commandName;
    std::function<void(CDataFormatRuleDlg*)> m_onDelete;
    bool m_showing = false;
};
