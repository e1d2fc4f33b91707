#include "dataformat/DataFormatRuleMntDlg.h"

#include "connection/SaveCfg.h"
#include "dataformat/DataFormatWidgets.h"
#include "dataformat/model/NodeStripLayout.h"
#include "description/CmdGetRangeLenMnt.h"
#include "description/CmdNameXmlInfo.h"
#include "description/DescriptionText.h"
#include "shell/LanguageXmlInfo.h"
#include "shell/LayoutMetrics.h"
#include "shell/dialogs/WaitDlg.h"
#include "shell/widgets/SkinButtons.h"
#include "shell/widgets/SkinEnv.h"

#include <wx/display.h>
#include <wx/icon.h>

#include <algorithm>
#include <functional>

// ---------------------------------------------------------------------------
// Rule manager

CDataFormatRuleMntDlg::CDataFormatRuleMntDlg(wxWindow* parent)
    : CHalvorBasePage(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxHSCROLL),
      m_ruleWidth(ScaleToScreen(360)) {
    Bind(wxEVT_SCROLLWIN_TOP, &CDataFormatRuleMntDlg::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_BOTTOM, &CDataFormatRuleMntDlg::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_LINEUP, &CDataFormatRuleMntDlg::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_LINEDOWN, &CDataFormatRuleMntDlg::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_PAGEUP, &CDataFormatRuleMntDlg::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_PAGEDOWN, &CDataFormatRuleMntDlg::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_THUMBTRACK, &CDataFormatRuleMntDlg::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_THUMBRELEASE, &CDataFormatRuleMntDlg::OnScroll, this);
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        RecalcLayout();
        e.Skip();
    });
}

CDataFormatRuleMntDlg::~CDataFormatRuleMntDlg() { ClearRules(); }

void CDataFormatRuleMntDlg::LoadSymbologyList() {
    m_symbologies = ::LoadSymbologyList(pages::ConfigFilePath(wxT("Symbologies.xml")));
}

bool CDataFormatRuleMntDlg::OnInitDialog() {
    LoadSymbologyList();
    if (!m_item) return true;
    m_maxRuleLength = 0;
    if (!m_item->m_lengthQuery.empty() && m_item->m_cmdObject) {
        if (CCmdGetRangeLenMnt* lengths = m_item->m_cmdObject->GetLengthTable()) {
            long value = 0;
            const std::optional<wxString> reply = lengths->GetReply(m_item->m_lengthQuery);
            if (reply && reply->ToLong(&value) && value > 0) m_maxRuleLength = int(value);
        }
    }
    AddRule();
    ReadValue(m_item->m_currentValue);
    return true;
}

CDataFormatRuleDlg* CDataFormatRuleMntDlg::AddRule() {
    auto* rule = new CDataFormatRuleDlg(&m_symbologies, m_nextRuleNumber++, this);
    rule->SetCommandName(m_commandName);
    rule->SetDeleteHandler([this](CDataFormatRuleDlg* r) { CallAfter([this, r] { DeleteRule(r); }); });
    m_rules.push_back(rule);
    rule->OnInitDialog();
    rule->SetMaxRuleLength(m_maxRuleLength);
    rule->ResetRule();
    rule->Show();
    RecalcLayout();
    return rule;
}

void CDataFormatRuleMntDlg::DeleteRule(CDataFormatRuleDlg* rule) {
    if (m_rules.size() == 1) {
        m_rules[0]->ParseRuleText(wxString());
    } else {
        auto it = std::find(m_rules.begin(), m_rules.end(), rule);
        if (it != m_rules.end()) {
            (*it)->Destroy();
            m_rules.erase(it);
        }
    }
    RecalcLayout();
}

void CDataFormatRuleMntDlg::ClearRules() {
    for (CDataFormatRuleDlg* rule : m_rules) rule->Destroy();
    m_rules.clear();
    m_nextRuleNumber = 0;
}

