#include "FirmwareFixture.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "devicelink/DeviceSource.h"
#include "devicelink/firmware/Timing.h"
#include "platform/IniFile.h"
#include "platform/Process.h"
#include "common/TestEnvironment.h"

namespace fwtest {

namespace {
// The generated folder, kept in plain storage so that the exit handler that removes
// it never sees a destroyed string.
char g_packageDir[64];
}  // namespace

std::string PackageDir() {
    static const std::string dir = [] {
        char pattern[] = "/tmp/vendrix-packages-XXXXXX";
        const char* made = ::mkdtemp(pattern);
        if (!made) return std::string();
        const std::string folder = made;
        const auto code = platform::RunProcess("python3", {FIRMWARE_PACKAGE_SCRIPT, folder}, 60000);
        if (!code || *code != 0) return std::string();
        std::snprintf(g_packageDir, sizeof g_packageDir, "%s", folder.c_str());
        std::atexit([] { std::filesystem::remove_all(g_packageDir); });
        return folder;
    }();
    return dir;
}

std::string PackagePath(const std::string& name) { return PackageDir() + "/" + name; }

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::u16string U16(const std::string& text) { return std::u16string(text.begin(), text.end()); }

std::string Pattern(int seed, size_t length) {
    std::string s(length, '\0');
    for (size_t i = 0; i < length; ++i) s[i] = static_cast<char>((i * 7 + static_cast<size_t>(seed) * 13) & 0xFF);
    return s;
}

void LoaderTest::SetUp() {
    iniPath_ = testenv::MakeTempDir("firmware") + "/QxDataStream.ini";
    platform::WriteProfileString(iniPath_, "main", "UseCommEvent", "0");
    setenv("QXDS_INI", iniPath_.c_str(), 1);
    qxfw::SetLongWaitDivisor(1);
    // Only a restarting simulator announces its arrival: a device that stayed where
    // it was is reopened after this wait, as the same device.
    qxfw::SetReconnectWaitMs(300);
    arrivals_ = std::make_shared<dltest::PostedArrivals>();
    devicelink::SetArrivalSource(arrivals_);
}

void LoaderTest::ShortenSilence(uint32_t divisor) { qxfw::SetLongWaitDivisor(divisor); }

void LoaderTest::TearDown() {
    if (handle_) qxds_destory(handle_);
    handle_ = nullptr;
    sim_.Stop();
    qxfw::SetLongWaitDivisor(1);
    qxfw::SetReconnectWaitMs(0);
    devicelink::SetArrivalSource(nullptr);
    arrivals_.reset();
    unsetenv("QXDS_INI");
}

void LoaderTest::StartDevice(sim::LoaderSimOptions options, uint32_t baud) {
    options.back = [arrivals = arrivals_] {
        for (const auto& e : devicelink::DeviceSource().SerialPorts())
            if (e.data == "COM" + std::to_string(kPort))
                arrivals->Post(devicelink::InterfaceClass::ComPort, devicelink::ComInterfaceName(e));
    };
    std::string error;
    ASSERT_TRUE(sim_.Start(kPort, iniPath_, std::move(options), &error)) << error;
    handle_ = qxds_create();
    ASSERT_NE(handle_, nullptr);
    qxds_com_settings settings{};
    settings.port = kPort;
    settings.baud = baud;
    settings.byte_size = 8;
    uint32_t err = 0;
    ASSERT_EQ(qxds_open_com(handle_, &settings, &err), 1) << "error " << err;
}

void LoaderTest::SetMain(const std::string& key, int value) {
    platform::WriteProfileString(iniPath_, "main", key, std::to_string(value));
}

}  // namespace fwtest
