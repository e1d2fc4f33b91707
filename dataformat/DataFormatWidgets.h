#pragma once
// The small windows of the data-format editors: the command node list of a rule
// (rows with a delete icon and an own scroll strip), the command list of the
// command editor (the current row carries a delete button), the parameter edit
// that filters typed characters through the editor's rules, and the command bar
// of folders with command items.
#include "dataformat/DataFormatatterModel.h"
#include "dataformat/model/NodeStripLayout.h"

#include <wx/panel.h>
#include <wx/textctrl.h>
#include <wx/vlbox.h>
#include <wx/window.h>

#include <cstdlib>
#include <list>
#include <memory>

class CPngFileButton;
class wxButton;
class wxTopLevelWindow;

// Icon 128 as the window's big and small icon.
void SetProgramIcon(wxTopLevelWindow* window);

// Private messages of these windows to their parents.
enum : int {
    WM_DFM_NODE_REMOVED = 1318,    // a node of the command node list was deleted
    WM_CMDLIST_SELECTED = 1395,    // the command list's selection moved to an item
    WM_CMDLIST_DELETED = 1396,     // the command list deleted its current item
    WM_COMMAND_BAR_NOTIFY = 2042,  // wParam 1: an item was clicked, lParam points to its index
};

class CDataFormatCmdInfoStatic : public wxWindow {
public:
    struct Node {
        wxString command;
        wxString second;
        wxRect row;
        wxRect deleteIcon;
    };

    CDataFormatCmdInfoStatic(wxWindow* parent, wxWindowID id);

    void AddNode(const wxString& command, const wxString& second, bool redraw);
    void ClearNodes();
    void RemoveNode(Node* node);
    wxString GetCommands() const;
    // The node whose row holds the point, and whether the point is on its delete icon.
    Node* HitTest(const wxPoint& at, bool* onDelete = nullptr);
    void ScrollBy(int pixels);

    // The mouse, also driven by tests.
    void PointerDown(const wxPoint& at);
    void PointerMove(const wxPoint& at);
    void PointerUp(const wxPoint& at);

    size_t NodeCount() const { return m_nodes.size(); }
    const Node* NodeAt(size_t index) const;
    const Node* Selected() const { return m_selected; }
    const NodeStripLayout& Layout() const { return m_layout; }
    int ScrollPosition() const { return m_scroll; }
    void Render(wxDC& dc);

private:
    void Relayout();
    void OnPaint(wxPaintEvent&);

    bool m_dragging = false;
    wxPoint m_last;
    NodeStripLayout m_layout;
    int m_scroll = 0;
    int m_rowHeight;
    int m_arrowWidth = 40;
    wxSize m_deleteSize{20, 20};
    std::list<std::unique_ptr<Node>> m_nodes;
    Node* m_selected = nullptr;
};

class CCmdListBox : public wxVListBox {
public:
    static constexpr int kDeleteButtonId = 709;
    // A press this close to the guide line drags it; the line keeps this far
    // from the window's left and right edges while it is dragged.
    static constexpr int kGuideGrip = 5;
    static constexpr int kGuideMargin = 10;

    CCmdListBox(wxWindow* parent, wxWindowID id, CCmdListModel* model);

    bool AddCommand(const wxString& command, const wxString& shown);
    bool ReplaceCommand(int index, const wxString& command, const wxString& shown);
    // The list changed in the model: count, selection and the delete button follow.
    void Reload();
    // A button released over a row, as the mouse makes it: the row becomes
    // current, then the selection change is reported.
    void ChooseRow(int index);
    void OnDeleteClicked();
    CPngFileButton* DeleteButton() const { return m_delete; }

    // The vertical guide line that can be dragged from the left edge.
    int GuideX() const { return m_guideX; }
    bool IsDraggingGuide() const { return m_guideDragging; }
    // Where the line is drawn while it is dragged.
    int GuideLineX() const { return m_guideLineX; }

protected:
    void OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const override;
    wxCoord OnMeasureItem(size_t) const override { return 20; }
    void OnDrawBackground(wxDC& dc, const wxRect& rect, size_t n) const override;

private:
    // The list's own selection moved (a click or the keyboard): the delete button
    // goes to the current item and the parent hears of it.
    void OnSelectionChange();
    void PlaceDeleteButton();
    void OnButtonDown(wxMouseEvent& e);
    void OnButtonUp(wxMouseEvent& e);
    void OnPointerMove(wxMouseEvent& e);
    void OnListPaint(wxPaintEvent& e);
    bool NearGuide(int x) const { return std::abs(x - m_guideX) <= kGuideGrip; }
    // The line is held inside the window less the margins (client coordinates).
    // The pointer itself stays free: moving it back would race the pointer's own
    // motion on the display, and the line shows where the drag ends.
    int ConfineGuideX(int x) const;
    void EndGuideDrag(bool keep);

    CCmdListModel* m_model;
    CPngFileButton* m_delete = nullptr;
    int m_guideX = 0;
    int m_guideLineX = 0;
    bool m_guideDragging = false;
    // A press of the mouse is in progress: its selection is reported on release.
    bool m_pressing = false;
};

class CDataFormatatterEdit : public wxTextCtrl {
public:
    CDataFormatatterEdit(wxWindow* parent, wxWindowID id, CDataFormatatterModel* model, int row);
    // Applies one typed character as the keyboard would.
    void TypeChar(wxUniChar c);

private:
    void OnChar(wxKeyEvent& e);
    CDataFormatatterModel* m_model;
    int m_row;
};

// The command bar: folders with a caption, items with a caption, a picture and
// a data value; one folder is open. A click on an item sends message 2042
// (wParam 1, lParam the address of the item's index in the open folder) to the
// notification window.
class CFormatCommandBar : public wxPanel {
public:
    struct Item {
        wxString caption;
        void* data = nullptr;
    };

    CFormatCommandBar(wxWindow* parent, wxWindowID id);
    int AddFolder(const wxString& caption);
    void InsertItem(int folder, int position, const wxString& caption, void* data);
    void SetSelFolder(int folder);
    int GetSelFolder() const { return m_open; }
    void SetNotifyWindow(wxWindow* window) { m_notify = window; }
    void SetItemImage(const wxBitmap& image) { m_image = image; }
    size_t FolderCount() const { return m_folders.size(); }
    const std::vector<Item>& Items(int folder) const { return m_folders[size_t(folder)].items; }
    // A click on an item of the open folder, as the mouse makes it.
    void ClickItem(int index);
    wxButton* FolderButton(int folder) const { return m_folders[size_t(folder)].button; }
    wxButton* ItemButton(int index) const;

private:
    struct Folder {
        wxString caption;
        std::vector<Item> items;
        wxButton* button = nullptr;
    };
    void Rebuild();
    void Relayout();
    std::vector<Folder> m_folders;
    std::vector<wxButton*> m_itemButtons;
    int m_open = -1;
    wxWindow* m_notify = nullptr;
    wxBitmap m_image;
};
