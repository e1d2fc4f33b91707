// Typesets one help document from its text source into a PDF whose fonts are all
// embedded, so that it reads the same on a computer without Chinese fonts.
//
//   make_help_pdf --font FAMILIES [--mono FAMILY] [--language TAG] SOURCE OUTPUT
//
// FAMILIES is a font family, or a comma-separated list whose later families
// serve the characters the first one lacks (Chinese words in an English text).
// The source is UTF-8 text, one block per line group:
//   %title TEXT      the document's title (first page, PDF title)
//   %subtitle TEXT   a line under the title
//   %header TEXT     the running header of the following pages
//   %toc             the table of contents (chapters and sections, with pages)
//   %% TEXT          a comment
//   # TEXT           a chapter: a new page, in the contents and the bookmarks
//   ## TEXT          a section: in the contents and the bookmarks
//   ### TEXT         a heading inside a section
//   - TEXT           a list item     1. TEXT  a numbered step     > TEXT  a note
//   other lines      a paragraph; a blank line ends it. Lines that continue a
//                    paragraph, list item, step or note are joined with a space,
//                    except between two Chinese characters.
// In running text **TEXT** is bold and `TEXT` is set in the monospaced font.
//
// A glyph missing from the fonts stops the run with the text that needs it: a
// document never ships with empty boxes in place of characters.
#include <cairo-pdf.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A4 in points, with the margins of the text area.
constexpr double kPageWidth = 595.0, kPageHeight = 842.0;
constexpr double kLeft = 64.0, kRight = kPageWidth - 64.0, kTop = 70.0, kBottom = kPageHeight - 64.0;
constexpr double kListIndent = 16.0;

struct Colour {
    double r, g, b;
};
constexpr Colour kBlack{0, 0, 0}, kBlue{12 / 255.0, 52 / 255.0, 132 / 255.0}, kGrey{0.45, 0.45, 0.45},
    kNoteBar{0.55, 0.65, 0.82}, kRule{0.75, 0.75, 0.75};

[[noreturn]] void Fail(const std::string& message) {
    std::fprintf(stderr, "make_help_pdf: %s\n", message.c_str());
    std::exit(1);
}

// ---- the source

enum class Kind { Title, Subtitle, Toc, Chapter, Section, Subsection, Paragraph, Item, Step, Note };

struct Block {
    Kind kind;
    std::string text;
    int number = 0;  // of a step
};

struct Source {
    std::vector<Block> blocks;
    std::string header;
    std::string title;
};

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

