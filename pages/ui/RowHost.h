#pragma once
// What a window that hosts setting rows offers them: the tooltip control that
// takes every row's tooltip. The page window is such a host; tab containers and
// dialogs that show a page description are others.
#include <wx/string.h>

#include <map>

class wxWindow;

// The tooltips of a page's rows. Registration needs the control's window, made
// when the page initialises; tips are at most 200 pixels wide.
class CRowToolTips {
public:
    void Create() { m_created = true; }
    bool HasWindow() const { return m_created; }
    void Activate(bool on) { m_active = on; }
    bool IsActive() const { return m_active; }
    void SetMaxTipWidth(int width) { m_maxWidth = width; }
    int GetMaxTipWidth() const { return m_maxWidth; }
    // False, and nothing registered, without the control's window.
    bool Add(wxWindow* window, const wxString& text);
    int Count() const { return static_cast<int>(m_tips.size()); }
    void Destroy() {
        m_created = false;
        m_tips.clear();
    }

private:
    bool m_created = false;
    bool m_active = false;
    int m_maxWidth = -1;
    std::map<wxWindow*, wxString> m_tips;
};

class IRowHost {
public:
    virtual ~IRowHost() = default;
    virtual CRowToolTips* GetToolTipCtrl() = 0;
    // For a row whose window fills the rest of the page (a comparison list): a
    // host that is only a part of its page, the panel of one group, grows down
    // to the page's bottom and gives that bottom in its own coordinates. A host
    // that is a page of its own answers -1: its client area is the page.
    virtual int ReachPageBottom() { return -1; }
};
