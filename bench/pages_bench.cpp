// Settings pages: building the rows of a page description (items read and
// bound to the device's records), making the page window with every row and
// laying it out. Needs a display (xvfb-run).
#include "connection/UndoMntCmd.h"
#include "controls/ControlRegistration.h"
#include "description/CmdGetRangeLenMnt.h"
#include "description/DeviceCmdNameMntXmlInfo.h"
#include "description/EventAllCommandMnt.h"
#include "description/GroupNameXmlInfo.h"
#include "description/PageMntXmlInfo.h"
#include "description/PageXmlInfo.h"
#include "pages/ui/PageDlg.h"
#include "platform/Paths.h"
#include "sim/CommandTable.h"

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/init.h>

#include <filesystem>
#include <memory>

namespace {

// An attached device whose records hold what the simulator's tables answer.
class CBenchCommandObject : public ICommandObject {
public:
    CBenchCommandObject() : description(std::make_unique<CPageMntXmlInfo>(this)), lengths(this) {}
    ~CBenchCommandObject() override { description.reset(); }
    bool IsOnline() const override { return true; }
    wxString GetDeviceTypeName() const override { return wxT("SIM-HS100"); }
    bool IsRfidDevice() const override { return false; }
    CPageMntXmlInfo* GetPageDescription() override { return description.get(); }
    CDeviceCmdNameMntXmlInfo* GetDeviceCommands() override { return &records; }
    CEventAllCommandMnt* GetEventTable() override { return &events; }
    CCmdGetRangeLenMnt* GetLengthTable() override { return &lengths; }
    IChangeRecorder* GetUndoList() override { return &undo; }
    std::vector<wxString>& GetUnreadableCommands() override { return unreadable; }
    bool QueryValue(const wxString&, const wxString&, wxString&, const wxString&) override { return false; }
    bool SendCommand(const wxString&, const wxString&, std::vector<CommandReplyItem>&, bool) override { return false; }
    void ClearValueMap() override {}
    void SetValue(const wxString&, const wxString&) override {}

    void Add(const wxString& name, const wxString& current, const wxString& def, const wxString& range) {
        records.SetCurrentValue(name, current);
        records.SetDefaultValue(name, def);
        records.SetRangeValue(name, range);
    }

