#include "dataformat/DataFormatWidgets.h"

#include "description/DescriptionText.h"
#include "shell/LanguageXmlInfo.h"
#include "shell/LayoutMetrics.h"
#include "shell/ui/ImageLoadMnt.h"
#include "shell/ui/UiGlobals.h"
#include "shell/widgets/PrivateMessages.h"
#include "shell/widgets/SkinButtons.h"
#include "shell/widgets/SkinEnv.h"

#include <wx/button.h>
#include <wx/cursor.h>
#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/graphics.h>
#include <wx/icon.h>
#include <wx/toplevel.h>

#include <algorithm>

namespace {

const wxImage* Picture(const wxString& name) {
    const wxImage* image = CImageLoadMnt::Instance()->GetImage(pages::ImageFilePath(name));
    return image && image->IsOk() ? image : nullptr;
}

void DrawPicture(wxDC& dc, const wxImage* image, const wxRect& rect) {
    if (!image || rect.width <= 0 || rect.height <= 0) return;
    dc.DrawBitmap(wxBitmap(image->Scale(rect.width, rect.height, wxIMAGE_QUALITY_HIGH)), rect.GetTopLeft(), true);
}

}  // namespace

void SetProgramIcon(wxTopLevelWindow* window) {
    const wxImage icon = skin::ResourceBitmap(128);
    if (!icon.IsOk()) return;
    wxIcon i;
    i.CopyFromBitmap(wxBitmap(icon));
    window->SetIcon(i);
}

// ---------------------------------------------------------------------------
// Command node list

CDataFormatCmdInfoStatic::CDataFormatCmdInfoStatic(wxWindow* parent, wxWindowID id)
    : wxWindow(parent, id, wxDefaultPosition, wxDefaultSize, wxFULL_REPAINT_ON_RESIZE),
      m_rowHeight(ScaleToScreen(30)) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    if (const wxImage* up = Picture(wxT("NodeUp.png"))) m_arrowWidth = up->GetWidth();
    if (const wxImage* del = Picture(wxT("delete.png"))) m_deleteSize = del->GetSize();
    Bind(wxEVT_PAINT, &CDataFormatCmdInfoStatic::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) { PointerDown(e.GetPosition()); });
    Bind(wxEVT_MOTION, [this](wxMouseEvent& e) { PointerMove(e.GetPosition()); });
    Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& e) { PointerUp(e.GetPosition()); });
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { m_dragging = false; });
}

void CDataFormatCmdInfoStatic::AddNode(const wxString& command, const wxString& second, bool redraw) {
    auto node = std::make_unique<Node>();
    node->command = command;
    node->second = second;
    m_nodes.push_back(std::move(node));
    Relayout();
    if (redraw) Refresh(false);
}

void CDataFormatCmdInfoStatic::ClearNodes() {
    m_nodes.clear();
    m_selected = nullptr;
    Relayout();
    Refresh(false);
}

void CDataFormatCmdInfoStatic::RemoveNode(Node* node) {
    for (auto it = m_nodes.begin(); it != m_nodes.end(); ++it) {
        if (it->get() != node) continue;
        if (m_selected == node) m_selected = nullptr;
        m_nodes.erase(it);
        Relayout();
        SendPrivateMessage(GetParent(), WM_DFM_NODE_REMOVED, 0, 0);
        return;
    }
}

wxString CDataFormatCmdInfoStatic::GetCommands() const {
    wxString out;
    for (const auto& node : m_nodes) out += node->command;
    return out;
}

const CDataFormatCmdInfoStatic::Node* CDataFormatCmdInfoStatic::NodeAt(size_t index) const {
    if (index >= m_nodes.size()) return nullptr;
    auto it = m_nodes.begin();
    std::advance(it, long(index));
    return it->get();
}

void CDataFormatCmdInfoStatic::Relayout() {
    const wxRect view = wxRect(GetClientSize()).Deflate(2);
    m_layout = NodeStripLayout::Make(view, int(m_nodes.size()), m_rowHeight, m_arrowWidth, m_scroll);
    m_scroll = m_layout.stripShown ? m_layout.scrollPosition : 0;
    int y = m_layout.firstRowTop;
    for (auto& node : m_nodes) {
        node->row = wxRect(view.x, y, m_layout.rowsRight - view.x, m_rowHeight);
        node->deleteIcon = wxRect(node->row.GetRight() + 1 - 4 - m_deleteSize.x,
                                  node->row.y + (m_rowHeight - m_deleteSize.y) / 2, m_deleteSize.x, m_deleteSize.y);
        y += m_rowHeight;
    }
}

