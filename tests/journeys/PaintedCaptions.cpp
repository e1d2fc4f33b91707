#include "PaintedCaptions.h"

#include "CrawlScreen.h"
#include "Finder.h"
#include "controls/Enable1D2DControl.h"
#include "description/SwitchPanelMntInfo.h"
#include "pages/ui/CfgTitlePanelStatic.h"
#include "pages/ui/ControlBase.h"
#include "pages/ui/NavWidget.h"
#include "pages/ui/Panel1D2DStatic.h"
#include "pages/ui/TabNodeStatic.h"
#include "pages/ui/TotalInfoStatic.h"

#include <wx/dcclient.h>

#include <algorithm>

namespace journey {
namespace {

std::string Utf8(const wxString& s) { return std::string(s.utf8_str()); }

std::string Short(const wxString& text) { return Utf8(Plain(text).Left(40)); }

std::string Span(int from, int to) { return std::to_string(from) + " to " + std::to_string(to); }

bool Cjk(wxUniChar c) { return c.GetValue() >= 0x2E80; }
bool Blank(wxUniChar c) { return c == ' ' || c == '\n' || c == '\t'; }

// Where the lines break a word of `text` inside: the two lines, or empty. Lines
// that do not spell the text (shortened ones) are judged otherwise.
std::string BrokenWord(const wxString& text, const std::vector<DrawnText>& lines) {
    size_t at = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        const wxString& line = lines[i].text;
        for (wxUniChar c : line) {
            while (at < text.length() && text[at] != c && Blank(text[at])) ++at;
            if (at >= text.length() || text[at] != c) return std::string();
            ++at;
        }
        // A line may end beside a blank or a Chinese character, nowhere else.
        if (i + 1 < lines.size() && !line.empty() && at < text.length() && !Blank(line.Last()) && !Cjk(line.Last()) &&
            !Blank(text[at]) && !Cjk(text[at]))
            return "\"" + Utf8(line) + "\" / \"" + Utf8(lines[i + 1].text) + "\"";
    }
    return std::string();
}

bool Shortened(const wxString& drawn, const wxString& whole) {
    if (drawn == whole) return false;
    wxString head;
    if (drawn.EndsWith(wxT("..."), &head) || drawn.EndsWith(wxT("\u2026"), &head)) return whole.StartsWith(head);
    return false;
}

// Why a line reaches past the room its painter clipped it to, or empty. Only the
// clipping's own edges count: where the room ends at the panel's edge the line is
// cut off by the panel, which its reach tells.
std::string PastItsClip(const DrawnText& line, const wxRect& area) {
    const wxRect& room = line.room;
    if (room.IsEmpty()) return std::string();
    const wxRect& box = line.box;
    const bool clipLeft = room.x > area.x, clipRight = room.GetRight() < area.GetRight();
    const bool clipTop = room.y > area.y, clipBottom = room.GetBottom() < area.GetBottom();
    if ((clipLeft && room.x - box.x > 1) || (clipRight && box.GetRight() - room.GetRight() > 1))
        return "\"" + Utf8(line.text) + "\" drawn across " + Span(box.x, box.GetRight() + 1) + " where its room goes from " +
               Span(room.x, room.GetRight() + 1);
    if ((clipTop && room.y - box.y > 2) || (clipBottom && box.GetBottom() - room.GetBottom() > 2))
        return "\"" + Utf8(line.text) + "\" drawn down " + Span(box.y, box.GetBottom() + 1) + " where its room goes from " +
               Span(room.y, room.GetBottom() + 1);
    return std::string();
}

// A panel's painting, reached as the paint handler reaches it.
struct NavPaint : CNavWidget {
    // The widget's content as its next paint at its present size draws it.
    static void Paint(CNavWidget* widget, wxDC& dc, const wxSize& client) {
        (widget->*(&NavPaint::PaintContent))(dc, client, true);
    }
};

CSwitchPanelMntInfo* SwitchesOf(wxWindow* window) {
    if (auto* panel = dynamic_cast<CPanel1D2DStatic*>(window)) return &panel->List();
    if (auto* panel = dynamic_cast<C1D2DEnableStatic*>(window)) return &panel->List();
    return nullptr;
}

wxRect Rect(const RowRect& r) { return wxRect(r.left, r.top, r.Width(), r.Height()); }

// The room a switch's caption belongs in: inside its frame's two-pixel line, or its
// tile when it draws no frame.
wxRect RoomOf(const CSwitchPanelInfo& s) {
    if (!s.m_noFrame && !s.m_frameRect.IsEmpty()) return Rect(s.m_frameRect).Deflate(2);
    return Rect(s.m_rect);
}

}  // namespace

