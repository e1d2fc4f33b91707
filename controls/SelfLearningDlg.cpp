#include "controls/SelfLearningDlg.h"

#include "connection/SaveCfg.h"
#include "pages/library/MultipleConfiguration.h"
#include "shell/LanguageXmlInfo.h"
#include "shell/LayoutMetrics.h"
#include "shell/Parse.h"
#include "shell/widgets/BitmapSlider.h"
#include "shell/widgets/ComboBoxes.h"
#include "shell/widgets/Label.h"
#include "shell/widgets/PrivateMessages.h"
#include "shell/widgets/RangeEdit.h"
#include "shell/widgets/SkinButtons.h"
#include "shell/widgets/SkinEnv.h"

#include <wx/display.h>

#include <algorithm>

namespace {

constexpr size_t npos = size_t(-1);

struct Entry {
    int value;
    const wchar_t* key;
    const wchar_t* text;
};

void FillList(ComboBoxUnSupportedWheel* list, std::initializer_list<Entry> entries) {
    for (const Entry& e : entries)
        list->Append(TranslateText(e.key, e.text), reinterpret_cast<void*>(intptr_t(e.value)));
}

int ItemValue(const ComboBoxUnSupportedWheel* list, int at) {
    return int(reinterpret_cast<intptr_t>(list->GetClientData(unsigned(at))));
}

}  // namespace

CSelfLearningDlg::CSelfLearningDlg(wxWindow* parent)
    : CHalvorBaseDlg(parent, wxID_ANY, TranslateText(wxT("ID_TEXT_AUTO_TEST"), L"自学习")) {}

int CSelfLearningDlg::ShowModal() {
    Initialise();
    return CHalvorBaseDlg::ShowModal();
}

size_t CSelfLearningDlg::IndexOf(const wxString& tag) const {
    const auto& rows = m_model.Rows();
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].Tag() == tag) return i;
    return npos;
}

const CSelfLearningDlg::RowWindows* CSelfLearningDlg::Windows(const wxString& tag) const {
    const size_t i = IndexOf(tag);
    return i == npos || i >= m_windows.size() ? nullptr : &m_windows[i];
}

void CSelfLearningDlg::Initialise() {
    if (m_initialised) return;
    m_initialised = true;
    const wxImage icon = skin::ResourceBitmap(128);
    if (icon.IsOk()) {
        wxIcon i;
        i.CopyFromBitmap(wxBitmap(icon));
        SetIcon(i);
    }
    m_library = m_cfg ? dynamic_cast<CMultipleConfigurationMnt*>(m_cfg->GetConfigurationLibrary()) : nullptr;
    m_model = SelfLearningModel(m_library && m_library->Count() >= 1);
    m_init = new CCancelButton(this, kInitId, TranslateText(wxT("ID_SELF_LEARNING_INIT"), L"初始化"));
    m_start = new COKButton(this, kStartId, TranslateText(wxT("IDD_DLG_BAT_START"), L"开始"));
    m_save = new CCancelButton(this, kSaveId, TranslateText(wxT("ID_COMMAND_DLG_SAVE"), L"保存"));
    BuildRows();
    ApplyDefaultFont();

    m_model.ApplyRange(m_range);
    for (size_t i = 0; i < m_windows.size(); ++i)
        if (m_model.Rows()[i].offered) ApplyRangeToControls(i);
    ApplyValueTexts(m_current);
    ApplyDependentRules();
    m_save->Show(m_saveOffered);

    m_start->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnStart(); });
    m_save->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSave(); });
    m_init->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnInit(); });
    Bind(wxEVT_PRIVATE_MESSAGE, [this](CPrivateMessageEvent& e) {
        if (e.GetMessage() == WM_SLIDER_POS_CHANGED) OnSliderMoved(int(e.GetWParam()), int(e.GetLParam()));
        else e.Skip();
    });
    Relayout(false);
    CentreOnScreen();
    // A window manager may put a new window where it likes and honour a move only
    // once the window is up: centred once more when it first shows. The first
    // window of its kind after the start comes up while the toolkit still learns
    // the frame's size, and reports a size of a few pixels meanwhile: the dialog is
    // given its own size again and centred with that one.
    Bind(wxEVT_SHOW, [this](wxShowEvent& e) {
        e.Skip();
        if (!e.IsShown() || m_centredShown) return;
        m_centredShown = true;
        CallAfter([this] {
            SetSize(g_selfLearnDialogWidth, m_height);
            CentreOnScreen();
        });
    });
}

