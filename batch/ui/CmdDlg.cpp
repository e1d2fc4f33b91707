#include "batch/ui/CmdDlg.h"

#include "batch/ui/CommandCenterDlg.h"
#include "shell/Globals.h"
#include "shell/LanguageXmlInfo.h"
#include "shell/LayoutMetrics.h"
#include "shell/Utilities.h"
#include "shell/ui/ImageLoadMnt.h"
#include "shell/widgets/SkinButtons.h"

#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/dcbuffer.h>
#include <wx/stattext.h>

namespace {

constexpr int kMargin = 20;

void* Number(uint32_t n) { return reinterpret_cast<void*>(static_cast<uintptr_t>(n)); }

void Fill(wxChoice* list, const std::vector<std::pair<wxString, uint32_t>>& entries, uint32_t chosen) {
    for (const auto& [text, number] : entries) {
        const int at = list->Append(text, Number(number));
        if (number == chosen) list->SetSelection(at);
    }
}

wxString StopBitsRefusedText() {
    return TranslateText(wxT("ID_STOPBITS_ONE_HALF_UNSUPPORTED"),
                         wxT("本系统的串口不支持1.5个停止位，请选择1或2个停止位。"));
}

}  // namespace

CCmdDlg::CCmdDlg(wxWindow* parent)
    : CHalvorBasePage(parent, wxID_ANY), m_panel(new CCommandCenterDlg(this)), m_port(m_panel->Model()) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    struct Label {
        int id;
        const wxChar* key;
    } labels[] = {{kPortLabelId, wxT("IDPORT")},
                  {kBaudLabelId, wxT("IDBAUDRATE")},
                  {kDataBitsLabelId, wxT("IDDATABITS")},
                  {kParityLabelId, wxT("IDPARITYBITS")},
                  {kStopBitsLabelId, wxT("IDPSTOPBITS")}};
    for (const Label& l : labels) {
        const wxString fallback = l.id == kPortLabelId ? wxString(wxT("端口号")) : wxString();
        m_labels.push_back(new wxStaticText(this, l.id, TranslateLabel(l.key, fallback)));
    }
    m_portList = new wxComboBox(this, kPortId, wxString(), wxDefaultPosition, wxDefaultSize, 0, nullptr,
                                wxCB_READONLY);
    m_baud = new wxChoice(this, kBaudId);
    m_dataBits = new wxChoice(this, kDataBitsId);
    m_parity = new wxChoice(this, kParityId);
    m_stopBits = new wxChoice(this, kStopBitsId);
    m_open = new COKButton(this, kOpenId, TranslateText(wxT("IDOPENCOM"), wxString()));

    std::vector<std::pair<wxString, uint32_t>> bauds;
    for (uint32_t b : {110u, 300u, 600u, 1200u, 2400u, 4800u, 9600u, 14400u, 19200u, 38400u, 57600u, 115200u,
                       128000u, 192000u, 256000u, 320000u, 384000u, 512000u, 576000u, 921600u})
        bauds.emplace_back(wxString::Format(wxT("%u"), b), b);
    Fill(m_baud, bauds, 115200);
    Fill(m_dataBits, {{wxT("5"), 5}, {wxT("6"), 6}, {wxT("7"), 7}, {wxT("8"), 8}}, 8);
    Fill(m_parity,
         {{TranslateText(wxT("IDPARITYBITSNON"), wxT("无")), 0},
          {TranslateText(wxT("IDPARITYBITSODD"), wxT("奇校验")), 1},
          {TranslateText(wxT("IDPARITYBITSEVEN"), wxT("偶校验")), 2},
          {TranslateText(wxT("IDPARITYBITSMARK"), wxT("标记")), 3},
          {TranslateText(wxT("IDPARITYBITSSPACE"), wxT("空格")), 4}},
         99);
    Fill(m_stopBits, {{wxT("1"), kStopBitsOne}, {wxT("1.5"), kStopBitsOneAndHalf}, {wxT("2"), kStopBitsTwo}},
         kStopBitsOne);

    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOpenClose(); }, kOpenId);
    Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { OnPortChange(); }, kPortId);
    Bind(wxEVT_COMBOBOX_DROPDOWN, [this](wxCommandEvent&) { OnPortDropDown(); }, kPortId);
    Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnBaudChange(); }, kBaudId);
    Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnDataBitsChange(); }, kDataBitsId);
    Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnParityChange(); }, kParityId);
    Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnStopBitsChange(); }, kStopBitsId);
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        RecalcLayout();
        e.Skip();
    });
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) { OnPaint(); });

    m_panel->Show();
    m_panel->EnableControls(false);
    ListPorts();
    UpdateSerialControls();
    RecalcLayout();
}

