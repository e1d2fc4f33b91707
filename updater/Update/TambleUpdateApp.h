#pragma once
// The updater program: reads its command line, finds its own folder and runs the
// updater window until the update is done or cancelled.
#include "updater/Update/TambleUpdateRules.h"

#include <wx/app.h>

#include <string>

class CTambleUpdateApp : public wxApp {
public:
    bool OnInit() override;

    // The program folder: the folder of the running executable, with a trailing "/".
    static std::string ProgramFolder();

    std::string m_address;
    bool m_autoStart = false;
};
