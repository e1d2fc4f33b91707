#include "controls/ButtonControls.h"

#include "connection/SaveCfg.h"
#include "controls/ButtonTasks.h"
#include "controls/RowOperations.h"
#include "description/CmdNameXmlInfo.h"
#include "description/GroupNameXmlInfo.h"
#include "pages/ui/ItemLink.h"
#include "shell/LanguageXmlInfo.h"
#include "shell/LayoutMetrics.h"
#include "shell/UiServices.h"
#include "shell/Utilities.h"
#include "shell/dialogs/WaitDlg.h"
#include "shell/ui/TextMeasure.h"
#include "shell/widgets/SkinButtons.h"
#include "shell/widgets/SkinEnv.h"

#include <wx/stattext.h>

#include <algorithm>
#include <new>

namespace {

int32_t RunStoredTask(intptr_t argument, WaitCancelFlag*, WaitProgress*) {
    return (*reinterpret_cast<std::function<bool()>*>(argument))() ? 1 : 0;
}

CSaveCfg* CommandObjectOf(const CCmdNameXmlInfo* item) {
    return item ? dynamic_cast<CSaveCfg*>(item->m_cmdObject) : nullptr;
}

bool IsOnline(const CCmdNameXmlInfo* item) { return item && item->m_cmdObject && item->m_cmdObject->IsOnline(); }

}  // namespace

bool RefusedWhileSaving(const CSaveCfg* cfg) {
    if (!cfg || !cfg->SaveRunning()) return false;
    ShowMessageBox(CSaveCfg::SaveRunningText());
    return true;
}

bool RunInWaitDialog(wxWindow* parent, CSaveCfg* cfg, std::function<bool()> task) {
    if (RefusedWhileSaving(cfg)) return false;
    CWaitDlg dlg(parent);
    dlg.SetTask(&RunStoredTask, reinterpret_cast<intptr_t>(&task));
    if (cfg) dlg.SetRunner(cfg);
    return dlg.ShowModal() == kWaitResultOk;
}

void InstallComboDeviceTasks() {
    auto parentOf = [](CCmdNameXmlInfo* item) -> wxWindow* {
        auto* control = dynamic_cast<CControlBase*>(item->m_control);
        return control ? control->GetPage() : nullptr;
    };
    ItemDeviceTasks tasks;
    // A refused choice is taken back on the row.
    auto refused = [](CCmdNameXmlInfo* item, CSaveCfg* cfg) {
        if (!RefusedWhileSaving(cfg)) return false;
        if (item->m_control) item->m_control->ShowCurrentValue();
        return true;
    };
    tasks.imageResolution = [parentOf, refused](CCmdNameXmlInfo* item, int value) {
        CSaveCfg* cfg = IsOnline(item) ? CommandObjectOf(item) : nullptr;
        if (!cfg) return false;
        if (refused(item, cfg)) return true;
        ComboTaskResult result;
        const wxString command = item->m_commandName;
        RunInWaitDialog(parentOf(item), cfg,
                        [cfg, command, value, &result] { return RunImageResolutionTask(*cfg, command, value, result); });
        ApplyImageResolution(*cfg, *item, value, result);
        return true;
    };
    tasks.cropMode = [parentOf, refused](CCmdNameXmlInfo* item, int value) {
        CSaveCfg* cfg = IsOnline(item) ? CommandObjectOf(item) : nullptr;
        if (!cfg) return false;
        if (refused(item, cfg)) return true;
        ComboTaskResult result;
        if (!RunInWaitDialog(parentOf(item), cfg, [cfg, value, &result] { return RunCropModeTask(*cfg, value, result); }))
            return false;
        ApplyCropMode(*item, value, result);
        return true;
    };
    InstallItemDeviceTasks(std::move(tasks));
}

// ---- the one-button rows

bool CActionButtonRow::CreateButton(const wxString& caption, bool always) {
    auto* button = new CCancelButton(GetPage(), AllocateWindowId(), caption);
    button->SetFont(RowFont());
    // The row's value column holds the button as the toolkit draws it, padding and all:
    // a page at its least width cuts nothing of it.
    const int width = std::max({MeasureWindowText(caption, button).x + 20, button->GetBestSize().x, GetValueWidth()});
    SetValueWidth(width);
    button->Enable(always || IsOnline(GetItem()));
    button->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnClick(); });
    m_button = button;
    SetValueWindow(button);
    return true;
}

