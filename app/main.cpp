// The Vendrix program.
#include "app/ProgramMain.h"
#include "app/VendrixApp.h"

int main(int argc, char** argv) {
    CVendrixApp::MarkProcessStart();
    return RunVendrixProgram(argc, argv);
}