CDataFormatCmdInfoStatic::Node* CDataFormatCmdInfoStatic::HitTest(const wxPoint& at, bool* onDelete) {
    Relayout();
    for (auto& node : m_nodes) {
        if (!node->row.Contains(at)) continue;
        if (onDelete) *onDelete = node->deleteIcon.Contains(at);
        return node.get();
    }
    if (onDelete) *onDelete = false;
    return nullptr;
}

void CDataFormatCmdInfoStatic::ScrollBy(int pixels) {
    Relayout();
    m_scroll = m_layout.ScrollBy(m_scroll, pixels);
    Relayout();
}

void CDataFormatCmdInfoStatic::PointerDown(const wxPoint& at) {
    Relayout();
    if (m_layout.stripShown && m_layout.thumb.Contains(at)) {
        m_dragging = true;
        m_last = at;
        if (!HasCapture()) CaptureMouse();
        return;
    }
    if (m_layout.stripShown && m_layout.down.Contains(at)) {
        ScrollBy(m_rowHeight);
    } else if (m_layout.stripShown && m_layout.up.Contains(at)) {
        ScrollBy(-m_rowHeight);
    } else {
        Node* hit = HitTest(at);
        if (hit == m_selected) return;
        m_selected = hit;
    }
    Refresh(false);
}

void CDataFormatCmdInfoStatic::PointerMove(const wxPoint& at) {
    if (!m_dragging) return;
    ScrollBy(at.y - m_last.y);
    m_last = at;
    Refresh(false);
}

void CDataFormatCmdInfoStatic::PointerUp(const wxPoint& at) {
    if (HasCapture()) ReleaseMouse();
    m_dragging = false;
    if (m_selected && m_selected->deleteIcon.Contains(at)) {
        RemoveNode(m_selected);
        m_selected = nullptr;
        Refresh(false);
    }
}

void CDataFormatCmdInfoStatic::Render(wxDC& dc) {
    Relayout();
    const wxSize size = GetClientSize();
    const wxColour grey(223, 223, 223);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(grey));
    dc.DrawRectangle(wxRect(size));
    dc.SetFont(g_defaultFont.IsOk() ? g_defaultFont : GetFont());
    dc.SetTextForeground(*wxBLACK);
    const wxRect view = wxRect(size).Deflate(2);
    const wxImage* del = Picture(wxT("delete.png"));
    for (auto& node : m_nodes) {
        if (node->row.GetBottom() < 0) continue;
        if (node->row.y > view.GetBottom()) break;
        const wxRect inner = wxRect(node->row).Deflate(2);
        dc.SetBrush(wxBrush(node.get() == m_selected ? *wxWHITE : grey));
        dc.DrawRectangle(inner);
        const int textWidth = node->deleteIcon.x - inner.x - 4;
        dc.DrawText(wxControl::Ellipsize(node->command, dc, wxELLIPSIZE_END, std::max(0, textWidth)),
                    inner.x + 2, inner.y + 2);
        DrawPicture(dc, del, node->deleteIcon);
    }
    if (m_layout.stripShown) {
        DrawPicture(dc, Picture(wxT("NodeUp.png")), m_layout.up);
        DrawPicture(dc, Picture(wxT("NodeDown.png")), m_layout.down);
        const wxImage* scroll = Picture(wxT("NodeScroll.png"));
        wxRect thumb = m_layout.thumb;
        thumb.y += 1;
        thumb.height -= 2;
        if (scroll && scroll->GetHeight() >= 44 && thumb.height > 0) {
            const int w = thumb.width;
            if (thumb.height <= 20) {
                const wxImage slice = scroll->GetSubImage(wxRect(0, 10, scroll->GetWidth(), 4));
                DrawPicture(dc, &slice, thumb);
            } else {
                const int h = scroll->GetHeight();
                const wxImage top = scroll->GetSubImage(wxRect(0, 0, scroll->GetWidth(), 20));
                const wxImage mid = scroll->GetSubImage(wxRect(0, 20, scroll->GetWidth(), 4));
                const wxImage bottom = scroll->GetSubImage(wxRect(0, h - 20, scroll->GetWidth(), 20));
                const int middle = std::max(0, thumb.height - 40);
                DrawPicture(dc, &top, wxRect(thumb.x, thumb.y, w, std::min(20, thumb.height)));
                DrawPicture(dc, &mid, wxRect(thumb.x, thumb.y + 20, w, middle));
                DrawPicture(dc, &bottom, wxRect(thumb.x, thumb.GetBottom() + 1 - 20, w, 20));
            }
        } else {
            dc.SetBrush(wxBrush(wxColour(160, 160, 160)));
            dc.DrawRectangle(thumb);
        }
    }
    dc.SetPen(wxPen(wxColour(160, 160, 160)));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(1, 0, size.x - 2, size.y);
}

