#include "TextFit.h"

#include "CrawlLists.h"
#include "Covered.h"
#include "CrawlScreen.h"
#include "Finder.h"
#include "PaintedCaptions.h"
#include "description/TabNodeMntInfo.h"
#include "pages/ui/NavWidget.h"
#include "pages/ui/PageDlg.h"
#include "pages/ui/TabNodeStatic.h"
#include "shell/widgets/Label.h"
#include "shell/widgets/MenuEx.h"
#include "shell/widgets/SkinButtons.h"
#include "shell/widgets/SkinButtonsStatic.h"
#include "shell/widgets/XStatic.h"

#include <wx/anybutton.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/dcclient.h>
#include <wx/dcgraph.h>
#include <wx/dcmemory.h>
#include <wx/grid.h>
#include <wx/headerctrl.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/scrolbar.h>
#include <wx/scrolwin.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

#include <gtk/gtk.h>

#include <functional>

namespace journey {
namespace {

std::string Utf8(const wxString& s) { return std::string(s.utf8_str()); }

std::string Sizes(int need, int room) { return " needs " + std::to_string(need) + " px, has " + std::to_string(room); }

std::string Short(const wxString& text) { return Utf8(Plain(text).Left(40)); }

std::string ClassName(wxWindow* w) { return Utf8(NameOf(w).BeforeFirst(' ')); }

// ---------------------------------------------------------------- drawn texts

// A context that draws as any other and notes each text drawn.
class RecordingDCImpl : public wxGCDCImpl {
public:
    RecordingDCImpl(wxDC* owner, const wxMemoryDC& target, const wxSize& area, std::vector<DrawnText>& out)
        : wxGCDCImpl(owner, target), m_area(area), m_out(out) {}

