#pragma once
// A device for the batch update: the loader simulator over a pseudo-terminal,
// running firmware that answers the scanner's command table (identity, "@*",
// settings, the model change) and a loader that takes firmware downloads; and a
// recording stand-in for the update dialog's side of a job.
#include "UpdateServer.h"
#include "UpgradeFixture.h"
#include "server/update/BurnDeviceJob.h"
#include "server/update/RemoteDeviceInfoMnt.h"
#include "sim/CommandTable.h"

#include <map>
#include <mutex>
#include <vector>

namespace updatetest {

inline sim::LoaderSimOptions ScannerAnswers(const std::string& product, const std::string& serial,
                                            sim::SimCommand::Mode modelChange = sim::SimCommand::Ok) {
    sim::CommandTable table;
    EXPECT_TRUE(table.LoadDefault());
    table.Add({"QRYPDN", product, "", "", sim::SimCommand::ReadOnly});
    table.Add({"QRYPSN", serial, "", "", sim::SimCommand::ReadOnly});
    table.Add({"PINFEN", "0", "0", "", sim::SimCommand::Ok});
    table.Add({"PDNEDT", product, "", "", modelChange});
    sim::LoaderSimOptions o;
    o.commands = table.Commands();
    return o;
}

// The dialog's side of a job, kept in memory.
class RecordingHost : public IDeviceUpdateHost {
public:
    wxString ProjectNo() const override { return model.ProjectNo(); }
    ProjectModelInfo* FindProjectModel(const wxString& name) override { return model.FindProjectModel(name); }
    void SetRowText(int row, int column, const wxString& text) override {
        std::lock_guard<std::mutex> lock(m_lock);
        m_texts[{row, column}].push_back(text);
    }
    void SetRowProgress(int row, std::shared_ptr<RowDownloadProgress> progress) override {
        ++progressRows;
        progress_.Set(row, std::move(progress));
    }
    void RemoveRowProgress(int row) override { progress_.Remove(row); }
    bool SendModelChange(CSaveCfg& cfg, const wxString& from, const wxString& to, const wxString& serial) override {
        return SendModelChangeCommands(cfg, ProjectNo(), from, to, serial);
    }

    // Every text written into a cell, oldest first.
    std::vector<wxString> Texts(int row, int column) {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_texts[{row, column}];
    }
    wxString State(int row) {
        auto texts = Texts(row, 1);
        return texts.empty() ? wxString() : texts.back();
    }
    void ClearTexts() {
        std::lock_guard<std::mutex> lock(m_lock);
        m_texts.clear();
    }

    CDeviceUpdateModel model;
    std::atomic<int> progressRows{0};

private:
    std::mutex m_lock;
    std::map<std::pair<int, int>, std::vector<wxString>> m_texts;
    CRowProgressTable progress_;
};

// A project of one model record.
struct OneModelProject {
    OneModelProject(const std::u16string& model, const std::u16string& newModel, int32_t need) {
        const std::u16string no = u"P1";
        std::copy(no.begin(), no.end(), project.project_no);
        project.detail_count = 1;
        project.detail = new ProjectModelInfo[1]{};
        std::copy(model.begin(), model.end(), project.detail[0].model);
        std::copy(newModel.begin(), newModel.end(), project.detail[0].new_model);
        project.detail[0].need_count = need;
    }
    ProjectInfo project;
};

}  // namespace updatetest