CSaveCfg* CActionButtonRow::OnlineCommandObject() const {
    return IsOnline(GetItem()) ? CommandObjectOf(GetItem()) : nullptr;
}

CButtonControl::CButtonControl() { SetValueWidth(ScaleToScreen(100)); }
CControlBase* CButtonControl::CreateInstance() { return new (std::nothrow) CButtonControl; }

bool CButtonControl::Create() {
    if (!GetItem() || !GetPage()) return false;
    return CreateButton(GetItem()->GetCaption(), false);
}

void CButtonControl::Layout(const RowRect& rect) {
    if (!GetPage() || !m_button) return;
    RowFrame f = TakeRowFrame(rect);
    const int width = m_button->GetSize().x > 0 ? std::max(m_button->GetSize().x, GetValueWidth()) : GetValueWidth();
    PlaceWindow(m_button.get(), {f.valueX, f.top, width, f.height});
}

void CButtonControl::OnClick() {
    CSaveCfg* cfg = OnlineCommandObject();
    if (!cfg || RefusedWhileSaving(cfg)) return;
    const wxString command = GetItem()->m_commandName;
    if (RunInWaitDialog(GetPage(), cfg, [cfg, command] { return RunActionTask(*cfg, command); }))
        ApplyActionValues(*cfg, false);
    else
        ShowMessageBox(ActionFailureText(*cfg, command));
}

CButtonGetTextControl::CButtonGetTextControl() : m_buttonHeight(g_rowHeight) { SetRowHeight(g_rowHeight); }
CControlBase* CButtonGetTextControl::CreateInstance() { return new (std::nothrow) CButtonGetTextControl; }

bool CButtonGetTextControl::Create() {
    if (!GetItem() || !GetPage()) return false;
    CreateLabel(wxString());  // the answer area
    CreateButton(GetItem()->GetCaption(), false);
    m_buttonHeight = g_controlHeight;
    SetRowHeight(4 * g_controlHeight + m_buttonHeight + 6);
    return true;
}

void CButtonGetTextControl::Layout(const RowRect& rect) {
    if (!GetPage()) return;
    RowFrame f = TakeRowFrame(rect);
    PlaceWindow(m_button.get(), {f.valueX, f.top, GetValueWidth(), m_buttonHeight});
    PlaceWindow(GetLabel(), {f.labelX, f.top + m_buttonHeight + 6, f.right - f.labelX - 10, 4 * g_controlHeight});
}

void CButtonGetTextControl::OnClick() {
    CSaveCfg* cfg = OnlineCommandObject();
    if (!cfg || RefusedWhileSaving(cfg)) return;
    const wxString command = GetItem()->m_commandName;
    wxString answer;
    RunInWaitDialog(GetPage(), cfg, [cfg, command, &answer] { return RunGetTextTask(*cfg, command, answer); });
    m_answer = answer;
    if (GetLabel()) GetLabel()->SetLabel(m_answer);
}

CControlBase* CButtonUpdateControl::CreateInstance() { return new (std::nothrow) CButtonUpdateControl; }

bool CButtonUpdateControl::Create() {
    if (!GetItem() || !GetPage()) return false;
    m_createdHeight = GetRowHeight();
    return CreateButton(GetItem()->GetCaption(), false);
}

void CButtonUpdateControl::Layout(const RowRect& rect) {
    if (!GetPage()) return;
    RowFrame f = TakeRowFrame(rect);
    // The row's share of the width, or more where the caption needs it.
    const int width = std::max((f.right - f.left - 40) / 3, m_button ? m_button->GetBestSize().x : 0);
    PlaceWindow(m_button.get(), {f.valueX, f.top, width, m_createdHeight});
}

void CButtonUpdateControl::OnClick() {
    CSaveCfg* cfg = OnlineCommandObject();
    if (!cfg) return;
    const wxString command = GetItem()->m_commandName;
    if (RunInWaitDialog(GetPage(), cfg, [this, cfg, command] { return RunUpdateTask(*cfg, command, m_names, m_values); }))
        ApplyUpdateValues(cfg->GetPageDescription(), m_names, m_values);
}

CDefaultButtonControl::CDefaultButtonControl() { SetValueWidth(ScaleToScreen(100)); }
CControlBase* CDefaultButtonControl::CreateInstance() { return new (std::nothrow) CDefaultButtonControl; }

