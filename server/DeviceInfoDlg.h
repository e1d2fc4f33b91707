#pragma once
// The device statistics page of the server main page: the statistics fetched when
// the page is made, per agent and model, narrowed to one model on request.
#include "shell/widgets/HalvorBaseDlg.h"

class CListCtrlEx;
class wxChoice;

class CDeviceInfoDlg : public CHalvorBasePage {
public:
    enum { IDD = 183, ID_MODEL = 1136, ID_SEARCH = 1030, ID_LIST = 1036 };
    explicit CDeviceInfoDlg(wxWindow* parent);

    void OnSearch();
    CListCtrlEx* List() const { return m_list; }
    wxChoice* ModelBox() const { return m_model; }

private:
    void ShowRows(int choice, const wxString& model);

    CListCtrlEx* m_list = nullptr;
    wxChoice* m_model = nullptr;
};