wxString CDataFormatRuleMntDlg::ComposeValue() {
    std::vector<const CDataFormatRule*> rules;
    for (CDataFormatRuleDlg* dlg : m_rules) rules.push_back(&dlg->Rule());
    return ComposeDataFormatValue(rules, m_symbologies);
}

void CDataFormatRuleMntDlg::ReadValue(const wxString& value) {
    ClearRules();
    const std::vector<CDataFormatRule> read = ReadDataFormatRules(value, IsAddMode(m_commandName), m_symbologies);
    for (const CDataFormatRule& rule : read) AddRule()->SetRule(rule);
    AddRule();
}

void CDataFormatRuleMntDlg::StoreValue() {
    if (!m_item) return;
    StoreComposedValue(ComposeValue());
}

void CDataFormatRuleMntDlg::StoreComposedValue(const wxString& composed) {
    if (!m_item) return;
    // The device's rules in the other form of the headers are the same rules:
    // its own text stays, so no change shows where none is recorded.
    const wxString value = IsSameDataFormatValue(composed, m_item->m_deviceValue) ? m_item->m_deviceValue : composed;
    m_item->m_currentValue = value;
    m_item->SetDataFormatValue(value, DataFormatCompareValue(value), &value);
}

void CDataFormatRuleMntDlg::UpdateScrollRange() {
    const int clientWidth = GetClientSize().x;
    const RuleScrollRange range = RuleManagerScrollRange(m_ruleWidth, int(m_rules.size()), clientWidth);
    m_horizontal = std::clamp(m_horizontal, 0, std::max(0, range.maximum - range.page + 1));
    SetScrollbar(wxHORIZONTAL, m_horizontal, range.page, range.maximum + 1);
}

void CDataFormatRuleMntDlg::RecalcLayout() {
    UpdateScrollRange();
    if (m_rules.empty()) return;
    const int height = GetClientSize().y;
    for (size_t i = 0; i < m_rules.size(); ++i)
        m_rules[i]->SetSize(RuleManagerX(m_ruleWidth, int(i), m_horizontal), 0, m_ruleWidth, height);
}

void CDataFormatRuleMntDlg::ScrollTo(int position) {
    const RuleScrollRange range = RuleManagerScrollRange(m_ruleWidth, int(m_rules.size()), GetClientSize().x);
    m_horizontal = std::clamp(position, 0, std::max(0, range.maximum - range.page + 1));
    RecalcLayout();
}

void CDataFormatRuleMntDlg::OnScroll(wxScrollWinEvent& e) {
    if (e.GetOrientation() != wxHORIZONTAL) return;
    const int page = GetClientSize().x;
    const wxEventType type = e.GetEventType();
    int position = m_horizontal;
    if (type == wxEVT_SCROLLWIN_LINEUP) position -= 10;
    else if (type == wxEVT_SCROLLWIN_LINEDOWN) position += 10;
    else if (type == wxEVT_SCROLLWIN_PAGEUP) position -= page;
    else if (type == wxEVT_SCROLLWIN_PAGEDOWN) position += page;
    else if (type == wxEVT_SCROLLWIN_TOP) position = 0;
    else if (type == wxEVT_SCROLLWIN_BOTTOM) position = 1 << 30;
    else position = e.GetPosition();
    ScrollTo(position);
}

// ---------------------------------------------------------------------------
// Top strip

CDataFormatRuleTitleDlg::CDataFormatRuleTitleDlg(wxWindow* parent, CDataFormatRuleMntDlg* rules, CCmdNameXmlInfo* item)
    : CHalvorBasePage(parent, wxID_ANY), m_rules(rules), m_item(item) {
    m_insert = new COKButton(this, kInsertId, wxString());
    m_save = new COKButton(this, kSaveId, wxString());
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnInsert(); }, kInsertId);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSave(); }, kSaveId);
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        RecalcLayout();
        e.Skip();
    });
}

