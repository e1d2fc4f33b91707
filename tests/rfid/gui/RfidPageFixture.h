#pragma once
// The RFID page on the simulated RFID reader, opened with a worker that serves
// the command object's wait dialogs, and what its window tests share.
#include "PageWindowTestSupport.h"

#include "common/RecordingUiServices.h"
#include "rfid/ui/RfidActionControls.h"
#include "shell/dialogs/WaitDlg.h"
#include "shell/widgets/ComboBoxes.h"
#include "shell/widgets/HexEdit.h"
#include "shell/widgets/Label.h"
#include "shell/widgets/RangeEdit.h"
#include "sim/RfidReaderSim.h"

#include <wx/app.h>
#include <wx/timer.h>
#include <wx/toplevel.h>

#include <functional>

namespace rfidtest {

inline const wxString kEpc = wxT("E20000010203040506070809");

class SelectedTag : public ITagList {
public:
    wxString GetSelectedEpc() const override { return epc; }
    wxString epc;
};

// Once a top-level window of type W is open (a modal dialog waits in its own
// loop), `act` runs on it from that loop. Between two looks a short timer lets
// the loop serve its other sources (a wait dialog's own timer among them).
template <class W>
void WhenOpen(std::function<void(W*)> act) {
    wxTheApp->CallAfter([act] {
        for (wxWindow* w : wxTopLevelWindows)
            if (auto* found = dynamic_cast<W*>(w); found && found->IsShown()) {
                act(found);
                return;
            }
        auto* again = new wxTimer;
        again->Bind(wxEVT_TIMER, [again, act](wxTimerEvent&) {
            wxTheApp->CallAfter([again] { delete again; });
            WhenOpen<W>(act);
        });
        again->StartOnce(10);
    });
}

inline void Choose(ComboBoxUnSupportedWheel* combo, int index) {
    combo->SetSelection(index);
    wxCommandEvent e(wxEVT_COMBOBOX, combo->GetId());
    e.SetEventObject(combo);
    e.SetInt(index);
    combo->ProcessWindowEvent(e);
}

inline void Type(CRangeEdit* edit, const wxString& text) {
    edit->SelectAll();
    for (wxChar c : text) edit->TypeChar(c);
    edit->CommitNow();
}

class RfidPage : public pagetest::DevicePages {
protected:
    void SetUp() override {
        sim::CommandTable table;
        std::string error;
        ASSERT_TRUE(sim::RfidReaderSim::LoadTable(table, &error)) << error;
        sim_.Engine().ReplaceTable(std::move(table));
        reader_ = std::make_unique<sim::RfidReaderSim>(sim_);
        RegisterRfidControls();
        pagetest::DevicePages::SetUp();
        if (HasFatalFailure()) return;
        frame_->SetSize(wxSize(760, 980));
        cfg_->SetTagList(&selected_);
        ASSERT_NO_FATAL_FAILURE(ReadDevice("pageinfo_rfid.xml"));
        page_ = OpenPage(wxT("RFID"));
        StartWorker();
        sim_.ClearReceived();
    }
    void TearDown() override {
        StopWorker();
        if (page_) page_->DestroyPage();
        if (cfg_) cfg_->SetTagList(nullptr);
        reader_.reset();
        pagetest::DevicePages::TearDown();
    }
    std::vector<wxString> Messages() const {
        std::vector<wxString> texts;
        for (const auto& m : ui_.messages) texts.push_back(m.text);
        return texts;
    }

    CRecordingUiServices ui_;
    std::unique_ptr<sim::RfidReaderSim> reader_;
    SelectedTag selected_;
    CPageDlg* page_ = nullptr;
};

}  // namespace rfidtest