bool CDefaultButtonControl::Create() {
    if (!GetItem() || !GetPage()) return false;
    return CreateButton(TranslateText(wxT("ID_DEFAULT"), wxT("Default")), true);
}

void CDefaultButtonControl::Layout(const RowRect& rect) {
    if (!GetPage()) return;
    RowFrame f = TakeRowFrame(rect);
    PlaceWindow(m_button.get(), {f.valueX, f.top, GetValueWidth(), f.height});
}

void CDefaultButtonControl::OnClick() {
    CGroupNameXmlInfo* group = GetGroup() ? GetGroup() : (GetItem() ? GetItem()->m_group : nullptr);
    if (group) group->RestoreDefaults();
}

// ---- RADIO

CToggleButtonControl::CToggleButtonControl() {
    SetRowHeight(ScaleToScreen(32));
    const wxImage on = skin::Picture(wxT("turnon.png"));
    if (on.IsOk()) {
        SetRowHeight(on.GetHeight() + 4);
        m_pictureWidth = on.GetWidth() + 4;
    }
}

CControlBase* CToggleButtonControl::CreateInstance() { return new (std::nothrow) CToggleButtonControl; }

bool CToggleButtonControl::Create() {
    CCmdNameXmlInfo* item = GetItem();
    if (!item || !GetPage()) return false;
    CreateLabel(item->GetLabelText());
    auto* check = new CCheckButton(GetPage(), AllocateWindowId());
    check->SetLabel(item->GetCaption());
    check->SetFace(skin::FromColorRef(item->m_colour));
    check->SetRightAligned(true);
    check->BindItem(GetLink());
    m_states = MakeSwitchStates(item->m_settingsList, IsOnline(item), item->m_minimum, item->m_maximum);
    check->SetOffState(m_states.offText, static_cast<int>(m_states.off));
    check->SetOnState(m_states.onText, static_cast<int>(m_states.on));
    m_switch = check;
    SetValueWindow(check);
    ShowSwitch(item->m_currentValue);
    return true;
}

void CToggleButtonControl::ShowSwitch(const wxString& value) {
    if (!m_switch) return;
    m_switch->SetCheck(m_states.IsOn(value) ? 1 : 0);
    m_switch->Refresh();
}

void CToggleButtonControl::ShowValue(int kind) {
    SetChangedMark(false);
    if (GetItem()) ShowSwitch(GetItem()->GetValueByKind(kind));
}

void CToggleButtonControl::ShowCurrentValue() {
    if (GetItem()) ShowSwitch(GetItem()->m_currentValue);
}

void CToggleButtonControl::Layout(const RowRect& rect) {
    if (!GetPage()) return;
    RowFrame f = TakeRowFrame(rect);
    PlaceWindow(GetLabel(), {f.labelX, f.top, GetLabelWidth(), f.height});
    int right = f.labelX + GetLabelWidth() + GetValueWidth() + 10;
    if (right > f.right) right = f.right - 10;
    const int width = (m_pictureWidth != 0 && m_pictureWidth < GetValueWidth()) ? m_pictureWidth : GetValueWidth();
    PlaceWindow(m_switch.get(), {right - width, f.top, width, f.height});
}

// ---- BUTTONGROUP

CGroupButtonControl::CGroupButtonControl() : m_buttonWidth(ScaleToScreen(65)) {
    SetRowHeight(ScaleToScreen(100));
    SetLabelWidth(ScaleToScreen(100));
    SetValueWidth(ScaleToScreen(130));
}

CGroupButtonControl::~CGroupButtonControl() {
    for (auto& b : m_buttons) DestroyWindow(b.get());
    m_buttons.clear();
}

CControlBase* CGroupButtonControl::CreateInstance() { return new (std::nothrow) CGroupButtonControl; }