std::vector<TextFitFinding> JudgePaintedCaptions(const std::string& panel, const std::vector<PaintedCaption>& captions,
                                                 const wxSize& client, const OutOfReach& outOfReach) {
    std::vector<TextFitFinding> out;
    const wxRect area(client);
    for (const PaintedCaption& c : captions) {
        wxString name = c.text;
        if (name.empty())
            for (const DrawnText& line : c.lines) name += (name.empty() ? wxString() : wxString(wxT(" "))) + line.text;
        if (Plain(name).empty()) continue;
        const std::string textId = "text cut: " + panel + " \"" + Short(name) + "\"";
        if (c.lines.empty()) {
            out.push_back({textId, "not drawn: its tile leaves it no room"});
            continue;
        }
        wxRect box = c.lines.front().box;
        for (const DrawnText& line : c.lines) box.Union(line.box);
        std::string why;
        for (const DrawnText& line : c.lines) {
            if (!why.empty()) break;
            if (!c.text.empty() && Shortened(line.text, c.text)) why = "drawn shortened as \"" + Utf8(line.text) + "\"";
            else why = PastItsClip(line, area);
        }
        if (why.empty() && !c.text.empty()) {
            const std::string broken = BrokenWord(c.text, c.lines);
            if (!broken.empty()) why = "a word broken inside between the lines " + broken;
        }
        if (why.empty() && !c.room.IsEmpty()) {
            if (box.y < c.room.y - 1 || box.GetBottom() > c.room.GetBottom() + 1)
                why = "lines from y " + Span(box.y, box.GetBottom() + 1) + " in a tile whose room goes from " +
                      Span(c.room.y, c.room.GetBottom() + 1);
            else if (box.x < c.room.x - 1 || box.GetRight() > c.room.GetRight() + 1)
                why = "lines from x " + Span(box.x, box.GetRight() + 1) + " in a tile whose room goes from " +
                      Span(c.room.x, c.room.GetRight() + 1);
        }
        if (!why.empty()) out.push_back({textId, why});
        // Cut off where it stands: by the panel's edge, or a window's around it,
        // out of every scroll bar's reach.
        if (const std::string cut = outOfReach ? outOfReach(box) : std::string(); !cut.empty())
            out.push_back({"tile cut: " + panel + " \"" + Short(name) + "\"", cut});
    }
    return out;
}