    void DoDrawText(const wxString& text, wxCoord x, wxCoord y) override {
        Note(text, x, y);
        wxGCDCImpl::DoDrawText(text, x, y);
    }
    void DoDrawRotatedText(const wxString& text, wxCoord x, wxCoord y, double angle) override {
        if (angle == 0) Note(text, x, y);
        wxGCDCImpl::DoDrawRotatedText(text, x, y, angle);
    }

private:
    void Note(const wxString& text, wxCoord x, wxCoord y) {
        if (Plain(text).empty()) return;
        wxCoord w = 0, h = 0;
        DoGetTextExtent(text, &w, &h);
        wxRect room(m_area);
        wxRect clip;
        if (DoGetClippingRect(clip)) room.Intersect(clip);
        m_out.push_back({text, wxRect(x, y, w, h), room});
    }
    wxSize m_area;
    std::vector<DrawnText>& m_out;
};

class RecordingDC : public wxDC {
public:
    RecordingDC(const wxMemoryDC& target, const wxSize& area, std::vector<DrawnText>& out)
        : wxDC(new RecordingDCImpl(this, target, area, out)) {}
};

// What `draw` draws on a context of `size`, in `font`.
std::vector<DrawnText> Record(const wxSize& size, const wxFont& font, const std::function<void(wxDC&)>& draw) {
    std::vector<DrawnText> out;
    if (size.x <= 0 || size.y <= 0) return out;
    wxBitmap bitmap(size.x, size.y, 24);
    wxMemoryDC target(bitmap);
    {
        RecordingDC dc(target, size, out);
        if (font.IsOk()) dc.SetFont(font);
        draw(dc);
    }
    target.SelectObject(wxNullBitmap);
    return out;
}

// A text drawn shortened with an ellipsis: what it stands for, or empty.
wxString ShortenedFrom(const wxString& drawn, const std::vector<wxString>& full) {
    if (!drawn.EndsWith(wxT("...")) && !drawn.EndsWith(wxT("\u2026"))) return wxString();
    const wxString head = drawn.EndsWith(wxT("...")) ? drawn.Left(drawn.length() - 3) : drawn.Left(drawn.length() - 1);
    for (const wxString& text : full)
        if (text != drawn && text.StartsWith(head)) return text;
    return wxString();
}

// The drawn texts that reach past their room (a pixel of slack for rounding), or
// were shortened from one of `full`.
void JudgeDrawn(const std::vector<DrawnText>& drawn, const std::vector<wxString>& full, const std::string& what,
                std::vector<TextFitFinding>& out) {
    for (const DrawnText& d : drawn) {
        if (const wxString whole = ShortenedFrom(d.text, full); !whole.empty()) {
            out.push_back({"text cut: " + what + " \"" + Short(whole) + "\"", "drawn shortened as \"" + Utf8(d.text) + "\""});
            continue;
        }
        const int left = d.room.x - d.box.x, right = d.box.GetRight() - d.room.GetRight();
        const int top = d.room.y - d.box.y, bottom = d.box.GetBottom() - d.room.GetBottom();
        if (left > 1 || right > 1)
            out.push_back({"text cut: " + what + " \"" + Short(d.text) + "\"",
                           "drawn across" + Sizes(d.box.width, d.room.width) + " (from " + std::to_string(d.box.x) +
                               ", room from " + std::to_string(d.room.x) + ")"});
        else if (top > 2 || bottom > 2)
            out.push_back({"text cut: " + what + " \"" + Short(d.text) + "\"",
                           "drawn down" + Sizes(d.box.height, d.room.height) + " (from " + std::to_string(d.box.y) +
                               ", room from " + std::to_string(d.room.y) + ")"});
    }
}

// ---------------------------------------------------------------- the toolkit's controls

void Labels(GtkWidget* widget, std::vector<GtkLabel*>& out) {
    if (!widget || !gtk_widget_get_mapped(widget)) return;
    if (GTK_IS_LABEL(widget)) {
        out.push_back(GTK_LABEL(widget));
        return;
    }
    if (!GTK_IS_CONTAINER(widget)) return;
    GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
    for (GList* c = children; c; c = c->next) Labels(static_cast<GtkWidget*>(c->data), out);
    g_list_free(children);
}

// A label of the toolkit's: its laid-out text against the place it was given,
// and that place inside the control.
void JudgeGtkLabels(wxWindow* w, std::vector<TextFitFinding>& out) {
    auto* top = static_cast<GtkWidget*>(w->GetHandle());
    std::vector<GtkLabel*> labels;
    Labels(top, labels);
    GtkAllocation whole;
    gtk_widget_get_allocation(top, &whole);
    for (GtkLabel* label : labels) {
        const wxString text = wxString::FromUTF8(gtk_label_get_text(label));
        if (Plain(text).empty()) continue;
        PangoLayout* layout = gtk_label_get_layout(label);
        PangoRectangle logical;
        pango_layout_get_pixel_extents(layout, nullptr, &logical);
        GtkAllocation a;
        gtk_widget_get_allocation(GTK_WIDGET(label), &a);
        const std::string id = "text cut: " + ClassName(w) + " \"" + Short(text) + "\"";
        if (pango_layout_is_ellipsized(layout)) {
            out.push_back({id, "shortened with an ellipsis in" + Sizes(logical.width, a.width)});
            continue;
        }
        if (logical.width > a.width) {
            out.push_back({id, "label" + Sizes(logical.width, a.width)});
            continue;
        }
        if (logical.height > a.height + 2) {
            out.push_back({id, "label lines" + Sizes(logical.height, a.height)});
            continue;
        }
        // The place of the label inside the control (a control too small for its
        // label gives it a place that reaches past its own edge).
        int x = 0, y = 0;
        if (GTK_WIDGET(label) != top && gtk_widget_translate_coordinates(GTK_WIDGET(label), top, 0, 0, &x, &y) &&
            (x < 0 || x + a.width > whole.width + 1))
            out.push_back({id, "label placed from " + std::to_string(x) + " over " + std::to_string(a.width) +
                                   " px in a control of " + std::to_string(whole.width)});
    }
}

void JudgeCombo(wxWindow* w, std::vector<TextFitFinding>& out) {
    auto* top = static_cast<GtkWidget*>(w->GetHandle());
    if (!GTK_IS_COMBO_BOX(top)) return;
    GtkWidget* child = gtk_bin_get_child(GTK_BIN(top));
    if (child && GTK_IS_ENTRY(child)) {
        // The entry's shown text against its text area.
        GtkEntry* entry = GTK_ENTRY(child);
        const wxString text = wxString::FromUTF8(gtk_entry_get_text(entry));
        if (Plain(text).empty()) return;
        PangoRectangle logical;
        pango_layout_get_pixel_extents(gtk_entry_get_layout(entry), nullptr, &logical);
        GdkRectangle area;
        gtk_entry_get_text_area(entry, &area);
        if (logical.width > area.width)
            out.push_back({"text cut: " + ClassName(w) + " \"" + Short(text) + "\"",
                           "shown entry" + Sizes(logical.width, area.width)});
        return;
    }
    auto* choice = dynamic_cast<wxChoice*>(w);
    if (!choice || !child || !GTK_IS_CELL_VIEW(child)) return;
    const wxString text = choice->GetStringSelection();
    if (Plain(text).empty()) return;
    PangoLayout* layout = gtk_widget_create_pango_layout(child, text.utf8_str());
    PangoRectangle logical;
    pango_layout_get_pixel_extents(layout, nullptr, &logical);
    g_object_unref(layout);
    GtkAllocation a;
    gtk_widget_get_allocation(child, &a);
    // The text cell keeps two pixels each side.
    if (logical.width + 4 > a.width)
        out.push_back({"text cut: " + ClassName(w) + " \"" + Short(text) + "\"", "shown entry" + Sizes(logical.width + 4, a.width)});
}

// ---------------------------------------------------------------- columns

void JudgeColumn(wxWindow* list, const wxString& caption, int left, int width, int shownWidth,
                 std::vector<TextFitFinding>& out) {
    // A column of no width is one the list keeps hidden.
    if (Plain(caption).empty() || width <= 0) return;
    // The header draws its caption with a margin each side.
    const int need = list->GetTextExtent(caption).x + 2 * 5;
    const std::string id = "column caption cut: " + ClassName(list) + " \"" + Short(caption) + "\"";
    if (need > width) out.push_back({id, "column" + Sizes(need, width)});
    else if (left + width > shownWidth + 1)
        out.push_back({id, "the column ends at " + std::to_string(left + width) + " px of a list shown " +
                               std::to_string(shownWidth) + " px wide"});
}

// A header's columns, which it keeps to itself and its own kind.
struct HeaderReader : wxHeaderCtrl {
    static const wxHeaderColumn& Column(const wxHeaderCtrl* header, unsigned index) {
        return (header->*(&HeaderReader::GetColumn))(index);
    }
};

// The width of a list's part a user can bring into view: all of it when it scrolls.
int ShownWidth(wxWindow* list) {
    const wxRect shown = VisibleScreenRect(list);
    return shown.width;
}

void JudgeColumns(wxWindow* w, std::vector<TextFitFinding>& out) {
    if (auto* list = dynamic_cast<wxListCtrl*>(w); list && list->InReportView()) {
        int left = 0;
        // A list that scrolls across brings every column into view, when a user
        // sees its bar: drawn beside the rows (not an overlay indicator that shows
        // only under the pointer) and not cut off by a parent's edge.
        // The rows' window is wider than shown when the list scrolls across.
        bool scrolls = false;
        for (wxWindow* rows : list->GetChildren())
            if (rows->GetVirtualSize().x > rows->GetClientSize().x) scrolls = true;
        scrolls = scrolls && DrawnBarWithinReach(list, wxHORIZONTAL);
        const int shown = scrolls ? 1 << 20 : ShownWidth(list);
        for (int c = 0; c < list->GetColumnCount(); ++c) {
            wxListItem column;
            column.SetMask(wxLIST_MASK_TEXT);
            list->GetColumn(c, column);
            const int width = list->GetColumnWidth(c);
            JudgeColumn(w, column.GetText(), left, width, shown, out);
            left += width;
        }
    } else if (auto* header = dynamic_cast<wxHeaderCtrl*>(w)) {
        // A header above rows that scroll across with a scroll bar of their own.
        bool scrolls = false;
        for (wxWindow* sibling : header->GetParent()->GetChildren())
            if (auto* bar = dynamic_cast<wxScrollBar*>(sibling); bar && bar->IsShown() && !bar->IsVertical()) scrolls = true;
        int left = 0;
        for (unsigned c = 0; c < header->GetColumnCount(); ++c) {
            const wxHeaderColumn& column = HeaderReader::Column(header, c);
            if (column.IsHidden()) continue;
            JudgeColumn(w, column.GetTitle(), left, column.GetWidth(), scrolls ? 1 << 20 : ShownWidth(header), out);
            left += column.GetWidth();
        }
    } else if (auto* grid = dynamic_cast<wxGrid*>(w); grid && grid->GetColLabelSize() > 0) {
        for (int c = 0; c < grid->GetNumberCols(); ++c) {
            const wxString caption = grid->GetColLabelValue(c);
            wxClientDC dc(grid);
            dc.SetFont(grid->GetLabelFont());
            const int need = dc.GetTextExtent(caption).x + 2 * 2;
            if (!Plain(caption).empty() && grid->GetColSize(c) > 0 && need > grid->GetColSize(c))
                out.push_back({"column caption cut: " + ClassName(w) + " \"" + Short(caption) + "\"",
                               "column" + Sizes(need, grid->GetColSize(c))});
        }
    }
}

// ---------------------------------------------------------------- the navigation panels

// A painter that draws as the panels do and judges each caption against the tile
// it belongs to.
class JudgingPainter : public INavPainter {
public:
    JudgingPainter(wxDC& dc, std::vector<TextFitFinding>& out, const std::string& what)
        : m_dc(dc), m_real(dc), m_out(out), m_what(what) {}
    // A tile about to be drawn: its caption must stay inside it, and inside the
    // frame it draws around itself (less the frame's line).
    void SetTile(const RowRect& tile) {
        m_tile = tile;
        m_room = tile;
    }

