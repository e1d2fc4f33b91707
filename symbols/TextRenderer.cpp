#include "symbols/TextRenderer.h"

#include "platform/CodePage.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <strings.h>
#include <tuple>

BCFontSpec BCFontSpec::FromBase(const BCBaseParam& p) {
    BCFontSpec s;
    s.height = p.fontHeight;
    s.width = p.fontWidth;
    s.escapement = p.fontEscapement;
    s.orientation = p.fontOrientation;
    s.weight = p.fontWeight;
    s.italic = p.fontItalic;
    s.underline = p.fontUnderline;
    s.strikeOut = p.fontStrikeOut;
    s.charSet = p.fontCharSet;
    s.outPrecision = p.fontOutPrecision;
    s.clipPrecision = p.fontClipPrecision;
    s.quality = p.fontQuality;
    s.pitchAndFamily = p.fontPitchAndFamily;
    s.face = p.fontFace;
    return s;
}

bool BCSurface::Allocate(int w, int h) {
    width = w;
    height = h;
    pixels.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
    return true;
}

void BCSurface::Fill(int x0, int y0, int x1, int y1, uint8_t value) {
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, width);
    y1 = std::min(y1, height);
    if (x1 <= x0) return;
    for (int y = y0; y < y1; ++y) std::memset(&At(x0, y), value, static_cast<size_t>(x1 - x0));
}

namespace {

struct FontChoice {
    std::string file;
    int index = 0;
    int weight = FC_WEIGHT_REGULAR;
    int slant = FC_SLANT_ROMAN;
};

// The stand-in face for a family class (pitch and family of the font values).
const char* FallbackFamily(int pitchAndFamily) {
    int family = pitchAndFamily & 0xF0;
    if ((pitchAndFamily & 0x03) == 1 || family == 0x30) return "DejaVu Sans Mono";
    if (family == 0x10) return "DejaVu Serif";
    return "DejaVu Sans";
}

bool FamilyMatches(FcPattern* match, const std::string& wanted) {
    FcChar8* name = nullptr;
    for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i)
        if (strcasecmp(reinterpret_cast<const char*>(name), wanted.c_str()) == 0) return true;
    return false;
}

bool MatchFamily(const std::string& family, int weight, bool italic, FontChoice& out, bool exact) {
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) return false;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(weight));
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return false;
    bool ok = !exact || FamilyMatches(match, family);
    FcChar8* file = nullptr;
    if (ok && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
        out.file = reinterpret_cast<const char*>(file);
        FcPatternGetInteger(match, FC_INDEX, 0, &out.index);
        FcPatternGetInteger(match, FC_WEIGHT, 0, &out.weight);
        FcPatternGetInteger(match, FC_SLANT, 0, &out.slant);
    } else {
        ok = false;
    }
    FcPatternDestroy(match);
    return ok;
}

// Font matching costs far more than drawing a line of text; the setting-code
// pages ask for the same font code after code.
bool ChooseFont(const BCFontSpec& spec, int weight, FontChoice& out) {
    static std::map<std::tuple<std::string, int, bool, int>, FontChoice> cache;
    static bool initialised = false;
    if (!initialised) {
        if (!FcInit()) return false;
        initialised = true;
    }
    std::string face;
    if (spec.face && *spec.face)
        face = platform::WideToUtf8(platform::CodePageToWide(spec.face, platform::AnsiCodePage()));
    auto key = std::make_tuple(face, weight, spec.italic != 0, spec.pitchAndFamily);
    if (auto it = cache.find(key); it != cache.end()) {
        out = it->second;
        return true;
    }
    bool found = (!face.empty() && MatchFamily(face, weight, spec.italic != 0, out, true)) ||
                 MatchFamily(FallbackFamily(spec.pitchAndFamily), weight, spec.italic != 0, out, false);
    if (found) cache.emplace(key, out);
    return found;
}

long Px(FT_Pos v26_6) { return (v26_6 + 32) >> 6; }

// Opening a face parses its file; the codes of one sheet all use one font, so
// opened faces stay open for the life of the library (a handful at most: one per
// installed face asked for).
class FaceCache {
public:
    ~FaceCache() {
        for (auto& [key, face] : m_faces) FT_Done_Face(face);
        if (m_library) FT_Done_FreeType(m_library);
    }
    FT_Face Open(const FontChoice& choice) {
        auto key = std::make_pair(choice.file, choice.index);
        if (auto it = m_faces.find(key); it != m_faces.end()) return it->second;
        if (!m_library && FT_Init_FreeType(&m_library) != 0) {
            m_library = nullptr;
            return nullptr;
        }
        FT_Face face = nullptr;
        if (FT_New_Face(m_library, choice.file.c_str(), choice.index, &face) != 0) return nullptr;
        m_faces.emplace(key, face);
        return face;
    }

private:
    FT_Library m_library = nullptr;
    std::map<std::pair<std::string, int>, FT_Face> m_faces;
};

