#include "settingcodes/PdfKit.h"

#include "settingcodes/PrintLayout.h"

#include <cairo-pdf.h>
#include <pango/pangocairo.h>

#include <algorithm>

namespace {

constexpr double kA4Width = 595.0;
constexpr double kA4Height = 842.0;

cairo_status_t Collect(void* closure, const unsigned char* data, unsigned int length) {
    auto* out = static_cast<std::vector<uint8_t>*>(closure);
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

struct CPdfKit::Impl {
    std::vector<uint8_t> bytes;
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
    cairo_surface_t* image = nullptr;
    double textSize = 10.0;
    bool failed = false;

    ~Impl() {
        if (image) cairo_surface_destroy(image);
        if (cr) cairo_destroy(cr);
        if (surface) cairo_surface_destroy(surface);
    }

    PangoLayout* Layout(const wxString& text) const {
        PangoLayout* layout = pango_cairo_create_layout(cr);
        // Sizes are in points, and a point is one unit of the page.
        pango_cairo_context_set_resolution(pango_layout_get_context(layout), 72.0);
        pango_layout_context_changed(layout);
        PangoFontDescription* font = pango_font_description_new();
        pango_font_description_set_family(font, "Sans");
        pango_font_description_set_size(font, static_cast<int>(textSize * PANGO_SCALE));
        pango_layout_set_font_description(layout, font);
        pango_font_description_free(font);
        const wxScopedCharBuffer utf8 = text.utf8_str();
        pango_layout_set_text(layout, utf8.data(), -1);
        pango_layout_set_single_paragraph_mode(layout, TRUE);
        return layout;
    }
};

CPdfKit::CPdfKit() : m(std::make_unique<Impl>()) {}
CPdfKit::~CPdfKit() = default;

bool CPdfKit::Create() {
    m->surface = cairo_pdf_surface_create_for_stream(Collect, &m->bytes, kA4Width, kA4Height);
    if (cairo_surface_status(m->surface) != CAIRO_STATUS_SUCCESS) return false;
    m->cr = cairo_create(m->surface);
    return cairo_status(m->cr) == CAIRO_STATUS_SUCCESS;
}

bool CPdfKit::Created() const { return m->cr && cairo_status(m->cr) == CAIRO_STATUS_SUCCESS; }

void CPdfKit::AddImageFromMemory(const SheetPicture& picture) {
    if (m->image) cairo_surface_destroy(m->image);
    m->image = CreatePictureSurface(picture);
}

void CPdfKit::DrawImage(double left, double top, double width, double height) {
    if (!Created() || !m->image || width <= 0 || height <= 0) return;
    const double iw = cairo_image_surface_get_width(m->image), ih = cairo_image_surface_get_height(m->image);
    cairo_save(m->cr);
    cairo_translate(m->cr, left, PageHeight() - top);
    cairo_scale(m->cr, width / iw, height / ih);
    cairo_set_source_surface(m->cr, m->image, 0, 0);
    // Modules stay sharp: the viewer must not smooth the picture.
    cairo_pattern_set_filter(cairo_get_source(m->cr), CAIRO_FILTER_NEAREST);
    cairo_rectangle(m->cr, 0, 0, iw, ih);
    cairo_fill(m->cr);
    cairo_restore(m->cr);
}

void CPdfKit::NewPage() {
    if (Created()) cairo_show_page(m->cr);
}

double CPdfKit::PageWidth() const { return kA4Width; }
double CPdfKit::PageHeight() const { return kA4Height; }
void CPdfKit::SetTextSize(double size) { m->textSize = size; }

int CPdfKit::TextWidth(const wxString& text) const {
    if (!Created()) return 0;
    PangoLayout* layout = m->Layout(text);
    int w = 0, h = 0;
    pango_layout_get_pixel_size(layout, &w, &h);
    g_object_unref(layout);
    return w;
}

void CPdfKit::DrawTextLine(const wxString& text, double left, double top, double width, double height) {
    if (!Created()) return;
    PangoLayout* layout = m->Layout(text);
    int w = 0, h = 0;
    pango_layout_get_pixel_size(layout, &w, &h);
    cairo_save(m->cr);
    const double y = PageHeight() - top;
    cairo_rectangle(m->cr, left, y, width, height);
    cairo_clip(m->cr);
    cairo_set_source_rgb(m->cr, 0, 0, 0);
    cairo_move_to(m->cr, left, y + (height - h) / 2.0);
    pango_cairo_show_layout(m->cr, layout);
    cairo_restore(m->cr);
    g_object_unref(layout);
}

bool CPdfKit::SaveToFile(const wxString& path, wxString* error) {
    if (!Created()) {
        if (error) *error = wxT("PDF");
        return false;
    }
    cairo_destroy(m->cr);
    m->cr = nullptr;
    cairo_surface_finish(m->surface);
    const cairo_status_t status = cairo_surface_status(m->surface);
    cairo_surface_destroy(m->surface);
    m->surface = nullptr;
    if (status != CAIRO_STATUS_SUCCESS) {
        if (error) *error = wxString::FromUTF8(cairo_status_to_string(status));
        return false;
    }
    std::string reason;
    if (!WriteFileWhole(std::string(path.utf8_str()), m->bytes, &reason)) {
        if (error) *error = wxString::FromUTF8(reason.c_str());
        return false;
    }
    return true;
}

// ----------------------------------------------------------------------------- exports

std::vector<SheetEntry> ExportEntries(const CodeSheetExport& sheet) {
    std::vector<SheetEntry> entries;
    if (sheet.frameCodes) {
        entries.push_back({&sheet.enter, wxString()});
        entries.push_back({&sheet.batch, wxString()});
    }
    for (size_t i = 0; i < sheet.pictures.size(); ++i)
        entries.push_back({&sheet.pictures[i], i < sheet.captions.size() ? sheet.captions[i] : wxString()});
    if (sheet.frameCodes) entries.push_back({&sheet.exit, wxString()});
    return entries;
}

std::vector<wxString> ExportHeaderLines(const CodeSheetExport& sheet, const wxDateTime& when) {
    return {wxT("Title: ") + sheet.title, BuiltDateLine(when), wxT("Product: ") + sheet.product,
            wxT("Comments: ") + sheet.comments};
}

namespace {

constexpr int kLineHeight = 26;
constexpr int kBottomMargin = 55;

class PdfSheetWriter {
public:
    PdfSheetWriter(CPdfKit& kit) : m_kit(kit), m_w(static_cast<int>(kit.PageWidth())), m_h(static_cast<int>(kit.PageHeight())) {}
    int W() const { return m_w; }
    int H() const { return m_h; }
    int y = 0;

    void Line(const wxString& text, int top, bool centred) {
        const int width = std::min(m_w, m_kit.TextWidth(text) + 10);
        const int left = centred ? (m_w - width) / 2 : 60;
        m_kit.DrawTextLine(text, left, top, width, kLineHeight);
    }
    void NewPageBelowMargin() {
        if (y < kBottomMargin) {
            m_kit.NewPage();
            y = m_h - kLineHeight;
        }
    }
    void Caption(const wxString& caption) {
        Line(caption, y, true);
        y -= kLineHeight;
        NewPageBelowMargin();
    }

private:
    CPdfKit& m_kit;
    int m_w, m_h;
};

}  // namespace

bool ExportSheetPdf(const CodeSheetExport& sheet, bool oneDimensional, const wxString& path, wxString* error) {
    CPdfKit kit;
    if (!kit.Create()) {
        if (error) *error = wxT("PDF");
        return false;
    }
    kit.SetTextSize(10.0);
    PdfSheetWriter out(kit);
    const int W = out.W(), H = out.H();
    const std::vector<wxString> header = ExportHeaderLines(sheet, wxDateTime::Now());
    for (size_t i = 0; i < header.size(); ++i) out.Line(header[i], H - kLineHeight * static_cast<int>(i + 1), false);
    out.y = H - 156;
    CodeSheetExport plain = sheet;
    if (oneDimensional) plain.frameCodes = false;
    for (const SheetEntry& e : ExportEntries(plain)) {
        if (!e.picture->IsOk()) continue;
        int width = 0, height = 0;
        if (oneDimensional) {
            width = std::min(W, sheet.itemWidth * sheet.hScale);
            height = std::min(H, sheet.itemHeight * sheet.vScale);
        } else if (!e.caption.empty()) {
            width = height = std::min(W, sheet.itemWidth * sheet.hScale);
        } else {
            width = e.picture->width;
            height = e.picture->height;
            if (width > W) {
                height = height * W / width;
                width = W;
            }
            height = std::min(height, H);
        }
        const bool captionAbove = oneDimensional && sheet.showCaptions && sheet.captionsAbove;
        // Room is checked before a picture is placed, so that no code runs past the
        // bottom edge; a caption above stays on the page of its code.
        const int needed = height + (oneDimensional ? sheet.gap : 0) + (captionAbove ? kLineHeight : 0);
        if (out.y - needed < 0) {
            kit.NewPage();
            out.y = H - kLineHeight;
        }
        if (captionAbove) out.Caption(e.caption);
        kit.AddImageFromMemory(*e.picture);
        kit.DrawImage((W - width) / 2, out.y, width, height);
        out.y -= height + sheet.gap;
        out.NewPageBelowMargin();
        if (sheet.showCaptions && !captionAbove) out.Caption(e.caption);
    }
    return kit.SaveToFile(path, error);
}
