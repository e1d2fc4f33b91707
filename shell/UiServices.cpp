#include "UiServices.h"

#include <atomic>

namespace {

class CQuietUiServices final : public IUiServices {
public:
    int MessageBox(const wxString&, const wxString&, long style) override {
        switch (style & MB_TYPEMASK) {
        case MB_OK: return IDOK;
        case MB_YESNO: return IDNO;
        default: return IDCANCEL;
        }
    }
    void Progress(int, int, const wxString&) override {}
    void PostToUi(std::function<void()> work) override {
        if (work) work();
    }
};

CQuietUiServices g_quiet;
std::atomic<IUiServices*> g_services{&g_quiet};

}  // namespace

IUiServices& UiServices() { return *g_services.load(); }

IUiServices* InstallUiServices(IUiServices* services) {
    return g_services.exchange(services ? services : &g_quiet);
}

bool AskYesNo(const wxString& text, const wxString& caption) {
    return UiServices().MessageBox(text, caption, MB_YESNO | MB_ICONQUESTION) == IDYES;
}
