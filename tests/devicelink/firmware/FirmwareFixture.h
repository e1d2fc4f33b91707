#pragma once
// Shared helpers of the firmware tests: the generated package folder, the image
// pattern the generator uses, and a fixture that opens the library on the loader
// simulator's pseudo-terminal.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "devicelink/include/QxDataStream.h"
#include "devicelink/support/PostedArrivals.h"
#include "sim/LoaderSim.h"

namespace fwtest {

// Packages written by make_packages.py, once per test program.
std::string PackageDir();
std::string PackagePath(const std::string& name);
std::string ReadFile(const std::string& path);
std::u16string U16(const std::string& text);
// Byte i of an image with this seed: (i * 7 + seed * 13) & 0xFF.
std::string Pattern(int seed, size_t length);

class LoaderTest : public ::testing::Test {
protected:
    static constexpr int kPort = 41;
    void SetUp() override;
    void TearDown() override;
    // Starts the simulator and opens COM kPort at the given rate. A restarted device
    // announces its arrival under COM kPort once its new terminal is there.
    void StartDevice(sim::LoaderSimOptions options, uint32_t baud = 9600);
    void SetMain(const std::string& key, int value);
    // Seconds of device silence become tenths, so that a case whose device falls
    // silent stays quick. Only for such cases: a device that does answer is given
    // the real times, whatever the machine's load.
    static void ShortenSilence(uint32_t divisor = 10);

    std::string iniPath_;
    std::shared_ptr<dltest::PostedArrivals> arrivals_;
    sim::LoaderSim sim_;
    qxds_handle* handle_ = nullptr;
};

}  // namespace fwtest