std::string Trim(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return std::string();
    const size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

// The code point that ends (or begins) a UTF-8 text.
char32_t LastCodePoint(const std::string& s) {
    size_t i = s.size();
    while (i > 0 && (static_cast<unsigned char>(s[i - 1]) & 0xC0) == 0x80) --i;
    if (i == 0) return 0;
    --i;
    gunichar c = g_utf8_get_char_validated(s.c_str() + i, -1);
    return c == gunichar(-1) || c == gunichar(-2) ? 0 : c;
}
char32_t FirstCodePoint(const std::string& s) {
    if (s.empty()) return 0;
    gunichar c = g_utf8_get_char_validated(s.c_str(), -1);
    return c == gunichar(-1) || c == gunichar(-2) ? 0 : c;
}
bool IsWide(char32_t c) { return c >= 0x2E80 && g_unichar_iswide(c); }

void Join(std::string& text, const std::string& more) {
    if (!text.empty() && !(IsWide(LastCodePoint(text)) && IsWide(FirstCodePoint(more)))) text += ' ';
    text += more;
}

Source ReadSource(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) Fail("cannot read " + path);
    std::stringstream whole;
    whole << in.rdbuf();
    const std::string bytes = whole.str();
    if (!g_utf8_validate(bytes.c_str(), gssize(bytes.size()), nullptr)) Fail(path + " is not UTF-8 text");

    Source source;
    Block* open = nullptr;  // the block that further lines continue
    std::istringstream lines(bytes);
    std::string raw;
    int lineNumber = 0;
    while (std::getline(lines, raw)) {
        ++lineNumber;
        const std::string line = Trim(raw);
        auto add = [&](Kind kind, const std::string& text, bool continues, int number = 0) {
            source.blocks.push_back({kind, text, number});
            open = continues ? &source.blocks.back() : nullptr;
        };
        if (line.empty()) {
            open = nullptr;
        } else if (StartsWith(line, "%%")) {
            continue;
        } else if (StartsWith(line, "%title ")) {
            source.title = Trim(line.substr(7));
            add(Kind::Title, source.title, false);
        } else if (StartsWith(line, "%subtitle ")) {
            add(Kind::Subtitle, Trim(line.substr(10)), false);
        } else if (StartsWith(line, "%header ")) {
            source.header = Trim(line.substr(8));
            open = nullptr;
        } else if (line == "%toc") {
            add(Kind::Toc, std::string(), false);
        } else if (StartsWith(line, "%")) {
            Fail(path + ":" + std::to_string(lineNumber) + ": unknown directive " + line);
        } else if (StartsWith(line, "### ")) {
            add(Kind::Subsection, Trim(line.substr(4)), false);
        } else if (StartsWith(line, "## ")) {
            add(Kind::Section, Trim(line.substr(3)), false);
        } else if (StartsWith(line, "# ")) {
            add(Kind::Chapter, Trim(line.substr(2)), false);
        } else if (StartsWith(line, "- ")) {
            add(Kind::Item, Trim(line.substr(2)), true);
        } else if (StartsWith(line, "> ")) {
            if (open && open->kind == Kind::Note) Join(open->text, Trim(line.substr(2)));
            else add(Kind::Note, Trim(line.substr(2)), true);
        } else if (line.size() > 2 && isdigit(static_cast<unsigned char>(line[0])) &&
                   line.find(". ") != std::string::npos &&
                   line.find_first_not_of("0123456789") == line.find(". ")) {
            const size_t dot = line.find(". ");
            add(Kind::Step, Trim(line.substr(dot + 2)), true, std::atoi(line.c_str()));
        } else if (open) {
            Join(open->text, line);
        } else {
            add(Kind::Paragraph, line, true);
        }
    }
    return source;
}

// Running text as Pango markup: the specials escaped, **bold** and `code` marked.
std::string Markup(const std::string& text, const std::string& mono) {
    std::string out;
    bool bold = false, code = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (!code && c == '*' && i + 1 < text.size() && text[i + 1] == '*') {
            out += bold ? "</b>" : "<b>";
            bold = !bold;
            ++i;
        } else if (c == '`') {
            out += code ? "</span>" : "<span font_family=\"" + mono + "\">";
            code = !code;
        } else if (c == '&') {
            out += "&amp;";
        } else if (c == '<') {
            out += "&lt;";
        } else if (c == '>') {
            out += "&gt;";
        } else {
            out += c;
        }
    }
    if (bold || code) Fail("unclosed ** or ` in: " + text);
    return out;
}

// ---- typesetting

struct Style {
    double size;
    bool bold;
    Colour colour;
    double spaceBefore, spaceAfter;
};

Style StyleOf(Kind kind) {
    switch (kind) {
    case Kind::Title: return {24, true, kBlue, 90, 10};
    case Kind::Subtitle: return {12, false, kGrey, 0, 40};
    case Kind::Chapter: return {18, true, kBlue, 0, 12};
    case Kind::Section: return {13, true, kBlue, 12, 6};
    case Kind::Subsection: return {11, true, kBlack, 8, 4};
    default: return {10.5, false, kBlack, 0, 7};
    }
}

// One line of a layout on a page, at its baseline.
struct PlacedLine {
    PangoLayout* layout;
    int line;
    double x, baseline;
    Colour colour;
};

