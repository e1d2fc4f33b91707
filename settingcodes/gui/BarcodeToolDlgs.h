/*
 * Declares the windows of the calculators and the values each one holds between calculations. The
 * main dialog holds a CDeviceTypeXml by value, and the pages that offer devices receive a table
 * pointer in their constructors. The code density page takes no table, which is why it can also
 * stand alone in its own dialog. Pages compute from their number members, so control text has to
 * be transferred into those before a calculation and back out afterwards. Raw window pointers here
 * refer to child windows, which wxWidgets deletes together with their parent.
 */
#pragma once
// The barcode calculators: five tools stacked under a strip of tabs. Each tool
// reads its edits through number validators (a text that is not a number is
// refused with a message and the edit shows the value kept), computes with the
// functions of BarcodeToolFormulas.h and shows the result.
#include "settingcodes/BarcodeToolFormulas.h"
#include "settingcodes/DeviceTypeXml.h"
#include "shell/widgets/CellColourList.h"
#include "shell/widgets/HalvorBaseDlg.h"

#include <wx/image.h>
#include <wx/listctrl.h>

#include <memory>
#include <set>
#include <vector>

// Only pointers to these types appear below. The page that holds a wxImageList in a unique_ptr
// needs its destructor defined where that class is complete, so the destructor is declared here
// without a body.
class COnLineDeviceInfoStatic;
class CSkinButtonsStatic;
class wxChoice;
class wxImageList;
class wxStaticText;
class wxTextCtrl;

// The device selection result list: the rows of SelectDevices.
class CToolDeviceList : public CCellColourList {
public:
    CToolDeviceList(wxWindow* parent, wxWindowID id);
    void SetRows(std::vector<DeviceSelectionRow> rows);
    // The devices that have a picture in the image list; the others show none.
    void SetDevicesWithPicture(std::set<const ToolDeviceInfo*> devices) { m_withPicture = std::move(devices); }
    const std::vector<DeviceSelectionRow>& Rows() const { return m_rows; }
    // wxWidgets asks for text, image and attribute cell by cell while it draws, so these callbacks
    // must stay cheap and must cope with the rows as they are at that moment.
    wxString OnGetItemText(long item, long column) const override;
    int OnGetItemColumnImage(long item, long column) const override;
    wxItemAttr* OnGetItemColumnAttr(long item, long column) const override;

private:
    std::vector<DeviceSelectionRow> m_rows;
    // Devices are compared by address and are not owned. A table that moves or reloads its entries
    // makes this set stale, and it has to be set again.
    std::set<const ToolDeviceInfo*> m_withPicture;
    // Mutable because the attribute callback is const. wxWidgets takes a pointer from that
    // callback and does not delete it, so the attribute must outlive the call, which a member
    // does.
    mutable wxItemAttr m_distanceAttr;
};

class CBarcodeToolDeviceTypeDlg : public CHalvorBasePage {
public:
    // Control numbers repeat between pages: 1612 is kSelectId here and kCalculateId on the others,
    // and 1618 is an edit here but kResultId on the distance page. Search by id from the page
    // itself, since a search from the main dialog goes through its descendants and may stop at
    // another page.
    enum : int { kNearEditId = 1621, kNearLabelId = 1623, kFarEditId = 1618, kFarLabelId = 1619,
                 kSelectId = 1612, kListId = 1036 };
    CBarcodeToolDeviceTypeDlg(wxWindow* parent, CDeviceTypeXml* table);
    ~CBarcodeToolDeviceTypeDlg() override;
    void OnSelect();
    void FillList(double farDistance);
    CToolDeviceList* List() const { return m_list; }
    wxImageList* Images() const { return m_images.get(); }

private:
    void BuildImageList();
    // Kept after construction, unlike in the other device pages, which store no table pointer. The
    // table must therefore outlive the use of this page.
    CDeviceTypeXml* m_table;
    CToolDeviceList* m_list = nullptr;
    std::unique_ptr<wxImageList> m_images;
    double m_near = 100, m_far = 200;
};

class CBarcodeToolDistanceDlg : public CHalvorBasePage {
public:
    enum : int { kDeviceListId = 1642, kResolutionId = 1628, kAngleId = 1616, kPpmListId = 1641, kMilId = 1625,
                 kResultId = 1618, kCalculateId = 1612 };
    CBarcodeToolDistanceDlg(wxWindow* parent, CDeviceTypeXml* table);
    void ApplyDeviceChoice();
    void OnCalculate();
    // wxWidgets calls this when a window is initialised, and it can be called again whenever the
    // members have changed and the edits must follow.
    bool TransferDataToWindow() override;

private:
    wxChoice* m_devices = nullptr;
    wxChoice* m_ppm = nullptr;
    int32_t m_resolution = 0;
    double m_angle = 0, m_mil = 0, m_distance = 0;
};

class CBarcodeToolPPMDlg : public CHalvorBasePage {
public:
    enum : int { kDeviceListId = 1642, kResolutionId = 1630, kAngleId = 1616, kMilId = 1625, kDistanceId = 1618,
                 kIntervalId = 1620, kCalculateId = 1612, kTableId = 1627 };
    CBarcodeToolPPMDlg(wxWindow* parent, CDeviceTypeXml* table);
    void OnDeviceChanged();
    void OnCalculate();
    bool TransferDataToWindow() override;
    COnLineDeviceInfoStatic* Table() const { return m_result; }

private:
    wxChoice* m_devices = nullptr;
    COnLineDeviceInfoStatic* m_result = nullptr;
    double m_mil = 0, m_angle = 0, m_distance = 0, m_interval = 0;
    int32_t m_resolution = 0;
};