bool CDataFormatRuleTitleDlg::OnInitDialog() {
    m_insert->SetLabel(TranslateText(wxT("ID_TEXT_INSERT_NEW_RULE"), L"插入新规则"));
    m_save->SetLabel(TranslateText(wxT("ID_IMAGE_SAVE"), L"保存"));
    ApplyDefaultFont();
    RecalcLayout();
    return true;
}

void CDataFormatRuleTitleDlg::RecalcLayout() {
    if (!m_save) return;
    const wxRect area = wxRect(GetClientSize()).Deflate(2);
    const int width = ScaleToScreen(120);
    const int saveX = area.GetRight() + 1 - 4 - width;
    m_save->SetSize(saveX, area.y, width, area.height);
    m_insert->SetSize(saveX - 4 - width, area.y, width, area.height);
}

void CDataFormatRuleTitleDlg::OnInsert() {
    if (m_rules) m_rules->AddRule();
}

void CDataFormatRuleTitleDlg::OnSave() {
    if (!m_rules || !m_item) return;
    CSaveCfg* cfg = m_item->m_cmdObject ? dynamic_cast<CSaveCfg*>(m_item->m_cmdObject) : nullptr;
    if (cfg && cfg->IsOnline()) {
        // The value is composed here, from the windows; the worker only hands it
        // to the item. The row is detached meanwhile so that the worker never
        // touches a window, and its changed mark is refreshed here afterwards.
        const wxString value = m_rules->ComposeValue();
        CDataFormatRuleMntDlg* rules = m_rules;
        std::function<bool()> task = [rules, value] {
            rules->StoreComposedValue(value);
            return true;
        };
        ISettingControl* control = m_item->m_control;
        m_item->m_control = nullptr;
        CWaitDlg dlg(GetParent());
        dlg.SetTask([](intptr_t argument, WaitCancelFlag*, WaitProgress*) -> int32_t {
            return (*reinterpret_cast<std::function<bool()>*>(argument))() ? 1 : 0;
        }, reinterpret_cast<intptr_t>(&task));
        dlg.SetRunner(cfg);
        dlg.ShowModal();
        m_item->m_control = control;
        m_item->RefreshChangedMark();
        return;
    }
    const wxString value = m_rules->ComposeValue();
    m_item->m_currentValue = value;
    m_item->CommitValue();
}

// ---------------------------------------------------------------------------
// Editor window

CDataformatDomdalDlg::CDataformatDomdalDlg(wxWindow* parent)
    : CHalvorBaseDlg(parent, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                     wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {
    Bind(wxEVT_INIT_DIALOG, [this](wxInitDialogEvent&) { OnInitDialog(); });
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        RecalcLayout();
        e.Skip();
    });
}

bool CDataformatDomdalDlg::OnInitDialog() {
    if (m_initialised) return true;
    m_initialised = true;
    SetProgramIcon(this);
    m_manager = new CDataFormatRuleMntDlg(this);
    m_manager->SetItem(m_item);
    m_manager->SetCommandName(m_item ? m_item->m_commandName : wxString());
    m_manager->OnInitDialog();
    m_manager->Show();
    m_title = new CDataFormatRuleTitleDlg(this, m_manager, m_item);
    m_title->OnInitDialog();
    m_title->Show();
    SetTitle(TranslateText(wxT("ID_FRDTEXT_DFMSET"), L"数据编辑器"));
    const wxRect screen = wxDisplay(0u).GetGeometry();
    SetSize(0, 0, screen.width, screen.height);
    RecalcLayout();
    // The toolkit centres a dialog on its parent as it first shows it, by the size
    // it was made with: the editor is placed on the whole screen again once shown.
    CallAfter([this, screen] { SetSize(screen.x, screen.y, screen.width, screen.height, wxSIZE_FORCE); });
    return true;
}

void CDataformatDomdalDlg::RecalcLayout() {
    if (!m_title || !m_manager) return;
    const wxSize client = GetClientSize();
    const int strip = ScaleToScreen(30);
    m_title->SetSize(0, 0, client.x, strip);
    m_manager->SetSize(0, strip, client.x, std::max(0, client.y - strip));
}