// A drawn mark beside a block's first line (bullet, step number) or a note's bar.
struct Decoration {
    enum Type { Bullet, Number, Bar, Rule } type;
    double x, y, width, height;
    std::string text;
};

struct Heading {
    Kind kind;
    std::string text;
    int page;  // 1-based
    double y;  // top of the heading on its page
};

struct Page {
    std::vector<PlacedLine> lines;
    std::vector<Decoration> marks;
    bool running = true;  // carries the running header and the page number
};

class Typesetter {
public:
    Typesetter(cairo_t* cr, std::string family, std::string mono, const std::string& language)
        : m_family(std::move(family)), m_mono(std::move(mono)) {
        m_context = pango_cairo_create_context(cr);
        if (!language.empty()) pango_context_set_language(m_context, pango_language_from_string(language.c_str()));
        CheckFamily(m_family);
        CheckFamily(m_mono);
    }
    ~Typesetter() {
        for (PangoLayout* l : m_layouts) g_object_unref(l);
        g_object_unref(m_context);
    }

    PangoLayout* Layout(const std::string& markup, double size, bool bold, double width, bool mono = false) {
        PangoLayout* layout = pango_layout_new(m_context);
        m_layouts.push_back(layout);
        PangoFontDescription* font = pango_font_description_new();
        pango_font_description_set_family(font, (mono ? m_mono : m_family).c_str());
        pango_font_description_set_absolute_size(font, size * PANGO_SCALE);
        pango_font_description_set_weight(font, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
        pango_layout_set_font_description(layout, font);
        pango_font_description_free(font);
        pango_layout_set_width(layout, int(width * PANGO_SCALE));
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
        pango_layout_set_line_spacing(layout, 1.35f);
        pango_layout_set_markup(layout, markup.c_str(), -1);
        if (pango_layout_get_unknown_glyphs_count(layout) > 0)
            Fail("no font has a glyph of this text (install the fonts of scripts/install-deps.sh): " + markup);
        return layout;
    }

    // The lines of a layout: their top and baseline from the layout's top, and their height.
    struct LineBox {
        double top, baseline, height;
    };
    static std::vector<LineBox> Lines(PangoLayout* layout) {
        std::vector<LineBox> boxes;
        PangoLayoutIter* it = pango_layout_get_iter(layout);
        do {
            int y0 = 0, y1 = 0;
            pango_layout_iter_get_line_yrange(it, &y0, &y1);
            boxes.push_back({double(y0) / PANGO_SCALE, double(pango_layout_iter_get_baseline(it)) / PANGO_SCALE,
                             double(y1 - y0) / PANGO_SCALE});
        } while (pango_layout_iter_next_line(it));
        pango_layout_iter_free(it);
        return boxes;
    }

private:
    // The first family of a list must be there; the others serve characters it lacks.
    void CheckFamily(const std::string& families) {
        const std::string family = Trim(families.substr(0, families.find(',')));
        PangoFontDescription* want = pango_font_description_from_string(family.c_str());
        PangoFont* font = pango_context_load_font(m_context, want);
        std::string got;
        if (font) {
            PangoFontDescription* have = pango_font_describe(font);
            got = pango_font_description_get_family(have) ? pango_font_description_get_family(have) : "";
            pango_font_description_free(have);
            g_object_unref(font);
        }
        pango_font_description_free(want);
        if (g_ascii_strcasecmp(got.c_str(), family.c_str()) != 0)
            Fail("the font \"" + family + "\" is not installed (scripts/install-deps.sh installs it); got \"" + got +
                 "\"");
    }

    std::string m_family, m_mono;
    PangoContext* m_context = nullptr;
    std::vector<PangoLayout*> m_layouts;
};

class Document {
public:
    Document(Typesetter& type, const std::string& mono) : m_type(type), m_mono(mono) {}

