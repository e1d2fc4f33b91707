#pragma once
// The page window of a navigation node, made on demand and owned by the node.
class CPageDlg;
class CTabPageNodeXmlInfo;
class wxWindow;

// Kind 1: a popup without group captions on RGB(239, 239, 239) that hides when
// it loses activation; kind 2: a child window on RGB(239, 239, 239) with the
// hide flag; other kinds: a child window as a page is made by default. With
// `placeNow` the page fills the parent's client area and shows at once; else it
// waits hidden for its host. A node that has its window shows it again.
CPageDlg* GetPageDlg(CTabPageNodeXmlInfo& node, wxWindow* parent, int unused, int kind, bool placeNow);
