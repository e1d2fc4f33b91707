#pragma once
// The save-changes prompt of a configuration window: the changed settings, one row
// each (caption and new value), and Yes (save), No (discard) and Cancel (stay).
// The caller fills the rows from its command object's undo list, in the order of
// the changes, so that the shell needs nothing of the device connections.
#include "shell/widgets/HalvorBaseDlg.h"

#include <vector>

class CListCtrlEx;

struct UndoSaveRow {
    wxString caption;  // the item's translated caption
    wxString value;    // display text of its new value
};

// The rows the prompt shows: the changed items, then the extra row when its
// caption is not empty.
std::vector<UndoSaveRow> UndoSaveRows(const std::vector<UndoSaveRow>& changed, const wxString& extraCaption,
                                      const wxString& extraValue);

class CUndoSaveInfoDlg : public CHalvorBaseDlg {
public:
    enum : int { kListId = 1601, kYesId = 1, kNoId = 1602, kCancelId = 2 };
    enum : int { kResultYes = 6, kResultNo = 7, kResultCancel = 2 };

    explicit CUndoSaveInfoDlg(wxWindow* parent);

    void SetChangedRows(std::vector<UndoSaveRow> rows) { m_rows = std::move(rows); }
    void SetExtra(const wxString& caption, const wxString& value) {
        m_extraCaption = caption;
        m_extraValue = value;
    }

    // Fills the list; runs when the dialog opens.
    void OnInitPrompt();
    void OnButton(int id);
    CListCtrlEx* List() const { return m_list; }
    int EndResult() const { return m_endResult; }

private:
    void Finish(int result);
    std::vector<UndoSaveRow> m_rows;
    wxString m_extraCaption, m_extraValue;
    CListCtrlEx* m_list = nullptr;
    int m_endResult = 0;
};
