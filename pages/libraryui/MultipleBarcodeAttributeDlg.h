#pragma once
// Which 1-D or 2-D codes one set of the configuration library reads: the set's
// code settings on a command page, written into the set only on OK.
#include "shell/widgets/HalvorBaseDlg.h"

class CCancelButton;
class CMultipleConfigurationMnt;
class COKButton;
class CPageCmdNameXmlDlg;

class CMultipleBarcodeAttributeDlg : public CHalvorBaseDlg {
public:
    enum : int { kTemplate = 469 };
    CMultipleBarcodeAttributeDlg(wxWindow* parent, CMultipleConfigurationMnt* library, bool oneD, int number);
    ~CMultipleBarcodeAttributeDlg() override;

    void RecalcLayout() override;
    // OK: the page's values go into the set, the dialog ends with OK.
    void Accept();

    CPageCmdNameXmlDlg* Page() const { return m_page; }
    COKButton* OkButton() const { return m_ok; }
    CCancelButton* CancelButton() const { return m_cancel; }

    // The dialog's size for a page of that size, within the screen's height.
    static wxSize SizeForPage(const wxSize& page, int screenHeight);

private:
    void CreatePage();
    wxRect PageRect() const;

    CMultipleConfigurationMnt* m_library;
    bool m_oneD;
    int m_number;
    CPageCmdNameXmlDlg* m_page = nullptr;
    COKButton* m_ok = nullptr;
    CCancelButton* m_cancel = nullptr;
};

// Runs the dialog modally; true when the user confirmed.
bool RunCodeSelectionDialog(wxWindow* parent, CMultipleConfigurationMnt* library, bool oneD, int number);