bool PaintedCaptionsOf(wxWindow* window, std::vector<PaintedCaption>& out) {
    auto* widget = dynamic_cast<CNavWidget*>(window);
    if (!widget) return false;
    const wxSize client = widget->GetClientSize();
    const std::vector<DrawnText> drawn = RecordDrawnTexts(
        client, widget->GetFont(), [&](wxDC& dc) { NavPaint::Paint(widget, dc, client); });
    // A line of Chinese measures taller than a line of the panel's font (the
    // ascent and descent of the face that draws it), yet draws its strokes within
    // the line as the panel steps it: each line is judged by that line's height.
    wxClientDC dc(widget);
    dc.SetFont(CControlBase::RowFont());
    const int lineHeight = dc.GetCharHeight();
    // The lines of one caption follow each other down, under one clipping.
    for (DrawnText line : drawn) {
        line.box.height = std::min(line.box.height, lineHeight);
        const DrawnText* last = out.empty() || out.back().lines.empty() ? nullptr : &out.back().lines.back();
        const int down = last ? line.box.y - last->box.y : 0;
        if (last && last->room == line.room && down > 0 && down <= last->box.height + 2) out.back().lines.push_back(line);
        else out.push_back({wxString(), {line}, wxRect()});
    }
    // A switch tile's caption: drawn from the corner of the room the tile gave it,
    // against the inside of its frame.
    if (CSwitchPanelMntInfo* switches = SwitchesOf(window)) {
        std::vector<const CSwitchPanelInfo*> all = {&switches->Header()};
        for (const auto& item : switches->Items()) all.push_back(item.get());
        for (const CSwitchPanelInfo* s : all) {
            if (Plain(s->m_caption).empty()) continue;
            auto at = std::find_if(out.begin(), out.end(), [s](const PaintedCaption& c) {
                return c.text.empty() && c.lines.front().box.GetPosition() ==
                                             wxPoint(s->m_captionRect.left, s->m_captionRect.top);
            });
            if (at == out.end()) {
                out.push_back({s->m_caption, {}, RoomOf(*s)});
                continue;
            }
            at->text = s->m_caption;
            at->room = RoomOf(*s);
        }
    }
    // A row of an info grid drawn shortened: the row's whole text.
    if (auto* grid = dynamic_cast<CTotalInfoStatic*>(window))
        for (PaintedCaption& c : out)
            for (size_t i = 0; c.text.empty() && c.lines.size() == 1 && i < grid->Rows().Count(); ++i)
                for (const wxString& whole : {grid->Rows().Row(i).caption, grid->Rows().Row(i).value})
                    if (Shortened(c.lines.front().text, whole)) c.text = whole;
    return true;
}

std::string PaintedStateKey(wxWindow* window) {
    if (!dynamic_cast<CNavWidget*>(window)) return std::string();
    std::string key = "|painted";
    if (auto* column = dynamic_cast<CCfgTitlePanelStatic*>(window))
        key += " " + std::to_string(column->List().GetTotalHeight()) + " " + std::to_string(column->List().m_scrollOffset);
    else if (auto* tabs = dynamic_cast<CTabNodeStatic*>(window))
        key += " " + std::to_string(tabs->List().m_nodes.size());
    else if (auto* grid = dynamic_cast<CTotalInfoStatic*>(window))
        for (size_t i = 0; i < grid->Rows().Count(); ++i)
            key += " " + Utf8(grid->Rows().Row(i).caption) + ":" + Utf8(grid->Rows().Row(i).value);
    else if (CSwitchPanelMntInfo* switches = SwitchesOf(window))
        key += " " + std::to_string(switches->Items().size());
    return key;
}

std::vector<TextFitFinding> PaintedCaptionsThatDoNotFit(wxWindow* window) {
    std::vector<PaintedCaption> captions;
    if (!PaintedCaptionsOf(window, captions)) return {};
    const wxSize client = window->GetClientSize();
    auto* column = dynamic_cast<CCfgTitlePanelStatic*>(window);
    const OutOfReach outOfReach = [window, column, client](const wxRect& drawn) {
        wxRect part = drawn;
        // The navigation column scrolls its nodes with a bar it draws itself.
        if (column && column->List().m_scrollBarShown) {
            const int top = std::max(part.y, 0), bottom = std::min(part.GetBottom() + 1, client.y);
            if (bottom <= top) return std::string();
            part.y = top;
            part.height = bottom - top;
        }
        const ReachInView reach = ReachOf(window, part);
        if (reach.reachable) return std::string();
        return "cut off at the " + reach.side + " by " + reach.cutBy + ", " + reach.where;
    };
    return JudgePaintedCaptions(Utf8(NameOf(window).BeforeFirst(' ')), captions, client, outOfReach);
}

}  // namespace journey
