#include "pages/ui/GroupWindows.h"

#include "description/CmdNameXmlInfo.h"
#include "description/GroupNameXmlInfo.h"
#include "pages/ui/ControlBase.h"
#include "pages/ui/CreateObject.h"
#include "pages/ui/PageTabDlg.h"

namespace {
constexpr int kCaptionGap = 6;
constexpr int kGroupIndent = 8;
}  // namespace

bool BindControl(CCmdNameXmlInfo& item, CGroupNameXmlInfo* group, wxWindow* parent, const RowRect& position,
                 bool deferWindows) {
    if (item.m_control) return true;
    CControlBase* control = CreateControl(item.m_controlType.wc_str());
    if (!control) return false;
    control->SetPage(parent);
    control->SetItem(&item);
    control->SetGroup(group);
    control->SetRowRect({position.left, 0, position.right, control->GetRowHeight()});
    control->SetRowPosition(position.top);
    control->SetGeometry(position.top, 0, 0);
    control->SetIndent(item.m_indent);
    if (deferWindows && control->DefersWindows()) {
        control->DeferWindows();
    } else {
        control->Create();
        control->AddRowToolTip();
    }
    item.AttachControl(control);  // takes the shown-by-events flag, hides a hidden item
    control->SetLabelBackground(item.m_colour);
    return true;
}

bool CreateGroupTitle(CGroupNameXmlInfo& group, wxWindow* parent, RowRect& position, bool firstGroup) {
    CControlBase* caption = CreateControl(wxT("GROUPNAME"));
    if (!caption) return false;
    caption->SetPage(parent);
    caption->SetGroup(&group);
    const int captionHeight = caption->GetRowHeight();
    caption->SetRowRect({position.left, 0, position.right, captionHeight});
    caption->SetRowPosition(position.top);
    caption->SetGeometry(position.top, 0, 0);
    auto* options = dynamic_cast<IGroupCaption*>(caption);
    if (options) {
        options->SetExpandButton(true);
        if (firstGroup) options->SetSeparatorLine(false);
    }
    if (caption->Create()) position.top = captionHeight + kCaptionGap;
    group.m_indent = options && options->ShowsExpandButton() ? options->GetExpandButtonWidth() + kGroupIndent
                                                             : kGroupIndent;
    if (!group.m_showTitle) caption->Show(false);
    delete group.m_titleControl;
    group.m_titleControl = caption;
    return true;
}

bool CreateGroupControls(CGroupNameXmlInfo& group, wxWindow* parent, bool firstGroup, RowRect position,
                         bool deferWindows) {
    if (group.m_isTabGroup) return CreateGroupTabPages(group, parent, firstGroup, position);
    if (group.m_isTabGroupEx) return CreateGroupTabPagesEx(group, parent, firstGroup, position);
    if (group.m_items.empty()) return false;
    if (group.m_titleControl) return true;
    if (!CreateGroupTitle(group, parent, position, firstGroup)) return false;
    for (CCmdNameXmlInfo* item : group.m_items) {
        item->m_colour = group.m_colour;
        item->m_page = group.m_page;
        item->m_indent = group.m_indent;
        BindControl(*item, &group, parent, position, deferWindows);
    }
    return true;
}

bool CreateGroupTabPages(CGroupNameXmlInfo& group, wxWindow* parent, bool firstGroup, RowRect position) {
    return CreateTabPageContainer(group, parent, firstGroup, position, false);
}

bool CreateGroupTabPagesEx(CGroupNameXmlInfo& group, wxWindow* parent, bool firstGroup, RowRect position) {
    return CreateTabPageContainer(group, parent, firstGroup, position, true);
}
