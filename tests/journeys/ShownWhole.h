#pragma once
// Whether a control shows whole on the screen as the X server has it: its place
// there (the X server's origin of the window it is drawn in, and the size the
// toolkit gave it), and what the screen shows at that place against the
// control's own drawing at its size. A control that another covers, or whose
// window's edge cuts it, shows something else there. And the steps that size the
// main window as a user does.
#include "shell/widgets/SkinButtons.h"

#include "CrawlScreen.h"
#include "Finder.h"
#include "JourneySteps.h"

#include <gtk/gtk.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace journey {

// Where the X server shows the window: its top-left corner as the X server has
// it, and the size the toolkit gave it (user-interface thread).
inline wxRect ServerRect(wxWindow* window) {
    auto* widget = static_cast<GtkWidget*>(window->GetHandle());
    GtkAllocation at;
    gtk_widget_get_allocation(widget, &at);
    return wxRect(ServerScreenPosition(window), wxSize(at.width, at.height));
}

// The part of the window that the windows around it leave in view, as the X
// server has them (user-interface thread).
inline wxRect ServerVisibleRect(wxWindow* window) {
    wxRect r = ServerRect(window);
    for (wxWindow* p = window->GetParent(); p && !r.IsEmpty(); p = p->GetParent()) {
        r.Intersect(ServerRect(p));
        if (p->IsTopLevel()) break;
    }
    return r;
}

