#pragma once
// Texts shared by every firmware upgrade view: the device-name reduction by which
// upgrade and copy pages compare device and file names, and the names of the
// modules and steps of a firmware download as its progress record reports them.
#include <wx/string.h>

// `name` without the model line's prefix: every "Zeph-", then every "Zeph",
// whatever their case; the letters kept keep their case.
wxString WithoutModelLinePrefix(const wxString& name);

// Removes every "Zeph-", then every "Zeph", whatever their case ("ZEPH-" too);
// when what is left holds '-', keeps only the part before the last '-'
// ("Zeph-ABC-100-S" gives "ABC-100", "ZEPH-VZ470" gives "VZ470"). The letters
// kept keep their case: the names are compared exactly.
wxString ReduceModelName(const wxString& name);

// The module being downloaded, by its code in the progress record (1 boot,
// 2 kernel, 3 configuration, 4 application; any other code names no module).
wxString GetUpgradeModuleText(int moduleCode);

// The download step 0 to 3; empty for any other step (a finished module's last
// line).
wxString GetUpgradeStepText(int step);
