#pragma once
// A device for the upgrade tests: the loader simulator over a pseudo-terminal
// (a serial record) or behind a TCP bridge (a network record), firmware files
// made at test time by the package generator, and .ifp packages made with 7zz.
#include "common/TestEnvironment.h"
#include "connection/DeviceRecord.h"
#include "connection/FirmwareUpgradeEngine.h"
#include "platform/FileUtil.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "platform/Process.h"
#include "shell/LanguageXmlInfo.h"
#include "sim/LoaderSim.h"
#include "sim/TcpBridge.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cwchar>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace upgradetest {

// Byte i of a generated image with seed s.
inline std::string Pattern(int seed, size_t n) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 7 + seed * 13) & 0xFF);
    return s;
}

// Writes files dir/name, each from an expression of the package generator's
// builders, in one run of the generator.
inline void MakeFirmwareFiles(const std::string& dir,
                              const std::vector<std::pair<std::string, std::string>>& files) {
    const std::string generator = testenv::SourceDir() + "/tests/devicelink/firmware";
    std::string code = "import sys; sys.path.insert(0, '" + generator + "'); import make_packages as m";
    for (const auto& [name, expression] : files)
        code += "; open('" + dir + "/" + name + "', 'wb').write(" + expression + ")";
    EXPECT_EQ(platform::RunProcess("python3", {"-c", code}, 60000).value_or(-1), 0) << code;
}

inline std::string MakeFirmware(const std::string& dir, const std::string& name, const std::string& expression) {
    MakeFirmwareFiles(dir, {{name, expression}});
    return dir + "/" + name;
}

// The generator's expression of a bin image of a kernel (seed 2, 1500 bytes)
// and an application (seed 4, 900 bytes) whose product information is `product`.
inline std::string BinExpression(const std::string& product) {
    return "m.bin_package([('kern', 2, 1500, 0, 0), ('appl', 4, 900, 0, 0)], texts=('V2.1.0', 'HW-7', "
           "'2024-05-01', 'SPX-1', '" + product + "'))";
}

inline std::string MakeBin(const std::string& dir, const std::string& name, const std::string& product) {
    return MakeFirmware(dir, name, BinExpression(product));
}

// An .ifp package of firmware.bin (as MakeBin), the check script that returns
// `verdict` and the configuration text.
inline std::string MakeIfp(const std::string& dir, const std::string& name, const std::string& product,
                           int verdict, const std::string& configuration) {
    const std::string content = testenv::MakeTempDir("ifp-content");
    MakeBin(content, "firmware.bin", product);
    platform::WriteFileAtomically(content + "/upgrade.lua", "function CheckUpGrade(q, b, i, cfg)\n  return " +
                                                                std::to_string(verdict) + "\nend\n");
    platform::WriteFileAtomically(content + "/cfg.json", configuration);
    platform::SpawnOptions options;
    options.quiet = true;
    options.workingDir = content;
    const std::string path = dir + "/" + name;
    EXPECT_EQ(platform::RunProcess("7zz", {"a", "-tzip", path, "firmware.bin", "upgrade.lua", "cfg.json"}, 30000,
                                   options)
                  .value_or(-1),
              0);
    return path;
}

// What the device's firmware answers to the upgrade queries; an empty package
// check or block size is a command the device does not know.
inline sim::LoaderSimOptions DeviceAnswers(const std::string& packageCheck = "", const std::string& blockSize = "") {
    sim::LoaderSimOptions o;
    o.commands.push_back({"QRYSYS", "Product Name:ABC-100\r\nSerial Number:SN42", "", "", sim::SimCommand::ReadOnly});
    o.commands.push_back({"BASQSY", "", "", "", sim::SimCommand::ReadOnly});
    if (!packageCheck.empty()) {
        o.commands.push_back({"IFPCHK", packageCheck, "", "", sim::SimCommand::ReadOnly});
        o.commands.push_back({"IFPCFG", "", "", "", sim::SimCommand::Ok});
    }
    if (!blockSize.empty()) o.commands.push_back({"BUFQRY", blockSize, "", "", sim::SimCommand::ReadOnly});
    return o;
}

// The loader simulator as one device, with the record that points at it.
class LoaderDevice {
public:
    static constexpr int kPort = 11;

    ~LoaderDevice() { Stop(); }

    bool StartSerial(sim::LoaderSimOptions options, std::string* error) {
        const std::string ini = Ini();
        ::setenv("QXDS_INI", ini.c_str(), 1);
        if (!sim.Start(kPort, ini, std::move(options), error)) return false;
        record.connectionType = kConnectionSerial;
        record.serialSettings.port = kPort;
        record.serialSettings.baud = 115200;
        record.serialSettings.byte_size = 8;
        return true;
    }

    bool StartTcp(sim::LoaderSimOptions options, std::string* error) {
        const std::string ini = Ini();
        if (!sim.Start(kPort, ini, std::move(options), error)) return false;
        const std::string terminal = platform::GetProfileString(ini, "ports", "COM" + std::to_string(kPort), "");
        const auto port = static_cast<uint16_t>(testenv::FreeLoopbackPort());
        if (!bridge.Start(port, terminal, error)) return false;
        record.connectionType = kConnectionNetwork;
        std::wcsncpy(record.netInfo.ipAddress, L"127.0.0.1", 31);
        record.netInfo.controlPort = port;
        return true;
    }

    void Stop() {
        bridge.Stop();
        sim.Stop();
    }

    // The images the loader programmed, as byte strings.
    std::vector<std::string> ImageBytes() const {
        std::vector<std::string> out;
        for (const auto& image : sim.Images()) out.push_back(image.bytes);
        return out;
    }

    sim::LoaderSim sim;
    sim::TcpBridge bridge;
    DeviceRecord record;

private:
    static std::string Ini() { return testenv::SettingsDir() + "/QxDataStream.ini"; }
};

// The program folder of the build (the check script's JSON module, the text
// tables) with the default language's texts active.
class ProgramTexts {
public:
    ProgramTexts() {
        platform::SetProgramDir(testenv::BuildProgramDir());
        loaded = texts.Load();
        CLanguageXmlInfo::SetActive(&texts);
    }
    ~ProgramTexts() {
        CLanguageXmlInfo::SetActive(nullptr);
        FirmwareUpgradeEngine::Destroy();
    }
    CLanguageXmlInfo texts;
    bool loaded = false;
};

}  // namespace upgradetest