    // Lays the document out until the contents show the pages the headings land
    // on. The page numbers take a fixed room, so the second round settles.
    void Build(const Source& source) {
        for (int round = 0; round < 3; ++round) {
            m_lastHeadings = m_headings;
            Place(source);
            bool same = round > 0 && m_headings.size() == m_lastHeadings.size();
            for (size_t i = 0; same && i < m_headings.size(); ++i) same = m_headings[i].page == m_lastHeadings[i].page;
            if (same) return;
        }
        Fail("the contents do not settle on their page numbers");
    }

    const std::vector<Page>& Pages() const { return m_pages; }
    const std::vector<Heading>& Headings() const { return m_headings; }

private:
    void Place(const Source& source) {
        m_pages.assign(1, Page{});
        m_pages[0].running = false;
        m_headings.clear();
        m_y = kTop;
        bool afterHeading = false;
        Kind previous = Kind::Title;
        for (const Block& b : source.blocks) {
            const Style style = StyleOf(b.kind);
            const bool listItem = b.kind == Kind::Item || b.kind == Kind::Step;
            // A list ends with the room a paragraph leaves after itself.
            if ((previous == Kind::Item || previous == Kind::Step) && !listItem) m_y += StyleOf(Kind::Paragraph).spaceAfter - 3;
            previous = b.kind;
            switch (b.kind) {
            case Kind::Title:
            case Kind::Subtitle:
                m_y += style.spaceBefore;
                PlaceText(Markup(b.text, m_mono), style, kLeft, kRight - kLeft);
                m_y += style.spaceAfter;
                break;
            case Kind::Toc:
                PlaceContents(source);
                break;
            case Kind::Chapter: {
                if (m_y > kTop) NewPage();
                m_headings.push_back({b.kind, b.text, int(m_pages.size()), m_y});
                PlaceText(Markup(b.text, m_mono), style, kLeft, kRight - kLeft);
                m_pages.back().marks.push_back({Decoration::Rule, kLeft, m_y + 2, kRight - kLeft, 0.8, ""});
                m_y += style.spaceAfter + 4;
                afterHeading = true;
                continue;
            }
            case Kind::Section:
            case Kind::Subsection: {
                if (!afterHeading) m_y += style.spaceBefore;
                PangoLayout* layout = m_type.Layout(Markup(b.text, m_mono), style.size, style.bold, kRight - kLeft);
                // A heading stays with the first lines of what follows it.
                const double need = Typesetter::Lines(layout).back().top + Typesetter::Lines(layout).back().height + 40;
                if (m_y + need > kBottom) NewPage();
                if (b.kind == Kind::Section) m_headings.push_back({b.kind, b.text, int(m_pages.size()), m_y});
                PlaceLayout(layout, kLeft, style.colour);
                m_y += style.spaceAfter;
                afterHeading = true;
                continue;
            }
            case Kind::Paragraph:
                PlaceText(Markup(b.text, m_mono), style, kLeft, kRight - kLeft);
                m_y += style.spaceAfter;
                break;
            case Kind::Item:
            case Kind::Step: {
                PangoLayout* layout =
                    m_type.Layout(Markup(b.text, m_mono), style.size, false, kRight - kLeft - kListIndent);
                const auto first = Typesetter::Lines(layout).front();
                if (m_y + first.height > kBottom) NewPage();
                const bool bullet = b.kind == Kind::Item;
                m_pages.back().marks.push_back({bullet ? Decoration::Bullet : Decoration::Number, kLeft,
                                                m_y + first.baseline, 0, 0,
                                                bullet ? std::string("•") : std::to_string(b.number) + "."});
                PlaceLayout(layout, kLeft + kListIndent, style.colour);
                m_y += 3;
                break;
            }
            case Kind::Note: {
                PangoLayout* layout =
                    m_type.Layout(Markup(b.text, m_mono), style.size, false, kRight - kLeft - kListIndent);
                PlaceLayout(layout, kLeft + kListIndent, kGrey, true);
                m_y += style.spaceAfter;
                break;
            }
            }
            afterHeading = false;
        }
    }