class CBarcodeToolTmDlg : public CHalvorBasePage {
public:
    enum : int { kPId = 1625, kDistanceId = 1618, kHfovId = 1638, kLId = 1620, kVfovId = 1629, kSpeedId = 1633,
                 kCov1Id = 1636, kCov2Id = 1639, kResolutionId = 1643, kDeviceListId = 1642, kCalculateId = 1612,
                 kTableId = 1627 };
    CBarcodeToolTmDlg(wxWindow* parent, CDeviceTypeXml* table);
    void OnDeviceChanged();
    void OnCalculate();
    bool TransferDataToWindow() override;
    COnLineDeviceInfoStatic* Table() const { return m_result; }

private:
    wxChoice* m_devices = nullptr;
    COnLineDeviceInfoStatic* m_result = nullptr;
    // The two cov values start at 1.0 while the rest start at 0, so they are not zero before
    // anything has been typed.
    double m_p = 0, m_distance = 0, m_hfov = 0, m_l = 0, m_vfov = 0, m_speed = 0, m_cov1 = 1.0, m_cov2 = 1.0;
    int32_t m_resolution = 0;
};

// One code kind of the code density tool with its own inputs and last result.
struct MilBarcodeKind {
    double length = 0;
    int32_t count = 0;
    double mil = 0;
    wxString name, description, picturePath, lengthLabel, countLabel;
    wxImage picture;
    bool countHidden = false;
    MilKind kind = MilKind::Code128;
};

// The code density tool's legend: the kind's description, picture and result.
class CImageCalcMilStatic : public wxWindow {
public:
    CImageCalcMilStatic(wxWindow* parent, wxWindowID id);
    // The picture comes as a pointer and is kept as one in m_picture. The image must stay alive
    // and at the same address until another kind is set.
    void SetKind(const wxImage* picture, const wxString& description, double mil);
    double Mil() const { return m_mil; }

private:
    void OnPaint(wxPaintEvent&);
    void DrawLegend(wxDC& dc, const wxRect& rect);
    int MeasureLabels(wxDC& dc, const wxRect& rect) const;
    void DrawPicture(wxDC& dc, const wxRect& rect);
    const wxImage* m_picture = nullptr;
    wxString m_description;
    double m_mil = 0;
    wxString m_judge, m_legend, m_density;
};

class CBarcodeToolMilDlg : public CHalvorBasePage {
public:
    enum : int { kKindListId = 1136, kLengthId = 1609, kCountId = 1610, kKindLabelId = 1611,
                 kLengthLabelId = 1613, kCountLabelId = 1614, kCalculateId = 1612, kLegendId = 1615 };
    explicit CBarcodeToolMilDlg(wxWindow* parent);
    ~CBarcodeToolMilDlg() override;
    void SelectKind(MilBarcodeKind& kind);
    void OnCalculate();
    CImageCalcMilStatic* Legend() const { return m_legend; }
    // The vector is read-only, but the kinds behind its pointers can still be changed, so an
    // element can be handed to SelectKind, which takes a non-const reference.
    const std::vector<std::unique_ptr<MilBarcodeKind>>& Kinds() const { return m_kinds; }

private:
    void BuildKinds();
    wxChoice* m_kindList = nullptr;
    CImageCalcMilStatic* m_legend = nullptr;
    // Each kind is allocated on its own, so its address and that of its picture stay the same when
    // the vector grows. The legend's picture pointer depends on this.
    std::vector<std::unique_ptr<MilBarcodeKind>> m_kinds;
    double m_length = 0;
    int32_t m_count = 0;
};

// The code density tool alone, as the quick device selection opens it.
class CBarcodeToolMilMainDlg : public CHalvorBaseDlg {
public:
    explicit CBarcodeToolMilMainDlg(wxWindow* parent);
    CBarcodeToolMilDlg* Tool() const { return m_tool; }

private:
    CBarcodeToolMilDlg* m_tool = nullptr;
};

class CBarcodeToolMainDlg : public CHalvorBaseDlg {
public:
    // The listed order and the numeric order differ: kTabDevice comes first but has the highest
    // number, 1005. Do not derive a position in this list by subtracting a base from the id.
    enum : int { kStripId = 1000, kTabDevice = 1005, kTabMil = 1001, kTabDistance = 1002, kTabPpm = 1003,
                 kTabTm = 1004 };
    static constexpr int kStripHeight = 48;
    explicit CBarcodeToolMainDlg(wxWindow* parent);
    ~CBarcodeToolMainDlg() override;
    // Shows the tool of a tab; unknown tabs and the current one change nothing.
    void OnTab(int tabId);
    wxWindow* Current() const { return m_current; }
    wxWindow* ToolOf(int tabId) const;
    CSkinButtonsStatic* Strip() const { return m_strip; }
    CDeviceTypeXml& Table() { return m_table; }

private:
    void BuildStrip();
    // As a member, the table is destroyed before the base class deletes any remaining child pages,
    // so a page must not reach for it that late.
    CDeviceTypeXml m_table;
    CSkinButtonsStatic* m_strip = nullptr;
    CBarcodeToolMilDlg* m_mil = nullptr;
    CBarcodeToolDistanceDlg* m_distance = nullptr;
    CBarcodeToolPPMDlg* m_ppm = nullptr;
    CBarcodeToolTmDlg* m_tm = nullptr;
    CBarcodeToolDeviceTypeDlg* m_deviceType = nullptr;
    wxWindow* m_current = nullptr;
};

int RunBarcodeTool(wxWindow* parent);
int RunMilTool(wxWindow* parent);
