#include "batch/ui/BatBaseDlg.h"

#include "shell/LanguageXmlInfo.h"
#include "shell/LayoutMetrics.h"
#include "shell/widgets/ListCtrlEx.h"

#include <wx/app.h>

namespace {
constexpr int kRowTimerId = 1002;
}

CBatBaseDlg::CBatBaseDlg(wxWindow* parent, CBatchPageModel* model)
    : CHalvorBasePage(parent, wxID_ANY), m_model(model), m_timer(this, kRowTimerId) {
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { SyncRows(); }, kRowTimerId);
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        RecalcLayout();
        e.Skip();
    });
}

CBatBaseDlg::~CBatBaseDlg() { m_timer.Stop(); }

int CBatBaseDlg::OnDeviceArrived(const DeviceNotice& notice) {
    return m_model ? m_model->OnDeviceArrived(notice) : 0;
}

void CBatBaseDlg::CreateResultList(wxWindowID id) {
    m_list = new CListCtrlEx(this, id);
    m_list->InsertColumn(0, TranslateText(wxT("ID_DEVICE_BATCHUPGRADE_DEVICE"), wxString(L"设备")), 300);
    m_list->InsertColumn(1, TranslateText(wxT("ID_DEVICE_BATCHUPGRADE_STATUS"), wxString(L"状态")), 460);
    for (int row = 0; row < CBatchRows::kRows; ++row) m_list->InsertItem(row, wxString());
    if (m_model) m_model->InitRowSlots();
    m_timer.Start(100);
}

void CBatBaseDlg::SyncRows() {
    if (!m_model || !m_list) return;
    for (const auto& [row, texts] : m_model->Rows().TakeChanged()) {
        m_list->SetItemText(row, 0, texts[0]);
        m_list->SetItemText(row, 1, texts[1]);
    }
}

void CBatBaseDlg::PumpEvents() {
    // Work posted by jobs (a factory job's question) is among the pending events;
    // a job waiting for it would otherwise wait for the stop that waits for it.
    if (!wxTheApp) return;
    wxTheApp->ProcessPendingEvents();
    wxTheApp->Yield(true);
}

wxRect CBatBaseDlg::Band() const {
    wxRect client = GetClientRect();
    if (client.width > 800) {
        const int w = std::min(ScaleToScreen(800), client.width);
        client.x += (client.width - w) / 2;
        client.width = w;
    }
    return client;
}

void CBatBaseDlg::SetStartText(wxWindow* button, bool running) {
    if (!button) return;
    button->SetLabel(running ? TranslateText(wxT("IDD_DLG_BAT_STOP"), wxString(L"停止"))
                             : TranslateText(wxT("IDD_DLG_BAT_START"), wxString(L"开始")));
    button->Refresh();
}

void CBatBaseDlg::Place(wxWindow* window, int x, int y, int width, int height) {
    if (window) window->SetSize(x, y, std::max(0, width), std::max(0, height));
}

bool CBatBaseDlg::StopPageRun(wxWindow* startButton) {
    if (m_model) m_model->StopRun(&CBatBaseDlg::PumpEvents);
    SetStartText(startButton, false);
    SyncRows();
    return true;
}