    void NewPage() {
        m_pages.push_back(Page{});
        m_y = kTop;
    }

    void PlaceText(const std::string& markup, const Style& style, double x, double width) {
        PlaceLayout(m_type.Layout(markup, style.size, style.bold, width), x, style.colour);
    }

    // Places a layout line by line from the current height, breaking pages where
    // a line would run past the bottom; a note gets its bar beside every line.
    void PlaceLayout(PangoLayout* layout, double x, Colour colour, bool bar = false) {
        const auto lines = Typesetter::Lines(layout);
        double shift = m_y - lines.front().top;  // page position of the layout's top
        for (size_t i = 0; i < lines.size(); ++i) {
            if (shift + lines[i].top + lines[i].height > kBottom && shift + lines[i].top > kTop) {
                NewPage();
                shift = kTop - lines[i].top;
            }
            m_pages.back().lines.push_back({layout, int(i), x, shift + lines[i].baseline, colour});
            if (bar)
                m_pages.back().marks.push_back(
                    {Decoration::Bar, x - 10, shift + lines[i].top, 3, lines[i].height, std::string()});
            m_y = shift + lines[i].top + lines[i].height;
        }
    }

    // The contents: one line per chapter and section, the page number at the right.
    void PlaceContents(const Source& source) {
        // Where each heading lands is known from the previous round.
        const std::vector<Heading>& previous = m_lastHeadings;
        size_t n = 0;
        for (const Block& b : source.blocks) {
            if (b.kind != Kind::Chapter && b.kind != Kind::Section) continue;
            const bool chapter = b.kind == Kind::Chapter;
            const double indent = chapter ? 0 : 18;
            PangoLayout* entry = m_type.Layout(Markup(b.text, m_mono), chapter ? 11 : 10.5, chapter,
                                               kRight - kLeft - indent - 40);
            if (chapter) m_y += 5;
            PlaceLayout(entry, kLeft + indent, chapter ? kBlue : kBlack);
            const int page = n < previous.size() ? previous[n].page : 0;
            PangoLayout* number = m_type.Layout(std::to_string(page), 10.5, chapter, 40);
            pango_layout_set_alignment(number, PANGO_ALIGN_RIGHT);
            const double baseline = m_pages.back().lines.back().baseline;
            m_pages.back().lines.push_back({number, 0, kRight - 40, baseline, chapter ? kBlue : kBlack});
            m_y += 2;
            ++n;
        }
    }

