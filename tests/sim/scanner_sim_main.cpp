// The scanner simulator as a program, for trying the tool by hand:
//   scanner_sim [--com N --ini FILE] [--tcp PORT [--log-port PORT]] [--table FILE ...] [--rfid]
//               [--stored-images N] [--push-every MS [--push-data TEXT]
//               [--binary-results KIND [--length-counts-body]]]
// Runs until its standard input closes or it gets SIGINT/SIGTERM.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <poll.h>
#include <unistd.h>

#include "sim/RfidReaderSim.h"
#include "sim/ScannerSim.h"

namespace {
// The handler does nothing but set this flag, which is all that is needed for the waiting loop in
// main to end within its 200 ms poll.
volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }
}  // namespace

int main(int argc, char** argv) {
    int com = 0;
    std::string ini;
    // Minus one means no TCP at all, because 0 is a value that still starts the link; the ports
    // printed later are therefore asked from the simulator and not taken from the arguments.
    int tcp = -1, logPort = 0;
    std::vector<std::string> tables;
    bool rfid = false;
    int rfidStop = 0;
    int storedImages = 0;
    int pushEvery = 0;
    std::string pushData = "123456";
    sim::SerialResultForm form;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the following argument by advancing the loop's own index. A missing value becomes
        // empty text, which atoi turns into 0, so a trailing "--com" opens no serial link.
        auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--com") com = std::atoi(next().c_str());
        else if (a == "--ini") ini = next();
        else if (a == "--tcp") tcp = std::atoi(next().c_str());
        else if (a == "--log-port") logPort = std::atoi(next().c_str());
        else if (a == "--table") tables.push_back(next());
        else if (a == "--rfid") rfid = true;
        else if (a == "--rfid-stop") rfidStop = std::atoi(next().c_str());
        else if (a == "--stored-images") storedImages = std::atoi(next().c_str());
        else if (a == "--push-every") pushEvery = std::atoi(next().c_str());
        else if (a == "--push-data") pushData = next();
        else if (a == "--binary-results") {
            const std::string kind = next();
            if (kind != ";" && kind != "6") {
                std::fprintf(stderr, "--binary-results takes the kind ';' or '6'\n");
                return 2;
            }
            form.binary = true;
            form.kind = kind[0];
        } else if (a == "--length-counts-body") form.length = sim::ResultLength::BodyOnly;
        else {
            std::fprintf(stderr,
                         "usage: %s [--com N --ini FILE] [--tcp PORT [--log-port PORT]] [--table FILE ...] [--rfid [--rfid-stop CODE]]"
                         " [--stored-images N] [--push-every MS [--push-data TEXT]"
                         " [--binary-results KIND [--length-counts-body]]]\n",
                         argv[0]);
            return 2;
        }
    }
    sim::CommandTable table;
    std::string error;
    // The RFID reader brings its own table and the default one is loaded only when no file is
    // named. With --table alone the table starts empty and holds just what the files add.
    bool ok = rfid ? sim::RfidReaderSim::LoadTable(table, &error) : tables.empty() ? table.LoadDefault(&error) : true;
    // The test of ok comes first, so after a failure no further file is loaded and the first error
    // text is the one printed.
    for (const auto& t : tables) ok = ok && table.LoadFile(t, &error);
    if (!ok) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    // The count has to be printed before the table is moved into the simulator on the next line.
    std::printf("%zu commands\n", table.Commands().size());
    sim::ScannerSim simulator(std::move(table));
    if (storedImages > 0) simulator.HoldStoredImages(storedImages);
    std::unique_ptr<sim::RfidReaderSim> reader;
    if (rfid) {
        reader = std::make_unique<sim::RfidReaderSim>(simulator);
        sim::RfidReaderSim::Knobs knobs;
        knobs.stopCode = rfidStop;
        reader->SetKnobs(knobs);
    }
    if (com > 0) {
        if (ini.empty()) {
            std::fprintf(stderr, "--com needs --ini (the device link library's settings file)\n");
            return 2;
        }
        if (!simulator.StartSerial(com, ini, &error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        std::printf("serial: COM%d = %s (in %s)\n", com, simulator.SerialPath().c_str(), ini.c_str());
    }
    if (tcp >= 0) {
        if (!simulator.StartTcp(static_cast<uint16_t>(tcp), static_cast<uint16_t>(logPort), &error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        std::printf("tcp: 127.0.0.1 control port %u, log port %u\n", simulator.ControlPort(), simulator.LogPort());
    }
    // The form is set before pushing starts, so that the first result already goes out in it.
    simulator.SetSerialResultForm(form);
    if (pushEvery > 0) {
        sim::SimBarcode code;
        code.data = pushData;
        simulator.StartPushingResults({code}, pushEvery);
        std::printf("pushing \"%s\" every %d ms%s\n", pushData.c_str(), pushEvery,
                    form.binary ? " as binary result packets on the serial link" : "");
    }
    // Output to a pipe is buffered in blocks; without the flush a script waiting for the port
    // numbers would see nothing while the loop runs.
    std::fflush(stdout);
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    while (!g_stop) {
        pollfd p{0, POLLIN, 0};
        if (::poll(&p, 1, 200) > 0) {
            char c;
            // Typed bytes are thrown away; only the end of input or a read error leaves the loop
            // here. Started with its input at /dev/null, the program therefore ends at once.
            if (::read(0, &c, 1) <= 0) break;
        }
    }
    // The reader was built on the simulator, so it goes first, while the simulator is still
    // running.
    reader.reset();
    simulator.Stop();
    return 0;
}