void CSelfLearningDlg::BuildRows() {
    const bool library = m_model.LibraryHasConfigs();
    for (const SelfLearningRow& row : m_model.Rows()) {
        const SelfLearningRowDef& d = *row.def;
        RowWindows w;
        wxString label = TranslateText(d.labelKey, d.labelText);
        if (row.Tag() == wxT("AM"))
            label = library ? TranslateText(wxT("ID_GRPNAME_Exposure_Set1"), L"选择配置库")
                            : TranslateText(wxT("ID_GRPNAME_Exposure_Combination_Set"), L"曝光组合设置");
        w.label = new CLabel(this, d.labelId, label);
        switch (d.kind) {
        case SelfLearningKind::List: w.list = new ComboBoxUnSupportedWheel(this, d.controlId); break;
        case SelfLearningKind::Slider:
            w.slider = new CBitmapSlider(this, d.controlId);
            w.edit = new CRangeEdit(this, d.editId);
            break;
        case SelfLearningKind::Switch:
            w.check = new CCheckButton(this, d.controlId);
            w.check->SetOnState(TranslateText(wxT("ID_FRDTEXT_OPEN"), L"开启"), 1);
            w.check->SetOffState(TranslateText(wxT("ID_FRDTEXT_CLOSE"), L"关闭"), 0);
            break;
        }
        const wxString tag = row.Tag();
        if (tag == wxT("AA")) FillList(w.list, {{0, L"ID_TEXT_STATIC", L"静态"}, {1, L"ID_TEXT_dynamic", L"动态"}});
        else if (tag == wxT("AD"))
            FillList(w.list, {{0, L"ID_TEXT_ALL", L"全部"}, {1, L"ID_TEXT_1D", L"1D"}, {2, L"ID_TEXT_2D", L"2D"}});
        else if (tag == wxT("AE"))
            FillList(w.list, {{0, L"ID_TEXT_automatic", L"自动"}, {1, L"ID_TEXT_manual", L"手动"}});
        else if (tag == wxT("AO"))
            FillList(w.list, {{0, L"ID_IMAGE_LOW", L"低"}, {1, L"ID_IMAGE_MIDDLE", L"中"}, {2, L"ID_IMAGE_HIGH", L"高"}});
        if (w.edit) {
            w.edit->Bind(wxEVT_KILL_FOCUS, [this, id = d.editId](wxFocusEvent& e) {
                e.Skip();
                CallAfter([this, id] { OnEditLeft(id); });
            });
        }
        if (tag == wxT("AA")) w.list->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { OnFormChanged(); });
        if (tag == wxT("AE")) w.list->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { OnBrightnessChanged(); });
        m_windows.push_back(w);
    }
}

void CSelfLearningDlg::ApplyRangeToControls(size_t i) {
    const SelfLearningRow& row = m_model.Rows()[i];
    RowWindows& w = m_windows[i];
    if (w.slider) {
        w.slider->SetRange(row.minimum, row.maximum);
        w.edit->SetRange(row.minimum, row.maximum);
        if (w.edit->GetValueNumber() == 0) w.edit->ShowNumber(row.minimum);
        return;
    }
    if (!w.list) return;
    if (row.Tag() == wxT("AN")) {
        static const Entry modes[] = {{0, L"ID_TEXT_AN1", L"快速+深入"}, {1, L"ID_TEXT_AN2", L"快速"}, {2, L"ID_TEXT_AN3", L"深入"}};
        w.list->Clear();
        for (int v : m_model.ModeValues())
            w.list->Append(TranslateText(modes[v].key, modes[v].text), reinterpret_cast<void*>(intptr_t(v)));
    } else if (row.Tag() == wxT("AM")) {
        w.list->Clear();
        if (m_model.LibraryHasConfigs()) {
            if (m_library->IsEnabled())
                w.list->Append(TranslateText(wxT("ID_TEXT_AUTO_TEST_CURRENT"), L"当前配置"), reinterpret_cast<void*>(0));
            CMultipleConfigurationMnt::ItemArray names;
            m_library->CollectNameItems(names);
            intptr_t value = 1;
            for (const CCmdNameXmlInfo* name : names)
                w.list->Append(name->m_currentValue, reinterpret_cast<void*>(value++));
        } else {
            for (int v : m_model.ComboNumbers())
                w.list->Append(wxString::Format(wxT("%d"), v), reinterpret_cast<void*>(intptr_t(v)));
        }
    }
}