void CDataFormatCmdInfoStatic::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    Render(dc);
}

// ---------------------------------------------------------------------------
// Command list

CCmdListBox::CCmdListBox(wxWindow* parent, wxWindowID id, CCmdListModel* model)
    : wxVListBox(parent, id, wxDefaultPosition, wxDefaultSize, wxBORDER_SUNKEN), m_model(model) {
    SetItemCount(0);
    Bind(wxEVT_LEFT_DOWN, &CCmdListBox::OnButtonDown, this);
    Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent& e) {
        if (NearGuide(e.GetX())) return OnButtonDown(e);
        m_pressing = true;
        wxVListBox::OnLeftDClick(e);
        m_pressing = false;
    });
    Bind(wxEVT_LEFT_UP, &CCmdListBox::OnButtonUp, this);
    Bind(wxEVT_MOTION, &CCmdListBox::OnPointerMove, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { EndGuideDrag(false); });
    Bind(wxEVT_PAINT, &CCmdListBox::OnListPaint, this);
    Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) {
        m_model->Select(GetSelection());
        // A press reports its selection when the button comes up over the row.
        if (!m_pressing) OnSelectionChange();
    });
}

bool CCmdListBox::AddCommand(const wxString& command, const wxString& shown) {
    m_model->AddCommand(command, shown);
    Reload();
    return true;
}

bool CCmdListBox::ReplaceCommand(int index, const wxString& command, const wxString& shown) {
    if (!m_model->ReplaceCommand(index, command, shown)) return false;
    Reload();
    return true;
}

void CCmdListBox::Reload() {
    SetItemCount(size_t(m_model->Count()));
    if (m_model->GetSelected() >= 0)
        SetSelection(m_model->GetSelected());
    else
        SetSelection(wxNOT_FOUND);
    if (m_delete) m_delete->Hide();
    Refresh();
}

void CCmdListBox::ChooseRow(int index) {
    if (index < 0 || index >= m_model->Count()) return;
    const int previous = m_model->GetCurrent();
    m_model->Choose(index);
    SetSelection(index);
    if (index != previous && m_delete) m_delete->Hide();
    Refresh();
    OnSelectionChange();
}

void CCmdListBox::OnSelectionChange() {
    PlaceDeleteButton();
    Refresh();
    SendPrivateMessage(GetParent(), WM_CMDLIST_SELECTED, 0, 0);
}

void CCmdListBox::OnButtonDown(wxMouseEvent& e) {
    if (NearGuide(e.GetX())) {
        m_guideDragging = true;
        SetCursor(wxCursor(wxCURSOR_SIZEWE));
        if (!HasCapture()) CaptureMouse();
        m_guideLineX = ConfineGuideX(e.GetX());
        Refresh();
        return;
    }
    m_pressing = true;
    wxVListBox::OnLeftDown(e);
    m_pressing = false;
}

void CCmdListBox::OnButtonUp(wxMouseEvent& e) {
    if (m_guideDragging) {
        m_guideLineX = ConfineGuideX(e.GetX());
        EndGuideDrag(true);
        return;
    }
    const int index = VirtualHitTest(e.GetPosition().y);
    if (index != wxNOT_FOUND) ChooseRow(index);
    e.Skip();
}

void CCmdListBox::OnPointerMove(wxMouseEvent& e) {
    if (m_guideDragging) {
        m_guideLineX = ConfineGuideX(e.GetX());
        Refresh();
        return;
    }
    SetCursor(NearGuide(e.GetX()) ? wxCursor(wxCURSOR_SIZEWE) : wxNullCursor);
    e.Skip();
}

int CCmdListBox::ConfineGuideX(int x) const {
    // The window's rectangle less the margins, in client coordinates.
    const wxRect window = GetScreenRect();
    const int origin = ClientToScreen(wxPoint(0, 0)).x;
    const int left = window.x + kGuideMargin - origin, right = window.GetRight() - kGuideMargin - origin;
    return std::clamp(x, left, std::max(left, right));
}

void CCmdListBox::EndGuideDrag(bool keep) {
    if (!m_guideDragging) return;
    m_guideDragging = false;
    if (HasCapture()) ReleaseMouse();
    if (keep) m_guideX = m_guideLineX;
    SetCursor(wxNullCursor);
    Refresh();
}

