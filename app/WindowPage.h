#pragma once
// A page of the main window seen by the dispatcher: a window of the shell's page
// base, shown below the top bar.
#include "app/MainDispatcher.h"
#include "shell/widgets/HalvorBaseDlg.h"

class CWindowPage : public IMainPage {
public:
    explicit CWindowPage(CHalvorBase* page) : m_page(page) {}
    void SetPageCommand(int command) override { m_page->SetPageCommand(command); }
    int GetPageCommand() const override { return m_page->GetPageCommand(); }
    bool QueryLeave(int reason) override { return m_page->QueryLeave(reason); }
    void OnPageLeave() override { m_page->OnPageLeave(); }
    void OnPageEnter() override { m_page->OnPageEnter(); }
    bool HasWindow() const override { return m_page->Window() != nullptr; }
    void Show(bool on) override { m_page->Window()->Show(on); }
    void DestroyWindow() override {}
    CHalvorBase* Page() const { return m_page; }

private:
    CHalvorBase* m_page;
};