void CSelfLearningDlg::SetControlValue(size_t i, int value) {
    RowWindows& w = m_windows[i];
    if (w.list) {
        int select = w.list->GetCount() > 0 ? 0 : -1;
        for (unsigned at = 0; at < w.list->GetCount(); ++at)
            if (ItemValue(w.list, int(at)) == value) select = int(at);
        if (select >= 0) w.list->SetSelection(select);
    } else if (w.slider) {
        w.slider->SetPos(value);
        w.edit->ShowNumber(value);
    } else if (w.check) {
        w.check->SetCheck(value);
    }
}

int CSelfLearningDlg::ReadControlValue(size_t i) const {
    const RowWindows& w = m_windows[i];
    if (w.list) return w.list->GetSelection() < 0 ? 0 : ItemValue(w.list, w.list->GetSelection());
    if (w.slider) return w.slider->GetPos();
    if (w.check) return w.check->GetCheck();
    return 0;
}

void CSelfLearningDlg::ApplyValueTexts(const wxString& text) {
    for (SelfLearningRow* row : m_model.ApplyValues(text)) SetControlValue(IndexOf(row->Tag()), row->value);
}

void CSelfLearningDlg::ShowRowWindows(size_t i) {
    const bool shown = m_model.Rows()[i].shown;
    RowWindows& w = m_windows[i];
    for (wxWindow* window : std::initializer_list<wxWindow*>{w.label, w.list, w.slider, w.edit, w.check})
        if (window) window->Show(shown);
}

void CSelfLearningDlg::ApplyDependentRules() {
    m_model.ApplyBrightnessRule(m_model.Find(wxT("AE"))->value);
    m_model.ApplyFormRule(m_model.Find(wxT("AA"))->value);
    for (size_t i = 0; i < m_windows.size(); ++i) ShowRowWindows(i);
}

void CSelfLearningDlg::OnFormChanged() {
    const size_t i = IndexOf(wxT("AA"));
    m_model.Rows()[i].value = ReadControlValue(i);
    ApplyDependentRules();
    Relayout(true);
}

void CSelfLearningDlg::OnBrightnessChanged() {
    const size_t i = IndexOf(wxT("AE"));
    m_model.Rows()[i].value = ReadControlValue(i);
    ApplyDependentRules();
    Relayout(true);
}

size_t CSelfLearningDlg::PartnerOf(size_t i) const {
    static const std::pair<const wchar_t*, const wchar_t*> pairs[] = {{L"AF", L"AG"}, {L"AH", L"AI"}};
    const wxString tag = m_model.Rows()[i].Tag();
    for (const auto& [minimum, maximum] : pairs) {
        size_t partner = npos;
        if (tag == minimum) partner = IndexOf(maximum);
        else if (tag == maximum) partner = IndexOf(minimum);
        if (partner != npos && m_model.Rows()[partner].offered) return partner;
    }
    return npos;
}

void CSelfLearningDlg::OnSliderMoved(int sliderId, int position) {
    for (size_t i = 0; i < m_windows.size(); ++i) {
        RowWindows& w = m_windows[i];
        if (!w.slider || w.slider->GetId() != sliderId) continue;
        int at = position;
        const size_t partner = PartnerOf(i);
        if (partner != npos) {
            const bool isMinimum = m_model.Rows()[i].Tag() == wxT("AF") || m_model.Rows()[i].Tag() == wxT("AH");
            at = CoupledSliderPosition(isMinimum, position, m_windows[partner].slider->GetPos());
            if (at != w.slider->GetPos()) w.slider->SetPos(at);
        }
        w.edit->ShowNumber(w.slider->GetPos());
        return;
    }
}