void CCmdListBox::OnListPaint(wxPaintEvent& e) {
    wxVListBox::OnPaint(e);
    if (!m_guideDragging) return;
    // The dragged line in inverted colours over the client height.
    wxPaintDC dc(this);
    if (wxGraphicsContext* gc = dc.GetGraphicsContext()) {
        gc->SetAntialiasMode(wxANTIALIAS_NONE);
        gc->SetCompositionMode(wxCOMPOSITION_DIFF);
        gc->SetPen(*wxWHITE_PEN);
        gc->StrokeLine(m_guideLineX, 0, m_guideLineX, GetClientSize().y);
    } else {
        dc.SetLogicalFunction(wxINVERT);
        dc.DrawLine(m_guideLineX, 0, m_guideLineX, GetClientSize().y);
    }
}

void CCmdListBox::PlaceDeleteButton() {
    if (!m_delete) {
        m_delete = new CPngFileButton(this, kDeleteButtonId);
        m_delete->SetLabel(TranslateText(wxT("IDDELETE"), L"删除"));
        m_delete->SetImages(wxT("delete.png"), wxT("delete.png"));
        m_delete->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnDeleteClicked(); });
        // The button holds the focus after every selection change; the keys that
        // walk the list still walk it.
        m_delete->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& key) {
            switch (key.GetKeyCode()) {
                case WXK_UP: case WXK_DOWN: case WXK_HOME: case WXK_END: case WXK_PAGEUP: case WXK_PAGEDOWN:
                case WXK_NUMPAD_UP: case WXK_NUMPAD_DOWN: case WXK_NUMPAD_HOME: case WXK_NUMPAD_END:
                case WXK_NUMPAD_PAGEUP: case WXK_NUMPAD_PAGEDOWN:
                    wxVListBox::OnKeyDown(key);
                    break;
                default: key.Skip();
            }
        });
    }
    m_delete->Hide();
    const int current = m_model->GetCurrent();
    if (current < 0) return;
    wxRect rect(0, int(GetItemRect(size_t(current)).y), GetClientSize().x, 20);
    rect.Deflate(1);
    if (rect.width > 20) {
        rect.x = rect.GetRight() + 1 - 20;
        rect.width = 20;
    }
    m_delete->SetSize(rect);
    m_delete->Show();
    m_delete->SetFocus();
}

void CCmdListBox::OnDeleteClicked() {
    if (m_model->GetCurrent() >= 0) m_model->DeleteCurrent();
    SetItemCount(size_t(m_model->Count()));
    SetSelection(wxNOT_FOUND);
    if (m_delete) m_delete->Hide();
    Refresh();
    SendPrivateMessage(GetParent(), WM_CMDLIST_DELETED, 0, 0);
}

void CCmdListBox::OnDrawBackground(wxDC& dc, const wxRect& rect, size_t n) const {
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(int(n) == m_model->GetCurrent() ? wxColour(190, 190, 190) : *wxWHITE));
    dc.DrawRectangle(rect);
}

void CCmdListBox::OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const {
    if (int(n) >= m_model->Count()) return;
    dc.SetBackgroundMode(wxTRANSPARENT);
    dc.SetTextForeground(*wxBLACK);
    dc.DrawText(m_model->Item(int(n)).second, rect.x + 3, rect.y + 3);
}

// ---------------------------------------------------------------------------
// Parameter edit

CDataFormatatterEdit::CDataFormatatterEdit(wxWindow* parent, wxWindowID id, CDataFormatatterModel* model, int row)
    : wxTextCtrl(parent, id, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER),
      m_model(model), m_row(row) {
    Bind(wxEVT_CHAR, &CDataFormatatterEdit::OnChar, this);
    Bind(wxEVT_CONTEXT_MENU, [](wxContextMenuEvent&) {});
    Bind(wxEVT_TEXT, [this](wxCommandEvent& e) {
        m_model->SetFieldText(m_row, GetValue());
        if (m_model->Field(m_row).text != GetValue()) ChangeValue(m_model->Field(m_row).text);
        e.Skip();
    });
}

void CDataFormatatterEdit::OnChar(wxKeyEvent& e) {
    const int key = e.GetUnicodeKey() != WXK_NONE ? int(e.GetUnicodeKey()) : e.GetKeyCode();
    if (key == WXK_TAB || key == WXK_RETURN || e.ControlDown() || e.AltDown() ||
        (e.GetUnicodeKey() == WXK_NONE && key != WXK_BACK)) {
        e.Skip();
        return;
    }
    const TypedCharResult r = m_model->FilterTypedChar(m_row, GetValue(), wxUniChar(key));
    if (r.action == TypedCharResult::Pass) {
        e.Skip();
    } else if (r.action == TypedCharResult::Replace) {
        ChangeValue(r.text);
        m_model->SetFieldText(m_row, r.text);
        if (r.selectCount > 0)
            SetSelection(0, std::min<long>(r.selectCount, long(r.text.length())));
        else
            SetInsertionPointEnd();
    }
}

