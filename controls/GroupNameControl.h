#pragma once
// The caption row of a settings group ("GROUPNAME"): icon, bold caption,
// separator line and the button that expands or collapses the group's rows.
#include "pages/ui/ControlBase.h"
#include "pages/ui/GroupWindows.h"
#include "shell/widgets/SkinButtons.h"

class CGroupNameXmlInfo;

class CButtonGroup : public CBmpButton {
public:
    CButtonGroup(wxWindow* parent, int id, CGroupNameXmlInfo* group);
    // The expanded or collapsed picture, as the group stands.
    void UpdateExpandImage();

protected:
    bool OnClickAt(const wxPoint& at) override;

private:
    CGroupNameXmlInfo* m_group;
};

class CGroupNameControl : public CControlBase, public IGroupCaption {
public:
    static CControlBase* CreateInstance();
    CGroupNameControl();
    ~CGroupNameControl() override;

    bool Create() override;
    bool Show(bool shown) override;
    bool Enable(bool) override { return true; }
    void SyncState() override;
    void Layout(const RowRect& rect) override;

    void SetExpandButton(bool on) override { m_hasExpandButton = on; }
    void SetSeparatorLine(bool on) override { m_hasSeparator = on; }
    bool ShowsExpandButton() const override { return m_hasExpandButton; }
    int GetExpandButtonWidth() const override { return m_expandSize.x; }

    CBmpButton* GetIcon() const { return m_icon.get(); }
    CButtonGroup* GetExpandButton() const { return m_expand.get(); }
    CLabel* GetSeparator() const { return m_separator.get(); }

private:
    wxWeakRef<CBmpButton> m_icon;
    wxWeakRef<CButtonGroup> m_expand;
    wxWeakRef<CLabel> m_separator;
    wxSize m_iconSize;
    wxSize m_expandSize{22, 22};
    bool m_hasExpandButton = true;
    bool m_hasSeparator = true;
    int m_captionWidth = 0;
};