void CSelfLearningDlg::OnEditLeft(int editId) {
    for (size_t i = 0; i < m_windows.size(); ++i) {
        RowWindows& w = m_windows[i];
        if (!w.edit || w.edit->GetId() != editId) continue;
        const size_t partner = PartnerOf(i);
        const bool isMinimum = m_model.Rows()[i].Tag() == wxT("AF") || m_model.Rows()[i].Tag() == wxT("AH");
        int result = 0;
        if (!CoupledEditValue(isMinimum, partner != npos, LeadingDecimal(w.edit->GetValue()), w.slider->GetRangeMin(),
                              w.slider->GetRangeMax(), partner != npos ? m_windows[partner].slider->GetPos() : 0,
                              result)) {
            w.edit->ShowNumber(w.slider->GetPos());
            return;
        }
        if (LeadingDecimal(w.edit->GetValue()) != result) w.edit->ShowNumber(result);
        w.slider->SetPos(result);
        w.slider->Refresh();
        return;
    }
}

void CSelfLearningDlg::OnInit() {
    ApplyValueTexts(m_initial);
    ApplyDependentRules();
    Relayout(true);
    Refresh();
}

void CSelfLearningDlg::Finish(int kind) {
    m_start->SetFocus();
    // A pending edit is validated before the values are read.
    for (size_t i = 0; i < m_windows.size(); ++i)
        if (m_windows[i].edit && m_windows[i].edit->HasFocus()) OnEditLeft(m_windows[i].edit->GetId());
    for (size_t i = 0; i < m_windows.size(); ++i)
        if (m_model.Rows()[i].offered) m_model.Rows()[i].value = ReadControlValue(i);
    m_current = m_model.BuildResult();
    m_resultKind = kind;
    if (IsModal()) EndModal(wxID_OK);
    else SetReturnCode(wxID_OK);
}

void CSelfLearningDlg::OnStart() { Finish(kResultStart); }
void CSelfLearningDlg::OnSave() { Finish(kResultSave); }

void CSelfLearningDlg::RecalcLayout() {
    if (!m_start) return;
    const int labelX = 20, labelW = ScaleToScreen(170);
    const int controlX = labelX + labelW + 10, controlEnd = labelX + labelW + ScaleToScreen(200) + 10;
    const int editW = ScaleToScreen(80);
    int y = 10;
    for (size_t i = 0; i < m_windows.size(); ++i) {
        const SelfLearningRow& row = m_model.Rows()[i];
        if (!row.shown) continue;
        const int h = row.def->scaled ? ScaleToScreen(row.def->height) : row.def->height;
        RowWindows& w = m_windows[i];
        w.label->SetSize(labelX, y, labelW, h);
        if (w.slider) {
            const int editX = controlEnd - editW;
            w.slider->SetSize(controlX, y, std::max(0, editX - controlX), h);
            w.edit->SetSize(editX + 4, y, editW - 4, ScaleToScreen(28));
        } else if (w.list) {
            w.list->SetSize(controlX, y, controlEnd - controlX, -1);
        } else if (w.check) {
            w.check->SetSize(controlX, y, controlEnd - controlX, h);
        }
        y += h + 5;
    }
    y += 10;
    const int bw = ScaleToScreen(80), bh = ScaleToScreen(24);
    m_init->SetSize(controlX, y, bw, bh);
    m_start->SetSize(controlX + bw + 10, y, bw, bh);
    m_save->SetSize(labelX + labelW - bw, y, bw, bh);
    m_height = y + bh + ScaleToScreen(60);
}

void CSelfLearningDlg::Relayout(bool keepCorner) {
    RecalcLayout();
    const wxPoint corner = GetPosition();
    SetSize(g_selfLearnDialogWidth, m_height);
    if (keepCorner) Move(corner);
    Refresh();
}

bool RunSelfLearningDialog(wxWindow* parent, const SelfLearningRequest& request, wxString& value, int& kind) {
    CSelfLearningDlg dlg(parent);
    dlg.SetCommandObject(request.cfg);
    dlg.SetRangeText(request.rangeText);
    dlg.SetExtraText(request.extraText);
    dlg.SetInitialValue(request.initialValue);
    dlg.SetCurrentValue(request.currentValue);
    dlg.SetSaveOffered(request.offerSave);
    if (dlg.ShowModal() != wxID_OK) return false;
    value = dlg.GetResultValue();
    kind = dlg.GetResultKind();
    return true;
}
