#pragma once
// The "COMPAREXML" page: the user picks a saved settings file; a list shows the
// settings that match or differ from it, with a check box per row and a button
// that copies the file's values into the ticked settings ("Clone"). The rows are
// computed by controls/model/CompareXmlModel.h on the wait dialog's thread; the
// list is filled on the user-interface thread.
#include "controls/CompareDefaultControl.h"
#include "controls/model/CompareXmlModel.h"

#include <functional>

class wxTextCtrl;

class CCompareXmlDlg : public CHalvorBasePage {
public:
    enum : int {
        kPathId = 1097, kBrowseId = 1130, kShowMatchedId = 1048, kShowUnmatchedId = 1046, kSelectAllId = 1051,
        kCloneId = 1034, kListId = 1050
    };
    using PathChooser = std::function<bool(wxWindow* parent, wxString& path)>;

    CCompareXmlDlg(wxWindow* parent, CCmdNameXmlInfo* item);
    void RecalcLayout() override;
    // The least width that shows every caption whole (the list scrolls across).
    int NeededWidth() const;
    bool OnPageEnter() override;

    // The handlers of the controls (also called by tests after setting the boxes).
    void OnBrowse();
    // What follows the user's choice of a file in the browse dialog.
    void OpenChosenFile(const wxString& path);
    void OnShowFilterChanged();
    void OnSelectAll();
    void OnClone();
    // Rebuilds the list directly with the filters given.
    void RefreshList(bool showUnmatched, bool showMatched);

    void SetPathChooser(PathChooser chooser) { m_chooser = std::move(chooser); }
    const CompareFileValues& FileValues() const { return m_values; }
    wxTextCtrl* PathEdit() const { return m_path; }
    wxCheckBox* ShowMatched() const { return m_showMatched; }
    wxCheckBox* ShowUnmatched() const { return m_showUnmatched; }
    wxCheckBox* SelectAll() const { return m_selectAll; }
    CCompareList* List() const { return m_list; }

private:
    // The rows computed under a wait dialog, then shown.
    void RefreshFromChecks();

    CCmdNameXmlInfo* m_item;
    CompareFileValues m_values;
    PathChooser m_chooser;
    wxTextCtrl* m_path;
    CCancelButton* m_browse;
    wxCheckBox* m_showMatched;
    wxCheckBox* m_showUnmatched;
    wxCheckBox* m_selectAll;
    CCancelButton* m_clone;
    CCompareList* m_list;
};

class CCompareXmlControl : public CControlBase {
public:
    CCompareXmlControl();
    static CControlBase* CreateInstance();
    bool Create() override;
    bool RefreshEditor() override;
    void Layout(const RowRect& rect) override;
    // The row's value width, widened to what the page needs to show whole.
    int GetValueWidth() const override;
    CCompareXmlDlg* GetDialog() const { return m_dialog.get(); }

private:
    wxWeakRef<CCompareXmlDlg> m_dialog;
};
