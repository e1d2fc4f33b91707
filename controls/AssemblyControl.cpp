#include "controls/AssemblyControl.h"

#include "controls/RowOperations.h"
#include "description/CmdNameXmlInfo.h"
#include "description/GroupNameXmlInfo.h"
#include "pages/ui/GroupWindows.h"

#include <new>

CControlBase* CAssemblyControl::CreateInstance() { return new (std::nothrow) CAssemblyControl; }

CGroupNameXmlInfo* CAssemblyControl::NestedGroup() const { return GetItem() ? GetItem()->m_nestedGroup : nullptr; }

bool CAssemblyControl::Create() {
    CCmdNameXmlInfo* item = GetItem();
    CGroupNameXmlInfo* group = NestedGroup();
    if (!item || !group) return false;
    // A range without the repetition tag leaves the parts as they were read.
    group->ApplyAssemblyRange(item->m_range);
    group->LoadAssemblyParts();
    group->m_colour = item->m_colour;
    group->m_showTitle = false;
    group->m_page = item->m_page;
    CreateGroupControls(*group, GetPage(), true, RowRect{0, 0, 400, 300});
    SetRowHeight(group->GetHeight());
    RowRect row = GetRowRect();
    row.bottom = row.top + GetRowHeight();
    SetRowRect(row);
    return true;
}

bool CAssemblyControl::Show(bool shown) {
    if (shown && !MayShow()) return true;
    CGroupNameXmlInfo* group = NestedGroup();
    if (!group) return false;
    SetShownFlag(shown);
    group->Show(shown);
    return true;
}

bool CAssemblyControl::Enable(bool enabled) {
    CGroupNameXmlInfo* group = NestedGroup();
    if (!group) return false;
    group->Enable(enabled);
    return true;
}

void CAssemblyControl::ShowValue(int) {
    ClearChangedMarkOnShow(*this);
    // The item's values may have been replaced (a read, a default): the parts follow.
    CGroupNameXmlInfo* group = NestedGroup();
    if (!group) return;
    group->LoadAssemblyParts();
    for (CCmdNameXmlInfo* part : group->m_items) {
        if (!part->m_control) continue;
        part->m_control->ShowValue(2);
        part->RefreshChangedMark();
    }
}

void CAssemblyControl::SetChangedMark(bool changed) {
    if (changed) return;
    if (CGroupNameXmlInfo* group = NestedGroup())
        for (CCmdNameXmlInfo* part : group->m_items) {
            part->m_savedValue = part->m_currentValue;
            if (part->m_control) part->m_control->SetChangedMark(false);
        }
}

int CAssemblyControl::MeasureLabel(const TextMeasurer& measure) {
    CGroupNameXmlInfo* group = NestedGroup();
    if (!group || !measure) return 0;
    const int widest = group->GetLabelWidth(measure);
    SetRowHeight(group->GetHeight());
    RowRect row = GetRowRect();
    row.bottom = row.top + GetRowHeight();
    SetRowRect(row);
    return widest;
}

void CAssemblyControl::SetLabelWidth(int width) {
    CControlBase::SetLabelWidth(width);
    if (CGroupNameXmlInfo* group = NestedGroup())
        for (CCmdNameXmlInfo* part : group->m_items)
            if (part->m_control) part->m_control->SetLabelWidth(width);
}

void CAssemblyControl::Layout(const RowRect& rect) {
    CGroupNameXmlInfo* group = NestedGroup();
    if (!GetPage() || !GetItem() || !group) return;
    CControlBase::RowFrame f = TakeRowFrame(rect);
    group->Layout(f.top, f.left + GetIndent(), (f.right - f.left) - GetIndent(), RowRect());
}