    Typesetter& m_type;
    std::string m_mono;
    std::vector<Page> m_pages;
    std::vector<Heading> m_headings, m_lastHeadings;
    double m_y = kTop;
};

void SetColour(cairo_t* cr, Colour c) { cairo_set_source_rgb(cr, c.r, c.g, c.b); }

void Draw(cairo_surface_t* surface, cairo_t* cr, Typesetter& type, const Document& doc, const Source& source) {
    const auto& pages = doc.Pages();
    const int total = int(pages.size());
    for (int p = 0; p < total; ++p) {
        const Page& page = pages[size_t(p)];
        if (page.running) {
            if (!source.header.empty()) {
                PangoLayout* header = type.Layout(Markup(source.header, "monospace"), 8.5, false, kRight - kLeft);
                SetColour(cr, kGrey);
                cairo_move_to(cr, kLeft, 40);
                pango_cairo_show_layout_line(cr, pango_layout_get_line_readonly(header, 0));
                SetColour(cr, kRule);
                cairo_rectangle(cr, kLeft, 46, kRight - kLeft, 0.6);
                cairo_fill(cr);
            }
            PangoLayout* number = type.Layout(std::to_string(p + 1) + " / " + std::to_string(total), 8.5, false,
                                              kRight - kLeft);
            pango_layout_set_alignment(number, PANGO_ALIGN_CENTER);
            SetColour(cr, kGrey);
            cairo_move_to(cr, kLeft, kPageHeight - 34);
            pango_cairo_show_layout_line(cr, pango_layout_get_line_readonly(number, 0));
        }
        for (const Decoration& d : page.marks) {
            switch (d.type) {
            case Decoration::Bullet:
            case Decoration::Number: {
                PangoLayout* mark = type.Layout(d.text, 10.5, false, kListIndent + 8);
                SetColour(cr, kBlue);
                cairo_move_to(cr, d.x, d.y);
                pango_cairo_show_layout_line(cr, pango_layout_get_line_readonly(mark, 0));
                break;
            }
            case Decoration::Bar:
                SetColour(cr, kNoteBar);
                cairo_rectangle(cr, d.x, d.y, d.width, d.height);
                cairo_fill(cr);
                break;
            case Decoration::Rule:
                SetColour(cr, kBlue);
                cairo_rectangle(cr, d.x, d.y, d.width, d.height);
                cairo_fill(cr);
                break;
            }
        }
        for (const PlacedLine& l : page.lines) {
            SetColour(cr, l.colour);
            cairo_move_to(cr, l.x, l.baseline);
            pango_cairo_show_layout_line(cr, pango_layout_get_line_readonly(l.layout, l.line));
        }
        cairo_show_page(cr);
    }
    // The bookmarks: chapters, their sections below them. The contents carry no
    // links: the tags they need make this cairo write a cross-reference table
    // that names objects it never writes.
    int chapter = CAIRO_PDF_OUTLINE_ROOT;
    for (const Heading& h : doc.Headings()) {
        char target[80];
        std::snprintf(target, sizeof target, "page=%d pos=[%.1f %.1f]", h.page, kLeft, h.y);
        if (h.kind == Kind::Chapter)
            chapter = cairo_pdf_surface_add_outline(surface, CAIRO_PDF_OUTLINE_ROOT, h.text.c_str(), target,
                                                    cairo_pdf_outline_flags_t(0));
        else
            cairo_pdf_surface_add_outline(surface, chapter, h.text.c_str(), target, cairo_pdf_outline_flags_t(0));
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::string family, mono = "DejaVu Sans Mono", language, input, output;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--font" && i + 1 < argc) family = argv[++i];
        else if (a == "--mono" && i + 1 < argc) mono = argv[++i];
        else if (a == "--language" && i + 1 < argc) language = argv[++i];
        else if (input.empty()) input = a;
        else if (output.empty()) output = a;
        else Fail("too many arguments");
    }
    if (family.empty() || input.empty() || output.empty())
        Fail("usage: make_help_pdf --font FAMILY [--mono FAMILY] [--language TAG] SOURCE OUTPUT");

    const Source source = ReadSource(input);
    // Written beside the output and renamed at the end: a failed run leaves the
    // previous document whole.
    const std::string temp = output + ".part";
    cairo_surface_t* surface = cairo_pdf_surface_create(temp.c_str(), kPageWidth, kPageHeight);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) Fail("cannot create " + temp);
    cairo_pdf_surface_restrict_to_version(surface, CAIRO_PDF_VERSION_1_5);
    if (!source.title.empty()) cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, source.title.c_str());
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "Vendrix");
    cairo_t* cr = cairo_create(surface);
    {
        Typesetter type(cr, family, mono, language);
        Document doc(type, mono);
        doc.Build(source);
        Draw(surface, cr, type, doc, source);
    }
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    const cairo_status_t status = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        std::remove(temp.c_str());
        Fail(std::string("writing the document failed: ") + cairo_status_to_string(status));
    }
    if (std::rename(temp.c_str(), output.c_str()) != 0) {
        std::remove(temp.c_str());
        Fail("cannot write " + output);
    }
    return 0;
}