CCmdDlg::~CCmdDlg() { OnDestroy(); }

wxChoice* CCmdDlg::List(int id) const {
    switch (id) {
        case kBaudId: return m_baud;
        case kDataBitsId: return m_dataBits;
        case kParityId: return m_parity;
        case kStopBitsId: return m_stopBits;
        default: return nullptr;
    }
}

uint32_t CCmdDlg::ChosenNumber(wxChoice* list) {
    const int at = list->GetSelection();
    return at == wxNOT_FOUND ? 0 : static_cast<uint32_t>(reinterpret_cast<uintptr_t>(list->GetClientData(at)));
}

void CCmdDlg::ListPorts() {
    m_portList->Clear();
    m_entries = ListConsolePorts();
    for (const PortListEntry& entry : m_entries) m_portList->Append(entry.text);
    if (m_entries.empty()) return;
    const int previous = m_portName.empty() ? wxNOT_FOUND : m_portList->FindString(m_portName, true);
    m_portList->SetSelection(previous == wxNOT_FOUND ? 0 : previous);
}

const PortListEntry* CCmdDlg::ChosenEntry() const {
    const int at = m_portList->GetSelection();
    return at == wxNOT_FOUND || static_cast<size_t>(at) >= m_entries.size() ? nullptr : &m_entries[at];
}

void CCmdDlg::UpdateSerialControls() {
    const PortListEntry* entry = ChosenEntry();
    const bool serial = !entry || !entry->record;
    const bool lists = serial && !m_port.IsOpen();
    for (wxChoice* list : {m_baud, m_dataBits, m_parity, m_stopBits}) list->Enable(lists);
}

void CCmdDlg::OnOpenClose() {
    if (m_port.IsOpen()) ClosePort();
    else Open();
}

void CCmdDlg::Open() {
    const PortListEntry* entry = ChosenEntry();
    if (!entry) return;
    m_port.baud = ChosenNumber(m_baud);
    m_port.dataBits = static_cast<uint8_t>(ChosenNumber(m_dataBits));
    m_port.parity = static_cast<uint8_t>(ChosenNumber(m_parity));
    m_port.stopBits = static_cast<uint8_t>(ChosenNumber(m_stopBits));
    switch (m_port.Open(*entry)) {
        case PortOpenResult::NothingChosen: return;
        case PortOpenResult::StopBitsRefused: ShowMessageBox(StopBitsRefusedText()); return;
        case PortOpenResult::Failed:
            ShowMessageBox(TranslateText(wxT("IDERRORCOM"), entry->record ? wxT("打开失败") : wxT("串口打开失败")));
            return;
        case PortOpenResult::Opened: break;
    }
    m_portName = entry->text;
    m_open->SetLabel(TranslateText(wxT("IDCLOSECOM"), wxT("关闭")));
    m_portList->Disable();
    for (wxChoice* list : {m_baud, m_dataBits, m_parity, m_stopBits}) list->Disable();
    m_panel->EnableControls(true);
}

void CCmdDlg::ClosePort() {
    m_panel->EnableControls(false);
    m_port.Close();
    m_portList->Enable();
    m_open->SetLabel(TranslateText(wxT("IDOPENCOM"), wxT("Open")));
    UpdateSerialControls();
}

void CCmdDlg::OnPortChange() {
    UpdateSerialControls();
    const PortListEntry* entry = ChosenEntry();
    if (!entry || entry->text == m_portName) return;
    const bool wasOpen = m_port.IsOpen();
    m_portName = entry->text;
    if (!wasOpen) return;
    ClosePort();
    Open();
}

void CCmdDlg::OnPortDropDown() {
    if (m_portList->GetSelection() != wxNOT_FOUND) m_portName = m_portList->GetStringSelection();
    ListPorts();
    UpdateSerialControls();
}

