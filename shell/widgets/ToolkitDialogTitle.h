#pragma once
// The toolkit shows some dialogs of its own that the program cannot name (the
// printer choice opens with the toolkit's "Print"): while `show` runs, every
// toolkit dialog that comes up gets `title`, the program's text for it.
#include <wx/string.h>

#include <functional>

void ShowWithToolkitDialogTitle(const wxString& title, const std::function<void()>& show);
