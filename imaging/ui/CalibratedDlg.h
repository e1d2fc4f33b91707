#pragma once
// The image calibration tool: a tree of a folder's 8-bit BMP files, one image at a
// time in the calibration view with the areas stored in it, and a save that writes
// the areas back into the image file (beside it, then renamed over it).
#include <map>
#include <string>
#include <vector>

#include <wx/image.h>
#include <wx/treectrl.h>

#include "imaging/CalibrationFolder.h"
#include "shell/widgets/HalvorBaseDlg.h"

class CImageCalibratedStatic;
class CCancelButton;
class CPrivateMessageEvent;
class wxStaticText;

class CCalibratedDlg : public CHalvorBaseDlg {
public:
    enum : int {
        IDD = 531,
        IDC_VIEW = 1615,
        IDC_TREE = 1897,
        IDC_STATUS = 1900,
        IDC_COUNTER = 1901,
        IDC_SAVE = 1043,
        IDC_NEXT = 1896,
        IDC_PREVIOUS = 1895,
        IDC_CHOOSE = 1779,
    };

    explicit CCalibratedDlg(wxWindow* parent);
    ~CCalibratedDlg() override;

    // Lists a folder's files and shows the first.
    void OpenFolder(const wxString& folder);
    bool ShowFile(int number);
    bool LoadFile(const wxString& path, wxString& error);
    void SaveFile();
    void Next();
    void Previous();
    // The double-click in the tree: the item under the mouse cursor.
    void OpenItemUnderCursor();

    int Total() const { return m_total; }
    int Current() const { return m_current; }
    const std::vector<wxString>& Files() const { return m_files; }
    wxTreeCtrl* Tree() const { return m_tree; }
    CImageCalibratedStatic* View() const { return m_view; }
    wxString CounterText() const;
    wxString StatusText() const;
    wxTreeItemId ItemOf(int number) const;
    const wxString& CurrentPath() const { return m_path; }

private:
    void OnSize(wxSizeEvent& e);
    void OnPrivateMessage(CPrivateMessageEvent& e);
    void ArrangeControls();
    void AddNode(const CalibrationTreeNode& node, const wxTreeItemId& parent);
    void ShowCounter();

    CImageCalibratedStatic* m_view = nullptr;
    wxTreeCtrl* m_tree = nullptr;
    wxStaticText* m_statusLabel = nullptr;
    wxStaticText* m_counterLabel = nullptr;
    CCancelButton* m_save = nullptr;
    CCancelButton* m_next = nullptr;
    CCancelButton* m_previous = nullptr;
    CCancelButton* m_choose = nullptr;
    wxImageList* m_images = nullptr;

    int m_total = 0;
    int m_current = 0;
    int m_shown = 0;  // the number of the file the view shows (0 none)
    std::vector<wxString> m_files;
    std::map<int, wxTreeItemId> m_items;
    std::string m_bytes;
    wxString m_path;
    wxImage m_picture;
    wxString m_status;
};
