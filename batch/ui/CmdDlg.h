#pragma once
// The port console page: the user picks a serial port, a USB data pipe, a HID
// point-of-sale device or a networked device, sets the serial parameters where
// they apply, opens the link, and works in the embedded console panel, which a
// reader thread of the page drives.
#include "batch/PortConsole.h"
#include "shell/widgets/HalvorBaseDlg.h"

#include <memory>
#include <vector>

class CCommandCenterDlg;
class COKButton;
class wxChoice;
class wxComboBox;
class wxStaticText;

class CCmdDlg : public CHalvorBasePage {
public:
    enum : int {
        kPortLabelId = 1109, kPortId = 1107,
        kBaudLabelId = 1113, kBaudId = 1111,
        kDataBitsLabelId = 1117, kDataBitsId = 1115,
        kParityLabelId = 1120, kParityId = 1119,
        kStopBitsLabelId = 1124, kStopBitsId = 1122,
        kOpenId = 1125,
    };

    explicit CCmdDlg(wxWindow* parent);
    ~CCmdDlg() override;

    // Handlers, also driven by tests.
    void OnOpenClose();
    void OnPortChange();
    void OnPortDropDown();
    void OnBaudChange();
    void OnDataBitsChange();
    void OnParityChange();
    void OnStopBitsChange();
    void ListPorts();
    void UpdateSerialControls();
    void ClosePort();
    void RecalcLayout() override;

    bool IsOpen() const { return m_port.IsOpen(); }
    CPortConsole& Port() { return m_port; }
    CCommandCenterDlg* Panel() const { return m_panel; }
    wxComboBox* PortList() const { return m_portList; }
    wxChoice* List(int id) const;
    COKButton* OpenButton() const { return m_open; }

private:
    void Open();
    void OnDestroy();
    void OnPaint();
    const PortListEntry* ChosenEntry() const;
    static uint32_t ChosenNumber(wxChoice* list);

    CCommandCenterDlg* m_panel = nullptr;
    CPortConsole m_port;
    std::vector<PortListEntry> m_entries;
    wxString m_portName;
    wxComboBox* m_portList = nullptr;
    wxChoice* m_baud = nullptr;
    wxChoice* m_dataBits = nullptr;
    wxChoice* m_parity = nullptr;
    wxChoice* m_stopBits = nullptr;
    std::vector<wxStaticText*> m_labels;
    COKButton* m_open = nullptr;
    int m_leftPanelRight = 0;
    bool m_destroyed = false;
};
