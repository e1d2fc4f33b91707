#pragma once
// The code settings (1-D or 2-D) of one set of the configuration library as a
// flat scrolling page of setting rows. The rows edit private copies of the set's
// items; only Commit writes their values into the set.
#include "pages/ui/PageLayout.h"
#include "pages/ui/RowHost.h"
#include "shell/widgets/HalvorBaseDlg.h"

#include <wx/gdicmn.h>

#include <memory>
#include <vector>

class CCmdNameXmlInfo;
class CMultipleConfigurationMnt;
class CPrivateMessageEvent;

class CPageCmdNameXmlDlg : public CHalvorBasePage, public IRowHost {
public:
    enum : int { kTemplate = 130, kTemplateChild = 462 };
    static constexpr int kLineStep = 20;
    static constexpr int kRowGap = 6;

    struct Setup {
        CMultipleConfigurationMnt* library = nullptr;
        bool oneD = true;
        int number = 0;
        wxRect initial;
    };
    // Makes the window and its rows (none when the set does not exist).
    CPageCmdNameXmlDlg(wxWindow* parent, const Setup& setup);
    ~CPageCmdNameXmlDlg() override;

    // Measures the labels and values of the rows and sizes the columns.
    void ComputeColumns();
    void RecalcLayout() override;
    bool OnPageEnter() override;
    bool OnPageLeave() override;
    CRowToolTips* GetToolTipCtrl() override { return &m_toolTips; }
    bool AllGroupsCollapsed() const { return false; }
    int GetLabelColumnWidth() const { return m_labelColumnWidth; }
    // Writes every row's current value into the set's item of the same name.
    void Commit();

    // State the host and tests read.
    const std::vector<std::unique_ptr<CCmdNameXmlInfo>>& Items() const { return m_items; }
    int GetMinimumWidth() const { return m_minimumWidth; }
    int GetContentHeight() const { return m_contentHeight; }
    const ScrollBarState& HorizontalBar() const { return m_hbar; }
    const ScrollBarState& VerticalBar() const { return m_vbar; }
    void Scroll(int orientation, ScrollRequest request, int trackPosition = 0);

private:
    bool Initialise();
    void LayOutRows();
    int ShownHeight() const;
    void UpdateBars();
    void OnPrivateMessage(CPrivateMessageEvent& e);

    CMultipleConfigurationMnt* m_library;
    bool m_oneD;
    int m_number;
    wxRect m_initial;
    wxRect m_lastClient;
    int m_hpos = 0, m_vpos = 0;
    CRowToolTips m_toolTips;
    bool m_initialised = false;
    int m_labelColumnWidth = 0;
    int m_contentHeight = 0;
    int m_minimumWidth = 300;
    int m_layoutWidth = 300;
    ScrollBarState m_hbar, m_vbar;
    std::vector<std::unique_ptr<CCmdNameXmlInfo>> m_items;
};
