#pragma once
// A command object on the scanner simulator, over a pseudo-terminal ("serial")
// or TCP ("tcp"), with helpers for page files and the frames the simulator got.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/TestEnvironment.h"
#include "connection/DeviceInfo.h"
#include "connection/OutSaveCmdMnt.h"
#include "connection/SaveCfg.h"
#include "description/CadmriMnt.h"
#include "description/CmdNameXmlInfo.h"
#include "description/DeviceCmdNameMntXmlInfo.h"
#include "description/PageMntXmlInfo.h"
#include "platform/FileUtil.h"
#include "common/ParamNames.h"
#include "sim/ScannerSim.h"
#include "SimLink.h"

namespace savecfg_test {

// The body of each request frame: "@BEPVOL0;" (header and ETX taken off).
inline std::vector<std::string> Bodies(const std::vector<std::string>& frames) { return sim::FrameBodies(frames); }

// <Command> of a page file.
inline std::string Command(const std::string& name, const std::string& type, const std::string& more = "") {
    return "<Command><CommandName>" + name + "</CommandName><ControlType>" + type + "</ControlType>" + more +
           "</Command>";
}

// Writes Config/<file> with one page "Main" and one group "G" (or the groups given).
inline void WritePage(const std::string& file, const std::vector<std::string>& commands,
                      const std::string& group = "G") {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Pages><Page><Value>Main</Value><GroupName><Value>" +
                      group + "</Value>";
    for (const auto& c : commands) xml += c;
    xml += "</GroupName></Page></Pages>\n";
    const std::string folder = testenv::ProgramDir() + "/Config";
    platform::MakeDirectories(folder);
    platform::WriteFileAtomically(folder + "/" + file, xml);
}

inline sim::SimCommand SimRow(const std::string& name, const std::string& current, const std::string& def = "",
                              const std::string& range = "", sim::SimCommand::Mode mode = sim::SimCommand::Ok) {
    sim::SimCommand c;
    c.name = name;
    c.current = current;
    c.defaultValue = def.empty() ? current : def;
    c.range = range;
    c.mode = mode;
    return c;
}

class SimulatedDevice : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        testenv::InstallProgramFiles();
        COutSaveCmdMnt::Instance().Load();
        serial_ = std::string(GetParam()) == "serial";
        if (serial_) {
            std::string error;
            ASSERT_TRUE(simlink::StartSerial(sim_, 241, record_, &error)) << error;
        } else {
            ASSERT_TRUE(sim_.StartTcp());
            simlink::PointAtTcp(record_, sim_);
        }
        record_.productName = wxT("ZEPH-HS100");
        model_.m_name = model_.m_key = model_.m_typeName = wxT("ZEPH-HS100");
        record_.catalogueModel = &model_;  // lent; taken back before the record goes
        cfg_ = std::make_unique<CSaveCfg>(&record_);
        cfg_->SetOnline(1);
        ASSERT_EQ(cfg_->OpenDevice(&record_, 0), 1);
    }
    void TearDown() override {
        cfg_.reset();
        record_.catalogueModel = nullptr;
        sim_.Stop();
        CCadmriMnt::DeleteInstance();
    }

    // Reads the device and loads the page file over what it answered.
    void ReadDevice(const std::string& pageFile = "pageinfo.xml") {
        ASSERT_EQ(cfg_->ReadDeviceSettings(), 1) << FailureText();
        ASSERT_TRUE(cfg_->GetPageDescription()->Load(wxString::FromUTF8(pageFile)));
    }
    // Adds commands to the device, writes a page file of them, reads the device.
    void ReadDeviceWith(const std::vector<sim::SimCommand>& rows, const std::vector<std::string>& commands,
                        const std::string& group = "G") {
        for (const auto& r : rows) sim_.Engine().SetCommand(r);
        WritePage("page_under_test.xml", commands, group);
        ReadDevice("page_under_test.xml");
    }
    CCmdNameXmlInfo* Item(const wxString& name) { return cfg_->GetPageDescription()->FindCommand(name); }
    std::vector<std::string> Sent() const { return Bodies(sim_.ReceivedFrames()); }
    std::string FailureText() const {
        std::string text;
        for (const wxString& f : cfg_->GetFailureList()) text += f.utf8_string() + " ";
        return text;
    }

    bool serial_ = false;
    sim::ScannerSim sim_;
    CDeviceInfo model_;
    DeviceRecord record_;
    std::unique_ptr<CSaveCfg> cfg_;
};

// A command object without a device whose records are filled by hand.
struct OfflineObject {
    explicit OfflineObject(const std::vector<std::string>& page, const std::string& group = "G") {
        testenv::InstallProgramFiles();
        COutSaveCmdMnt::Instance().Load();
        cfg.SetOnline(1);
        WritePage("page_under_test.xml", page, group);
    }
    void Record(const wxChar* name, const wxChar* value, const wxChar* range = wxT("")) {
        cfg.GetDeviceCommands()->SetCurrentValue(name, value);
        cfg.GetDeviceCommands()->SetDefaultValue(name, value);
        if (*range) cfg.GetDeviceCommands()->SetRangeValue(name, range);
    }
    bool Load() { return cfg.GetPageDescription()->Load(wxT("page_under_test.xml")); }
    CCmdNameXmlInfo* Item(const wxChar* name) { return cfg.GetPageDescription()->FindCommand(name); }
    CSaveCfg cfg{nullptr};
};

using testenv::LinkName;

}  // namespace savecfg_test