void CCmdDlg::OnBaudChange() {
    if (m_port.IsOpen()) m_port.ChangeBaud(ChosenNumber(m_baud));
}
void CCmdDlg::OnDataBitsChange() {
    if (m_port.IsOpen()) m_port.ChangeDataBits(static_cast<uint8_t>(ChosenNumber(m_dataBits)));
}
void CCmdDlg::OnParityChange() {
    if (m_port.IsOpen()) m_port.ChangeParity(static_cast<uint8_t>(ChosenNumber(m_parity)));
}
void CCmdDlg::OnStopBitsChange() {
    const uint32_t chosen = ChosenNumber(m_stopBits);
    if (chosen == kStopBitsOneAndHalf) {
        // Refused, not replaced: the list goes back to what the link uses.
        ShowMessageBox(StopBitsRefusedText());
        for (unsigned i = 0; i < m_stopBits->GetCount(); ++i) {
            if (reinterpret_cast<uintptr_t>(m_stopBits->GetClientData(i)) == m_port.stopBits) m_stopBits->SetSelection(i);
        }
        return;
    }
    if (m_port.IsOpen()) m_port.ChangeStopBits(static_cast<uint8_t>(chosen));
    else m_port.stopBits = static_cast<uint8_t>(chosen);
}

void CCmdDlg::OnDestroy() {
    if (m_destroyed) return;
    m_destroyed = true;
    m_port.Close();
    m_entries.clear();
}

void CCmdDlg::RecalcLayout() {
    if (!m_open || !m_panel) return;
    const int labelWidth = ScaleToScreen(80), height = ScaleToScreen(28);
    wxWindow* lists[] = {m_portList, m_baud, m_dataBits, m_parity, m_stopBits};
    // As wide as the widest entry needs, so that no port name is cut.
    int listWidth = ScaleToScreen(100);
    for (wxWindow* list : lists) listWidth = std::max(listWidth, list->GetBestSize().x);
    int y = kMargin;
    for (size_t i = 0; i < 5; ++i) {
        m_labels[i]->SetSize(kMargin, y + 4, labelWidth, height - 4);
        lists[i]->SetSize(kMargin + labelWidth + kMargin, y, listWidth, height);
        y += height + kMargin;
    }
    const int listsRight = kMargin + labelWidth + kMargin + listWidth;
    m_open->SetSize(listsRight - ScaleToScreen(80), y, ScaleToScreen(80), ScaleToScreen(28));
    m_leftPanelRight = listsRight + kMargin;
    const wxSize client = GetClientSize();
    wxRect right(m_leftPanelRight + kMargin, 8, std::max(40, client.x - m_leftPanelRight - kMargin - 8),
                       std::max(40, client.y - 16));
    m_panel->SetSize(right.Deflate(10));
    Refresh();
}

void CCmdDlg::OnPaint() {
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(wxBrush(wxColour(217, 217, 217)));
    dc.Clear();
    const wxSize client = GetClientSize();
    const wxRect panels[] = {
        wxRect(8, 8, std::max(0, m_leftPanelRight - 8), std::max(0, client.y - 16)),
        wxRect(m_leftPanelRight + kMargin, 8, std::max(0, client.x - m_leftPanelRight - kMargin - 8),
               std::max(0, client.y - 16))};
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(wxColour(240, 240, 240)));
    const wxString folder = ProgramFolder() + wxT("Images/");
    const wxImage* corners[4];
    const wxChar* names[] = {wxT("01.png"), wxT("02.png"), wxT("03.png"), wxT("04.png")};
    for (int i = 0; i < 4; ++i) corners[i] = CImageLoadMnt::Instance()->GetImage(folder + names[i]);
    for (const wxRect& panel : panels) {
        dc.DrawRectangle(panel);
        // Top-left, top-right, bottom-left, bottom-right; a missing picture is left out.
        const wxPoint at[] = {panel.GetTopLeft(), wxPoint(panel.GetRight() + 1, panel.GetTop()),
                              wxPoint(panel.GetLeft(), panel.GetBottom() + 1),
                              wxPoint(panel.GetRight() + 1, panel.GetBottom() + 1)};
        for (int i = 0; i < 4; ++i) {
            if (!corners[i] || !corners[i]->IsOk()) continue;
            const int x = i % 2 ? at[i].x - corners[i]->GetWidth() : at[i].x;
            const int y = i / 2 ? at[i].y - corners[i]->GetHeight() : at[i].y;
            dc.DrawBitmap(wxBitmap(*corners[i]), x, y, true);
        }
    }
}