// The window's own drawing at the size the toolkit gave it: a button of the
// program's draws its face, a toolkit control is drawn by the toolkit, over the
// background of the window it stands in (user-interface thread; not Ok when
// it has no size).
inline wxImage OwnDrawing(wxWindow* window) {
    auto* widget = static_cast<GtkWidget*>(window->GetHandle());
    GtkAllocation at;
    gtk_widget_get_allocation(widget, &at);
    if (at.width <= 0 || at.height <= 0) return wxImage();
    if (auto* button = dynamic_cast<CSkinButtonWindow*>(window)) {
        wxBitmap bitmap(at.width, at.height, 24);
        {
            wxMemoryDC dc(bitmap);
            button->Render(dc, wxRect(0, 0, at.width, at.height));
        }
        return bitmap.ConvertToImage();
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, at.width, at.height);
    cairo_t* cr = cairo_create(surface);
    const wxColour back = window->GetParent() ? window->GetParent()->GetBackgroundColour() : *wxWHITE;
    cairo_set_source_rgb(cr, back.Red() / 255.0, back.Green() / 255.0, back.Blue() / 255.0);
    cairo_paint(cr);
    gtk_widget_draw(widget, cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    wxImage image(at.width, at.height);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < at.height; ++y)
        for (int x = 0; x < at.width; ++x) {
            const uint32_t pixel = *reinterpret_cast<const uint32_t*>(data + y * stride + 4 * x);
            image.SetRGB(x, y, (pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
        }
    cairo_surface_destroy(surface);
    return image;
}

// The share of the pixels of two pictures of one size that differ by more than a
// trace; with `shift`, a pixel that one of its neighbours in the other picture
// matches counts as the same (a text placed a pixel apart on another surface).
inline double Difference(const wxImage& a, const wxImage& b, bool shift = false) {
    if (!a.IsOk() || !b.IsOk() || a.GetSize() != b.GetSize()) return 1.0;
    const int w = a.GetWidth(), h = a.GetHeight();
    auto at = [w](const wxImage& image, int x, int y) {
        return image.GetData() + 3 * (size_t(y) * size_t(w) + size_t(x));
    };
    auto near = [](const unsigned char* p, const unsigned char* q) {
        return std::abs(p[0] - q[0]) <= 40 && std::abs(p[1] - q[1]) <= 40 && std::abs(p[2] - q[2]) <= 40;
    };
    auto differs = [&](const wxImage& one, const wxImage& other, int x, int y) {
        if (near(at(one, x, y), at(other, x, y))) return false;
        if (!shift) return true;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int nx = x + dx, ny = y + dy;
                if (nx >= 0 && ny >= 0 && nx < w && ny < h && near(at(one, x, y), at(other, nx, ny))) return false;
            }
        return true;
    };
    size_t differ = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (differs(a, b, x, y) || (shift && differs(b, a, x, y))) ++differ;
    return w > 0 && h > 0 ? double(differ) / double(size_t(w) * size_t(h)) : 1.0;
}

// A control as the X server shows it, with its own drawing.
struct ShownPart {
    int id = 0;
    std::string name;
    wxWindow* window = nullptr;  // a token: read only on the user-interface thread
    wxRect rect;
    wxImage drawn;
};

// The shown control's record (user-interface thread).
inline ShownPart SeePart(wxWindow* window, const std::string& name) {
    return {window->GetId(), name, window, ServerRect(window), OwnDrawing(window)};
}

// The main window sized as a user sizes it, by dragging its edges.
template <class Base>
class WindowSizeSteps : public Base {
protected:
    // Whether `check`, run on the journey's thread (it may read the screen), holds
    // within `timeoutMs`: the program settles between tries, drawing what it has to.
    bool SeenWithin(int timeoutMs, const std::function<bool()>& check) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            if (check()) return true;
            if (std::chrono::steady_clock::now() > end || !ProgramRunning()) return false;
            Settle();
        }
    }
    // As small as it goes: 800 x 600.
    void MakeLeast() {
        MakeMainWindowAsSmallAsItGoes(
            [this](const wxPoint& at, const std::string& step, wxWindow* target) {
                this->ClickAtPoint(at, step, 1, target);
                Settle();
            },
            [this](const wxPoint& from, const wxPoint& to, const std::string& step) { Drag(from, to, step); });
        ASSERT_TRUE(this->WaitFor([] { return ProgramWindow()->GetSize() == wxSize(800, 600); },
                                  "the main window at its least size, 800 x 600"));
    }
    // Its right edge dragged to make it `width` wide.
    void Widen(int width) {
        const wxRect r = OnUi<wxRect>([] { return ProgramWindow()->GetScreenRect(); });
        Drag(wxPoint(r.GetRight(), r.y + r.height / 2), wxPoint(r.x + width - 1, r.y + r.height / 2),
             "drag the main window's right edge to make it " + std::to_string(width) + " wide");
        ASSERT_TRUE(this->WaitFor([width] { return ProgramWindow()->GetSize().x == width; },
                                  "the main window " + std::to_string(width) + " wide"));
    }

    // What keeps a row of controls from showing whole (journey's thread; it reads the
    // screen): one passing the edge of `area`, lying on `keepClear` (what the row must
    // leave free, named `clearName`), overlapping another, or showing at its place
    // something unlike its own drawing. Empty when every one shows whole.
    std::string PartsNotWhole(const std::vector<ShownPart>& parts, const wxRect& area, const std::string& areaName,
                              const wxRect& keepClear, const std::string& clearName) {
        std::string problems;
        for (size_t i = 0; i < parts.size(); ++i) {
            const ShownPart& p = parts[i];
            if (!area.Contains(p.rect)) problems += " " + p.name + " passes " + areaName + "'s edge;";
            if (p.rect.Intersects(keepClear)) problems += " " + p.name + " lies on " + clearName + ";";
            for (size_t j = i + 1; j < parts.size(); ++j)
                if (p.rect.Intersects(parts[j].rect)) problems += " " + p.name + " and " + parts[j].name + " overlap;";
            const double d = Difference(p.drawn, this->ScreenPart(p.rect), true);
            if (d > 0.02)
                problems += " " + p.name + " shows " + std::to_string(int(d * 1000) / 10.0) +
                            "% of its pixels unlike its own drawing;";
        }
        return problems;
    }
    // The control `id` of `parts` clicked where the X server shows it.
    void ClickShown(const std::vector<ShownPart>& parts, int id, const std::string& what) {
        for (const ShownPart& p : parts)
            if (p.id == id) {
                this->ClickAtPoint(wxPoint(p.rect.x + p.rect.width / 2, p.rect.y + p.rect.height / 2), what, 1,
                                   p.window);
                return;
            }
        FAIL() << what << " is not shown";
    }

private:
    void Drag(const wxPoint& from, const wxPoint& to, const std::string& step) {
        this->Note(step);
        this->Input().MoveTo(from.x, from.y);
        Settle();
        this->PacedDrag(from, to);
        Settle();
    }
};

}  // namespace journey