FaceCache& Faces() {
    static FaceCache cache;
    return cache;
}

// The cached face carries one size and transform at a time: the renderer that
// set them last.
const void* g_boundRenderer = nullptr;

}  // namespace

struct BCTextRenderer::Impl {
    FT_Face face = nullptr;  // owned by the face cache
    FT_Size_RequestRec size{};
    bool embolden = false;
    bool underline = false;
    bool strikeOut = false;
    FT_Matrix matrix{0x10000, 0, 0, 0x10000};

    bool Bind() {
        if (!face) return false;
        if (g_boundRenderer == this) return true;
        if (FT_Request_Size(face, &size) != 0) return false;
        FT_Set_Transform(face, &matrix, nullptr);
        g_boundRenderer = this;
        return true;
    }
    ~Impl() {
        if (g_boundRenderer == this) g_boundRenderer = nullptr;
    }
};

BCTextRenderer::BCTextRenderer() = default;
BCTextRenderer::~BCTextRenderer() = default;

bool BCTextRenderer::Open(const BCFontSpec& spec) {
    m_impl = std::make_unique<Impl>();
    int weight = spec.weight > 0 ? std::clamp(spec.weight, 1, 1000) : 400;
    FontChoice choice;
    if (!ChooseFont(spec, weight, choice)) return false;
    m_impl->face = Faces().Open(choice);
    if (!m_impl->face) return false;
    m_file = choice.file;
    FT_Face face = m_impl->face;

    // Positive heights are cell heights (ascent plus descent), negative ones the
    // em height, as the font creation of the original platform takes them.
    int height = spec.height != 0 ? spec.height : 16;
    FT_Size_RequestRec& request = m_impl->size;
    request.type = height > 0 ? FT_SIZE_REQUEST_TYPE_REAL_DIM : FT_SIZE_REQUEST_TYPE_NOMINAL;
    request.height = static_cast<FT_Long>(std::min(std::abs(height), 4096)) * 64;
    g_boundRenderer = nullptr;
    FT_Set_Transform(face, nullptr, nullptr);
    if (FT_Request_Size(face, &request) != 0) return false;

    // A positive height is the whole cell, whatever the rounding of the face's
    // hinted ascender and descender: the text band is exactly that high.
    const FT_Size_Metrics& m = face->size->metrics;
    m_ascent = static_cast<int>(Px(m.ascender));
    m_lineHeight = height > 0 ? std::min(height, 4096) : static_cast<int>(Px(m.ascender - m.descender));
    auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    double naturalAverage = 0;
    if (os2 && os2->xAvgCharWidth > 0)
        naturalAverage = FT_MulFix(os2->xAvgCharWidth, m.x_scale) / 64.0;
    else if (FT_Load_Char(face, 'x', FT_LOAD_DEFAULT) == 0)
        naturalAverage = face->glyph->advance.x / 64.0;

    double scaleX = 1.0;
    if (spec.width > 0 && naturalAverage > 0) scaleX = std::min(spec.width / naturalAverage, 64.0);
    m_impl->matrix.xx = static_cast<FT_Fixed>(scaleX * 0x10000);
    if (spec.italic && choice.slant == FC_SLANT_ROMAN) m_impl->matrix.xy = static_cast<FT_Fixed>(0.2 * 0x10000);
    m_impl->embolden = weight >= 600 && choice.weight < FC_WEIGHT_DEMIBOLD;
    m_impl->underline = spec.underline != 0;
    m_impl->strikeOut = spec.strikeOut != 0;
    m_averageWidth = static_cast<int>(std::lround(naturalAverage * scaleX));
    m_overhang = 0;
    return m_impl->Bind();
}

std::u32string BCTextRenderer::Decode(const uint8_t* text, int length) {
    std::u32string out;
    if (!text || length <= 0) return out;
    std::wstring wide =
        platform::CodePageToWide(std::string_view(reinterpret_cast<const char*>(text), static_cast<size_t>(length)),
                                 platform::AnsiCodePage());
    out.reserve(wide.size());
    for (wchar_t c : wide) out.push_back(static_cast<char32_t>(c));
    return out;
}

namespace {

// A rendered glyph: its advance (26.6), its bitmap's offset from the pen and
// baseline, and one byte a pixel.
struct CachedGlyph {
    bool valid = false;
    FT_Pos advance = 0;
    int left = 0, top = 0, width = 0, rows = 0;
    std::vector<uint8_t> pixels;
};

// Glyphs of the last font set-up: consecutive codes of a sheet reuse them.
struct GlyphCache {
    std::tuple<FT_Face, int, FT_Long, FT_Fixed, FT_Fixed, bool> key{};
    std::map<char32_t, CachedGlyph> glyphs;
};

GlyphCache& Glyphs() {
    static GlyphCache cache;
    return cache;
}

}  // namespace

