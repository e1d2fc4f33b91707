// One repaint of the device image view: a 1280 x 960 image with 20 overlays and
// decoded codes, unzoomed and zoomed (overview blend included). Needs a display;
// run under xvfb-run. Part of bench_imaging.
#include <benchmark/benchmark.h>

#include <wx/frame.h>

#include <cstdlib>

#include "imaging/ui/ImageDeviceBarCodeStatic.h"

namespace {

struct NoOwner : IImageViewOwner {
    bool LiveRunning() const override { return false; }
    bool SetImageRoiFromArea(int, int, int, int) override { return true; }
    bool SetCropFromRect(int, int, int, int) override { return true; }
    bool SetDecodeAreaFromRect(int, int, int, int) override { return true; }
    bool SetAimAreaFromRect(int, int, int, int) override { return true; }
    bool SetRegionRect(int, int, int, int, void*) override { return true; }
};

void ViewRepaint(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no display");
        return;
    }
    NoOwner owner;
    auto* frame = new wxFrame(nullptr, wxID_ANY, wxT("bench"));
    auto* view = new CImageDeviceBarCodeStatic(frame, wxID_ANY, &owner);
    frame->SetClientSize(1000, 750);
    view->SetSize(0, 0, 1000, 750);
    view->SetImageSize(1280, 960);
    view->SetOverlayImageSize(1280, 960);
    wxImage grey(1280, 960);
    grey.SetRGB(wxRect(0, 0, 1280, 960), 120, 120, 120);
    view->SetImage(wxBitmap(grey), wxT("bench.bmp"), false);
    for (int i = 0; i < 20; ++i) {
        const int x = 40 + (i % 5) * 240, y = 40 + (i / 5) * 220;
        view->AddRegionOverlay(RegionRect{x, y, x + 180, y + 160});
        auto code = std::make_unique<CodeInfo>();
        code->corners = {{{x + 20, y + 20}, {x + 120, y + 20}, {x + 120, y + 90}, {x + 20, y + 90}}};
        code->cornerCount = 4;
        code->symbologyName = wxT("Code 128"), code->timeText = wxT("12ms"), code->dataText = wxT("0123456789");
        view->AddDecodeOverlay(std::move(code), false);
    }
    view->Model().SetZoomIndex(int(state.range(0)));
    for (auto _ : state) view->Render();
    frame->Destroy();
}

}  // namespace

BENCHMARK(ViewRepaint)->Arg(0)->Arg(4)->ArgName("zoom")->Unit(benchmark::kMillisecond);