    void FillRect(const RowRect& r, std::uint32_t rgb) override { m_real.FillRect(r, rgb); }
    void RoundRect(const RowRect& r, int corner, std::uint32_t fill, std::uint32_t pen) override {
        Frame(r, 1);
        m_real.RoundRect(r, corner, fill, pen);
    }
    bool PictureSize(const wxString& file, int& width, int& height) override {
        return m_real.PictureSize(file, width, height);
    }
    void DrawPicture(const wxString& file, int x, int y) override { m_real.DrawPicture(file, x, y); }
    void StretchPicture(const wxString& file, const RowRect& source, const RowRect& target) override {
        // The frame picture's corners keep a two-pixel line.
        Frame(target, 2);
        m_real.StretchPicture(file, source, target);
    }
    TextExtent MeasureText(const wxString& text, int width, int flags) override {
        return m_real.MeasureText(text, width, flags);
    }
    void DrawText(const wxString& text, const RowRect& r, std::uint32_t rgb, int flags) override {
        Judge(text, r, flags);
        m_real.DrawText(text, r, rgb, flags);
    }

private:
    void Judge(const wxString& text, const RowRect& r, int flags) {
        if (Plain(text).empty()) return;
        const std::string id = "text cut: " + m_what + " \"" + Short(text) + "\"";
        const int oneLine = m_real.MeasureText(text, 0, 0).width;
        if (!(flags & kWrap)) {
            if (oneLine > r.Width()) m_out.push_back({id, "caption" + Sizes(oneLine, r.Width())});
            return;
        }
        // A word wider than the line is cut inside; a text of Chinese breaks anywhere.
        int widest = 0;
        wxString word;
        auto measure = [&] {
            if (!word.empty()) widest = std::max(widest, m_dc.GetTextExtent(word).x);
            word.clear();
        };
        for (wxUniChar c : text) {
            if (c == ' ' || c == '\n' || c.GetValue() >= 0x2E80) {
                measure();
                if (c.GetValue() >= 0x2E80) widest = std::max(widest, m_dc.GetTextExtent(wxString(c)).x);
            } else {
                word += c;
            }
        }
        measure();
        if (widest > r.Width()) {
            m_out.push_back({id, "a word" + Sizes(widest, r.Width())});
            return;
        }
        const TextExtent lines = m_real.MeasureText(text, r.Width(), flags);
        const int top = (flags & kMiddle) ? r.top + (r.Height() - lines.height) / 2 : r.top;
        const int left = (flags & kCentre) ? r.left + (r.Width() - lines.width) / 2 : r.left;
        if (m_room.IsEmpty()) return;
        if (top < m_room.top - 1 || top + lines.height > m_room.bottom + 1)
            m_out.push_back({id, "lines from " + std::to_string(top) + " to " + std::to_string(top + lines.height) +
                                     " in a tile whose room goes from " + std::to_string(m_room.top) + " to " +
                                     std::to_string(m_room.bottom)});
        else if (left < m_room.left || left + lines.width > m_room.right)
            m_out.push_back({id, "lines from x " + std::to_string(left) + " to " + std::to_string(left + lines.width) +
                                     " in a tile whose room goes from " + std::to_string(m_room.left) + " to " +
                                     std::to_string(m_room.right)});
    }

