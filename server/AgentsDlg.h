#pragma once
// The agents page of the server main page (salesmen): the agents of the data cache.
#include "shell/widgets/HalvorBaseDlg.h"

class CListCtrlEx;

class CAgentsDlg : public CHalvorBasePage {
public:
    enum { IDD = 185, ID_LIST = 1036 };
    explicit CAgentsDlg(wxWindow* parent);
    CListCtrlEx* List() const { return m_list; }

private:
    CListCtrlEx* m_list = nullptr;
};