bool CGroupButtonControl::Create() {
    CCmdNameXmlInfo* item = GetItem();
    if (!item || !GetPage()) return false;
    CLabel* label = CreateLabel(item->GetLabelText());
    SetLabelWidth(MeasureWindowText(item->GetCaption(), label).x + 20);
    m_buttonHeight = g_controlHeight;

    wxArrayString permitted, unsupported;
    SplitBarList(item->m_range, permitted);
    SplitBarList(item->m_unsupportedList, unsupported);
    SettingsItemList entries;
    ParseSettingsItems(item->m_settingsList, entries, false);
    std::vector<const SettingsListItem*> offered;
    for (const SettingsListItem* e : entries)
        if (unsupported.Index(e->value, true) == wxNOT_FOUND && permitted.Index(e->value, true) != wxNOT_FOUND)
            offered.push_back(e);
    const bool online = IsOnline(item);
    for (size_t i = 0; i < offered.size(); ++i) {
        CPngMenuButton* button;
        if (offered.size() == 2 && i == 1)
            button = new COKButton(GetPage(), AllocateWindowId(), offered[i]->display);
        else
            button = new CCancelButton(GetPage(), AllocateWindowId(), offered[i]->display);
        button->SetFont(RowFont());
        button->Enable(online);
        const wxSize text = MeasureWindowText(offered[i]->display, button);
        m_buttonWidth = std::max(m_buttonWidth, text.x + 20);
        m_buttonHeight = std::max(m_buttonHeight, text.y + 6);
        button->Bind(wxEVT_BUTTON, [this, i](wxCommandEvent&) { OnClick(i); });
        m_buttons.emplace_back(button);
        m_options.push_back(offered[i]->value);
    }
    ClearSettingsItems(entries);

    const int count = static_cast<int>(m_buttons.size());
    if (count >= 3) {
        SetRowHeight(count * (m_buttonHeight + 6));
        SetValueWidth(m_buttonWidth + 10);
    } else {
        SetRowHeight(m_buttonHeight);
        SetValueWidth((m_buttonWidth + 10) * count);
    }
    if (count > 0 && g_valueWidth >= GetValueWidth()) {
        SetValueWidth(g_valueWidth);
        if (count == 2) m_buttonWidth = (g_valueWidth - 10) / 2;
    }
    RowRect row = GetRowRect();
    row.bottom = row.top + GetRowHeight();
    SetRowRect(row);
    return true;
}

void CGroupButtonControl::Layout(const RowRect& rect) {
    if (!GetPage()) return;
    RowFrame f = TakeRowFrame(rect);
    PlaceWindow(GetLabel(), {f.labelX, f.top, GetLabelWidth(), m_buttonHeight});
    const bool column = m_buttons.size() >= 3;
    for (size_t k = 0; k < m_buttons.size(); ++k) {
        const int i = static_cast<int>(k);
        const WindowBox box = column ? WindowBox{f.valueX, f.top + i * (m_buttonHeight + 6), m_buttonWidth, m_buttonHeight}
                                     : WindowBox{f.valueX + i * (m_buttonWidth + 10), f.top, m_buttonWidth, m_buttonHeight};
        PlaceWindow(m_buttons[k].get(), box);
    }
}

bool CGroupButtonControl::Show(bool shown) {
    if (!MayShow() && shown) return true;
    SetShownFlag(shown);
    if (GetLabel()) GetLabel()->Show(shown);
    for (auto& b : m_buttons)
        if (b) b->Show(shown);
    return true;
}

bool CGroupButtonControl::Enable(bool enabled) { return EnableButtons(m_buttons, enabled); }

bool CGroupButtonControl::AddRowToolTip() { return AddButtonToolTips(*this, m_buttons); }

void CGroupButtonControl::OnClick(size_t i) {
    CCmdNameXmlInfo* item = GetItem();
    CSaveCfg* cfg = IsOnline(item) ? CommandObjectOf(item) : nullptr;
    if (!cfg || i >= m_options.size()) return;
    // The undo list is the save's while it runs: asked now, "save first?" would find it empty.
    if (RefusedWhileSaving(cfg)) return;
    bool writePending = false;
    if (cfg->UndoList().GetCount() != 0) {
        const int answer = ShowMessageBox(
            TranslateText(wxT("ID_SAVE_INFO"),
                          wxString(L"修改此参数要保存当前正在修改的参数,选择是保存,否不保存,取消不操作")),
            MB_YESNOCANCEL);
        if (answer != IDYES && answer != IDNO) return;
        writePending = answer == IDYES;
    }
    wxString failure;
    if (writePending && !cfg->ValidateCropBounds(failure)) {
        ShowMessageBox(failure);
        return;
    }
    const wxString command = item->m_commandName;
    const wxString option = m_options[i];
    if (RunInWaitDialog(GetPage(), cfg, [&] { return RunGroupOptionTask(*cfg, command, option, writePending, failure); })) {
        ApplyActionValues(*cfg, true);
        cfg->UndoList().Clear();
    } else if (!failure.empty()) {
        ShowMessageBox(failure);
    }
}