void CDataFormatatterEdit::TypeChar(wxUniChar c) {
    const TypedCharResult r = m_model->FilterTypedChar(m_row, GetValue(), c);
    wxString text = GetValue();
    if (r.action == TypedCharResult::Pass) {
        if (c == 8) {
            if (!text.empty()) text.RemoveLast();
        } else {
            text += c;
        }
    } else if (r.action == TypedCharResult::Replace) {
        text = r.text;
    }
    ChangeValue(text);
    m_model->SetFieldText(m_row, text);
    SetInsertionPointEnd();
}

// ---------------------------------------------------------------------------
// Command bar

CFormatCommandBar::CFormatCommandBar(wxWindow* parent, wxWindowID id)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxCLIP_SIBLINGS) {
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        Relayout();
        e.Skip();
    });
}

int CFormatCommandBar::AddFolder(const wxString& caption) {
    Folder folder;
    folder.caption = caption;
    const int index = int(m_folders.size());
    folder.button = new wxButton(this, wxID_ANY, caption, wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    folder.button->Bind(wxEVT_BUTTON, [this, index](wxCommandEvent&) { SetSelFolder(index); });
    m_folders.push_back(folder);
    return index;
}

void CFormatCommandBar::InsertItem(int folder, int position, const wxString& caption, void* data) {
    if (folder < 0 || size_t(folder) >= m_folders.size()) return;
    auto& items = m_folders[size_t(folder)].items;
    const size_t at = std::min(items.size(), size_t(std::max(0, position)));
    items.insert(items.begin() + long(at), Item{caption, data});
    if (folder == m_open) Rebuild();
}

void CFormatCommandBar::SetSelFolder(int folder) {
    if (folder < 0 || size_t(folder) >= m_folders.size()) return;
    m_open = folder;
    Rebuild();
}

wxButton* CFormatCommandBar::ItemButton(int index) const {
    return index >= 0 && size_t(index) < m_itemButtons.size() ? m_itemButtons[size_t(index)] : nullptr;
}

void CFormatCommandBar::ClickItem(int index) {
    if (m_open < 0 || index < 0 || size_t(index) >= m_folders[size_t(m_open)].items.size()) return;
    int at = index;
    SendPrivateMessage(m_notify ? m_notify : GetParent(), WM_COMMAND_BAR_NOTIFY, 1, reinterpret_cast<intptr_t>(&at));
}

void CFormatCommandBar::Rebuild() {
    for (wxButton* b : m_itemButtons) b->Destroy();
    m_itemButtons.clear();
    if (m_open >= 0) {
        const auto& items = m_folders[size_t(m_open)].items;
        for (size_t i = 0; i < items.size(); ++i) {
            auto* button = new wxButton(this, wxID_ANY, items[i].caption, wxDefaultPosition, wxDefaultSize,
                                        wxBORDER_NONE | wxBU_EXACTFIT);
            if (m_image.IsOk()) button->SetBitmap(m_image, wxTOP);
            button->SetBackgroundColour(wxColour(0xDF, 0xDF, 0xDF));
            button->SetForegroundColour(*wxBLACK);
            const int index = int(i);
            button->Bind(wxEVT_BUTTON, [this, index](wxCommandEvent&) { ClickItem(index); });
            m_itemButtons.push_back(button);
        }
    }
    Relayout();
}

void CFormatCommandBar::Relayout() {
    const wxSize size = GetClientSize();
    const int header = std::max(g_rowHeight, 24);
    const int folders = int(m_folders.size());
    int y = 0;
    for (int i = 0; i < folders && i <= m_open; ++i, y += header) m_folders[size_t(i)].button->SetSize(0, y, size.x, header);
    int bottom = size.y - (folders - 1 - m_open) * header;
    for (int i = m_open + 1; i < folders; ++i) m_folders[size_t(i)].button->SetSize(0, bottom + (i - m_open - 1) * header, size.x, header);
    const int itemHeight = m_image.IsOk() ? m_image.GetHeight() + header + 8 : header + 12;
    for (wxButton* b : m_itemButtons) {
        b->SetSize(4, y + 4, size.x - 8, itemHeight);
        y += itemHeight + 4;
    }
}