const void* BCTextRenderer::Glyph(char32_t ch) {
    Impl& impl = *m_impl;
    GlyphCache& cache = Glyphs();
    auto key = std::make_tuple(impl.face, static_cast<int>(impl.size.type), impl.size.height, impl.matrix.xx,
                               impl.matrix.xy, impl.embolden);
    if (key != cache.key) {
        cache.glyphs.clear();
        cache.key = key;
    }
    auto [it, inserted] = cache.glyphs.try_emplace(ch);
    CachedGlyph& g = it->second;
    if (!inserted) return &g;
    FT_Face face = impl.face;
    if (FT_Load_Char(face, ch, FT_LOAD_DEFAULT | FT_LOAD_TARGET_MONO) != 0) return &g;
    FT_GlyphSlot slot = face->glyph;
    if (impl.embolden) FT_GlyphSlot_Embolden(slot);
    g.valid = true;
    g.advance = slot->advance.x;
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) != 0) return &g;
    const FT_Bitmap& bm = slot->bitmap;
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    g.width = static_cast<int>(bm.width);
    g.rows = static_cast<int>(bm.rows);
    g.pixels.resize(static_cast<size_t>(g.width) * static_cast<size_t>(g.rows));
    for (int row = 0; row < g.rows; ++row) {
        const uint8_t* src = bm.buffer + static_cast<ptrdiff_t>(row) * bm.pitch;
        for (int col = 0; col < g.width; ++col)
            g.pixels[static_cast<size_t>(row) * g.width + col] =
                bm.pixel_mode == FT_PIXEL_MODE_MONO ? (src[col >> 3] >> (7 - (col & 7))) & 1 : src[col] >= 128;
    }
    return &g;
}

int BCTextRenderer::Measure(const std::u32string& line, int extra) {
    if (!m_impl || !m_impl->Bind()) return 0;
    FT_Pos pen = 0;
    for (char32_t c : line) {
        auto* g = static_cast<const CachedGlyph*>(Glyph(c));
        if (g->valid) pen += g->advance + static_cast<FT_Pos>(extra) * 64;
    }
    return static_cast<int>(Px(pen));
}

void BCTextRenderer::DrawLine(BCSurface& surface, int x, int y, const std::u32string& line, int extra,
                              const BCRect& clip) {
    if (!m_impl || !m_impl->Bind()) return;
    FT_Face face = m_impl->face;
    BCRect c{std::max(clip.left, 0), std::max(clip.top, 0), std::min(clip.right, surface.width),
             std::min(clip.bottom, surface.height)};
    int width = Measure(line, extra);
    auto fill = [&](int x0, int y0, int x1, int y1, uint8_t v) {
        surface.Fill(std::max(x0, c.left), std::max(y0, c.top), std::min(x1, c.right), std::min(y1, c.bottom), v);
    };
    fill(x, y, x + width, y + m_lineHeight, 0);  // opaque background
    int baseline = y + m_ascent;
    FT_Pos pen = static_cast<FT_Pos>(x) * 64;
    for (char32_t ch : line) {
        auto* g = static_cast<const CachedGlyph*>(Glyph(ch));
        if (!g->valid) continue;
        int gx = static_cast<int>(Px(pen)) + g->left;
        int gy = baseline - g->top;
        for (int row = 0; row < g->rows; ++row) {
            int py = gy + row;
            if (py < c.top || py >= c.bottom) continue;
            const uint8_t* src = g->pixels.data() + static_cast<size_t>(row) * g->width;
            for (int col = 0; col < g->width; ++col) {
                int px = gx + col;
                if (src[col] && px >= c.left && px < c.right) surface.At(px, py) = 1;
            }
        }
        pen += g->advance + static_cast<FT_Pos>(extra) * 64;
    }
    auto stroke = [&](FT_Short position, FT_Short thickness) {
        int t = std::max(1, static_cast<int>(Px(FT_MulFix(thickness, face->size->metrics.y_scale))));
        int top = baseline - static_cast<int>(Px(FT_MulFix(position, face->size->metrics.y_scale)));
        fill(x, top, x + width, top + t, 1);
    };
    if (m_impl->underline) stroke(face->underline_position, face->underline_thickness);
    if (m_impl->strikeOut) {
        auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
        if (os2 && os2->yStrikeoutSize > 0)
            stroke(os2->yStrikeoutPosition, os2->yStrikeoutSize);
        else
            stroke(static_cast<FT_Short>(face->ascender / 3), face->underline_thickness);
    }
}

void BCTextRenderer::DrawInRect(BCSurface& surface, const BCRect& rect, const std::u32string& text, int align) {
    int y = rect.top;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(U'\n', start);
        if (end == std::u32string::npos) end = text.size();
        std::u32string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == U'\r') line.pop_back();
        int w = Measure(line, 0);
        int x = rect.left;
        if (align == 1) x = rect.left + (rect.right - rect.left - w) / 2;
        if (align == 2) x = rect.right - w;
        DrawLine(surface, x, y, line, 0, rect);
        y += m_lineHeight;
        start = end + 1;
    }
}