    // A frame drawn inside the tile narrows the caption's room to its inside.
    void Frame(const RowRect& r, int line) {
        if (m_tile.IsEmpty() || r.IsEmpty() || r.Width() < m_tile.Width() / 2) return;
        m_room = {std::max(m_tile.left, r.left + line), std::max(m_tile.top, r.top + line),
                  std::min(m_tile.right, r.right - line), std::min(m_tile.bottom, r.bottom - line)};
    }

    wxDC& m_dc;
    CDcNavPainter m_real;
    std::vector<TextFitFinding>& m_out;
    std::string m_what;
    RowRect m_tile, m_room;
};

void JudgeTiles(wxWindow* w, std::vector<TextFitFinding>& out) {
    const wxSize client = w->GetClientSize();
    if (client.x <= 0 || client.y <= 0) return;
    wxBitmap bitmap(client.x, client.y, 24);
    wxMemoryDC dc(bitmap);
    JudgingPainter painter(dc, out, ClassName(w));
    if (auto* tabs = dynamic_cast<CTabNodeStatic*>(w)) {
        for (const auto& tab : tabs->List().m_nodes) {
            if (!tab->IsShown() || tab->m_rect.IsEmpty()) continue;
            painter.SetTile(tab->m_rect);
            tab->Draw(painter, tabs->List().m_selected);
        }
    }
    dc.SelectObject(wxNullBitmap);
}

// ---------------------------------------------------------------- menus

void JudgeMenuLevel(CMenuExPopup* popup, bool sub, std::vector<TextFitFinding>& out) {
    const CMenuEx* menu = MenuExPopupMenu(popup, sub);
    wxWindow* level = sub ? MenuExPopupChildWindow(popup) : MenuExPopupWindow(popup);
    if (!menu || !level) return;
    const wxPoint origin = level->GetScreenPosition();
    for (size_t i = 0; i < menu->Items().size(); ++i) {
        const CMenuEx::Item& item = menu->Items()[i];
        if (item.id == 0) continue;
        wxRect r = sub ? MenuExPopupChildItemRect(popup, i) : MenuExPopupItemRect(popup, i);
        if (r.IsEmpty()) continue;
        r.SetPosition(r.GetPosition() - origin);
        // Each item drawn alone on a context of its own size.
        const wxRect local(wxPoint(0, 0), r.GetSize());
        const std::vector<DrawnText> drawn =
            Record(r.GetSize(), wxFont(), [&](wxDC& dc) { menu->DrawItem(dc, local, item, false); });
        JudgeDrawn(drawn, {item.text.BeforeFirst('\t')}, "menu item", out);
    }
}

// ---------------------------------------------------------------- the walk

// The full texts a drawn window stands for (to tell a text shortened with "...").
std::vector<wxString> FullTexts(wxWindow* w) {
    std::vector<wxString> full = {w->GetLabel()};
    if (auto* chart = dynamic_cast<CXStatic*>(w)) full = {chart->GetTabCaption(0), chart->GetTabCaption(1)};
    if (auto* strip = dynamic_cast<CSkinButtonsStatic*>(w))
        for (const auto& label : strip->Labels()) full.push_back(label->text);
    return full;
}

// A drawn control: rendered as it paints itself, its texts judged.
bool JudgeRendered(wxWindow* w, std::vector<TextFitFinding>& out) {
    const wxSize size = w->GetClientSize();
    std::function<void(wxDC&)> draw;
    if (auto* button = dynamic_cast<CSkinButtonWindow*>(w))
        draw = [button, size](wxDC& dc) { button->Render(dc, wxRect(size)); };
    else if (auto* label = dynamic_cast<CLabel*>(w))
        draw = [label, size](wxDC& dc) { label->Render(dc, wxRect(size)); };
    else if (auto* strip = dynamic_cast<CSkinButtonsStatic*>(w))
        draw = [strip, size](wxDC& dc) { strip->Render(dc, wxRect(size)); };
    else if (auto* chart = dynamic_cast<CXStatic*>(w))
        draw = [chart, size](wxDC& dc) { chart->Render(dc, wxRect(size)); };
    if (!draw) return false;
    JudgeDrawn(Record(size, w->GetFont(), draw), FullTexts(w), ClassName(w), out);
    return true;
}


// A control its window's edge cuts off, where no scrolling brings the rest in: one
// finding for the controls of a kind in a kind of window (the symbology pop-up
// cuts every switch it holds).
void JudgeCutByEdge(wxWindow* w, std::vector<TextFitFinding>& out) {
    // The rows of a settings page are judged with their page (CrawlScreen.h).
    if (IsRowWindow(w)) return;
    const wxRect whole = w->GetScreenRect(), shown = VisibleScreenRect(w);
    if (shown.IsEmpty()) return;
    if (!ReachOf(w).reachable) {
        wxString label = Plain(w->GetLabel());
        if (label.empty()) label = w->GetToolTipText();
        out.push_back({"control cut by its window's edge: " + ClassName(w) + " in " + PlainClassName(wxGetTopLevelParent(w)),
                       (label.empty() ? std::string() : "\"" + Short(label) + "\" ") + "shown " +
                           std::to_string(shown.width) + "x" + std::to_string(shown.height) + " of " +
                           std::to_string(whole.width) + "x" + std::to_string(whole.height)});
    }
}

bool IsControl(wxWindow* w) {
    return dynamic_cast<wxAnyButton*>(w) || dynamic_cast<wxCheckBox*>(w) || dynamic_cast<wxRadioButton*>(w) ||
           dynamic_cast<wxChoice*>(w) || dynamic_cast<wxComboBox*>(w) || dynamic_cast<wxSpinCtrl*>(w) ||
           dynamic_cast<CSkinButtonWindow*>(w) || dynamic_cast<wxListCtrl*>(w);
}

// What a window's look depends on, so that an unchanged window is judged once.
std::string KeyOf(wxWindow* w) {
    const wxRect r = w->GetScreenRect(), shown = VisibleScreenRect(w);
    wxString value;
    if (auto* choice = dynamic_cast<wxChoice*>(w)) value = choice->GetStringSelection();
    else if (auto* combo = dynamic_cast<wxComboBox*>(w)) value = combo->GetValue();
    else if (auto* list = dynamic_cast<wxListCtrl*>(w)) value = wxString::Format(wxT("%d"), list->GetColumnCount());
    return Utf8(NameOf(w)) + "|" + std::to_string(reinterpret_cast<uintptr_t>(w)) + "|" + Utf8(value) + "|" +
           std::to_string(r.width) + "x" + std::to_string(r.height) + "|" + std::to_string(shown.width) + "x" +
           std::to_string(shown.height) + "|" + std::to_string(w->GetFont().GetPixelSize().y);
}

}  // namespace

std::vector<DrawnText> RecordDrawnTexts(const wxSize& size, const wxFont& font, const std::function<void(wxDC&)>& draw) {
    return Record(size, font, draw);
}

std::vector<TextFitFinding> TextsThatDoNotFit(wxWindow* root, TextFitMemory& memory) {
    std::vector<TextFitFinding> out;
    if (!root || !root->IsShownOnScreen()) return out;
    if (CMenuExPopup* popup = MenuExPopupFromWindow(root)) {
        JudgeMenuLevel(popup, false, out);
        JudgeMenuLevel(popup, true, out);
        return out;
    }
    // The controls another window lies over, judged again when the windows moved.
    if (memory.Fresh("covered " + std::to_string(reinterpret_cast<uintptr_t>(root)) + " " + CoverLayoutKey(root)))
        for (const TextFitFinding& f : ControlsCovered(root)) out.push_back(f);
    std::function<void(wxWindow*)> walk = [&](wxWindow* w) {
        if (!w->IsShownOnScreen() || VisibleScreenRect(w).IsEmpty()) return;
        if (memory.Fresh(KeyOf(w) + PaintedStateKey(w))) {
            if (IsControl(w)) JudgeCutByEdge(w, out);
            if (dynamic_cast<wxChoice*>(w) || dynamic_cast<wxComboBox*>(w)) JudgeCombo(w, out);
            else if (dynamic_cast<wxAnyButton*>(w) || dynamic_cast<wxCheckBox*>(w) || dynamic_cast<wxRadioButton*>(w) ||
                     dynamic_cast<wxStaticText*>(w))
                JudgeGtkLabels(w, out);
            else if (dynamic_cast<CNavWidget*>(w)) {
                // The captions the navigation panels paint themselves, and the tab
                // strip's words inside its tabs.
                if (dynamic_cast<CTabNodeStatic*>(w)) JudgeTiles(w, out);
                for (const TextFitFinding& f : PaintedCaptionsThatDoNotFit(w)) out.push_back(f);
            } else if (!JudgeRendered(w, out))
                JudgeColumns(w, out);
        }
        for (wxWindow* c : w->GetChildren())
            if (!c->IsTopLevel()) walk(c);
    };
    walk(root);
    return out;
}

}  // namespace journey