    std::unique_ptr<CPageMntXmlInfo> description;
    CDeviceCmdNameMntXmlInfo records;
    CEventAllCommandMnt events;
    CCmdGetRangeLenMnt lengths;
    CUndoMntCmd undo;
    std::vector<wxString> unreadable;
};

wxFrame* g_frame = nullptr;
std::string g_programDir;

void WriteConfig(const wxString& name, const wxString& text) {
    wxFFile(wxString::FromUTF8(g_programDir) + wxT("/Config/") + name, wxT("w")).Write(text, wxConvUTF8);
}

// A page of `rows` rows in groups of 20: range, text and slider rows in turn.
wxString GeneratedPage(CBenchCommandObject& object, int rows) {
    const wxChar* types[] = {wxT("RANGEEDIT"), wxT("EDIT"), wxT("SLIDEREDIT"), wxT("RANGEEDIT")};
    wxString xml = wxT("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Pages><Page><Value>Big</Value>");
    for (int i = 0; i < rows; ++i) {
        if (i % 20 == 0) xml += wxString::Format(wxT("%s<GroupName><Value>G%d</Value>"), i ? wxT("</GroupName>") : wxT(""), i / 20);
        const wxString name = wxString::Format(wxT("R%05d"), i);
        object.Add(name, wxT("10"), wxT("20"), wxT("0-100"));
        xml += wxString::Format(wxT("<Command><CommandName>%s</CommandName><ControlType>%s</ControlType>"
                                    "<FriendlyText>Generated setting %d</FriendlyText></Command>"),
                                name, types[i % 4], i);
    }
    return xml + wxT("</GroupName></Page></Pages>\n");
}

// Loads the description (items read and bound to their records), makes the
// page window (every row made and bound) and lays it out; the window is
// destroyed outside the timing.
void BuildPage(benchmark::State& state, const wxString& file, const wxString& pageName,
               const std::function<void(CBenchCommandObject&)>& fill) {
    int rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto object = std::make_unique<CBenchCommandObject>();
        fill(*object);
        state.ResumeTiming();
        if (!object->description->Load(file)) {
            state.SkipWithError("page description not loaded");
            return;
        }
        CPageDlg::Setup setup;
        setup.page = object->description->FindPage(pageName);
        setup.initial = wxRect(wxPoint(0, 0), g_frame->GetClientSize());
        CPageDlg* page = CPageDlg::Create(g_frame, setup);
        benchmark::DoNotOptimize(page->GetContentHeight());
        state.PauseTiming();
        rows = 0;
        for (CGroupNameXmlInfo* group : setup.page->m_groups) rows += static_cast<int>(group->m_items.size());
        page->DestroyPage();
        object.reset();
        wxTheApp->ProcessPendingEvents();
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;
}

void FillFromSimulatorTables(CBenchCommandObject& object) {
    sim::CommandTable table;
    table.LoadDefault();
    for (const sim::SimCommand& c : table.Commands())
        object.Add(wxString::FromUTF8(c.name), wxString::FromUTF8(c.current), wxString::FromUTF8(c.defaultValue),
                   wxString::FromUTF8(c.range));
    object.events.Load(wxT("Event.xml"));
}

// The page of the shipped description with the most rows.
wxString LargestPage() {
    CBenchCommandObject object;
    FillFromSimulatorTables(object);
    object.description->Load(wxT("pageinfo.xml"));
    wxString best;
    size_t most = 0;
    for (const auto& [name, page] : object.description->Pages()) {
        size_t rows = 0;
        for (CGroupNameXmlInfo* group : page->m_groups) rows += group->m_items.size();
        if (rows > most) {
            most = rows;
            best = name;
        }
    }
    return best;
}

void BM_LargestShippedPage(benchmark::State& state) {
    static const wxString page = LargestPage();
    BuildPage(state, wxT("pageinfo.xml"), page, FillFromSimulatorTables);
    state.SetLabel(page.utf8_string());
}
BENCHMARK(BM_LargestShippedPage)->Unit(benchmark::kMillisecond);

void BM_GeneratedPage(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    const wxString file = wxString::Format(wxT("generated_%d.xml"), rows);
    BuildPage(state, file, wxT("Big"), [&](CBenchCommandObject& object) { WriteConfig(file, GeneratedPage(object, rows)); });
}
BENCHMARK(BM_GeneratedPage)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// Laying out a 1000-row page again at a new size.
void BM_RelayoutGeneratedPage(benchmark::State& state) {
    CBenchCommandObject object;
    WriteConfig(wxT("relayout.xml"), GeneratedPage(object, 1000));
    object.description->Load(wxT("relayout.xml"));
    CPageDlg::Setup setup;
    setup.page = object.description->FindPage(wxT("Big"));
    setup.initial = wxRect(wxPoint(0, 0), g_frame->GetClientSize());
    CPageDlg* page = CPageDlg::Create(g_frame, setup);
    int width = 700;
    for (auto _ : state) {
        page->SetSize(width, 500);  // a real size change: a full layout
        width = width == 700 ? 701 : 700;
    }
    state.counters["layouts"] = page->GetFullLayoutCount();
    page->DestroyPage();
}
BENCHMARK(BM_RelayoutGeneratedPage)->Unit(benchmark::kMillisecond);

class CBenchApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

}  // namespace

wxIMPLEMENT_APP_NO_MAIN(CBenchApp);

int main(int argc, char** argv) {
    ::setenv("GDK_BACKEND", "x11", 1);
    ::setenv("NO_AT_BRIDGE", "1", 1);
    benchmark::Initialize(&argc, argv);
    wxApp::SetInstance(new CBenchApp);
    int wxArgc = 1;
    char* wxArgv[] = {argv[0], nullptr};
    if (!wxEntryStart(wxArgc, wxArgv) || !wxTheApp->CallOnInit()) return 2;

    namespace fs = std::filesystem;
    g_programDir = (fs::temp_directory_path() / ("vendrix-pages-bench-" + std::to_string(::getpid()))).string();
    fs::create_directories(g_programDir + "/Config");
    for (const char* name : {"pageinfo.xml", "Event.xml", "transCmd.xml", "language.xml", "text_cn.xml", "text_en.xml"})
        fs::copy_file(std::string(VENDRIX_CONFIG_DIR) + "/" + name, g_programDir + "/Config/" + name,
                      fs::copy_options::overwrite_existing);
    platform::SetProgramDir(g_programDir);
    RegisterSettingControls();
    g_frame = new wxFrame(nullptr, wxID_ANY, wxT("Pages"), wxPoint(0, 0), wxSize(800, 600));
    g_frame->Show();

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_frame->Destroy();
    wxTheApp->ProcessPendingEvents();
    wxTheApp->OnExit();
    wxEntryCleanup();
    fs::remove_all(g_programDir);
    return 0;
}
