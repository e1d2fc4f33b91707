#include "settingcodes/gui/BarcodeToolDlgs.h"

#include "connection/DeviceMnt.h"
#include "devices/OnLineDeviceInfoStatic.h"
#include "shell/Globals.h"
#include "shell/LanguageXmlInfo.h"
#include "shell/UiServices.h"
#include "shell/Utilities.h"
#include "shell/widgets/ImageStrip.h"
#include "shell/widgets/PrivateMessages.h"
#include "shell/widgets/SkinButtons.h"
#include "shell/widgets/SkinButtonsStatic.h"
#include "shell/widgets/SkinEnv.h"
#include "shell/widgets/WidgetSupport.h"

#include <wx/choice.h>
#include <wx/dcbuffer.h>
#include <wx/filefn.h>
#include <wx/imaglist.h>
#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>
#include <wx/validate.h>

namespace {

const wxColour kFace(240, 240, 240);

// Reads and shows one number field, as a dialog's data exchange does: the edit
// shows the field's value, and a text that is not a number is refused with a
// message while the field keeps its value (and the edit shows it again).
template <class T>
class CNumberValidator : public wxValidator {
public:
    explicit CNumberValidator(T* value) : m_value(value) {}
    wxObject* Clone() const override { return new CNumberValidator(*this); }
    bool Validate(wxWindow*) override { return true; }
    bool TransferToWindow() override {
        static_cast<wxTextCtrl*>(GetWindow())->ChangeValue(Format());
        return true;
    }
    bool TransferFromWindow() override {
        auto* edit = static_cast<wxTextCtrl*>(GetWindow());
        if (Parse(edit->GetValue())) return true;
        edit->ChangeValue(Format());
        ShowMessageBox(TranslateText(wxT("ID_TOOL_QUICK_NOT_NUMBER"), wxT("请输入有效的数字！")), MB_OK);
        return false;
    }

private:
    wxString Format() const {
        if constexpr (std::is_same_v<T, double>)
            return FormatDialogDouble(*m_value);
        else
            return wxString::Format(wxT("%d"), *m_value);
    }
    bool Parse(const wxString& text) {
        if constexpr (std::is_same_v<T, double>)
            return ParseDialogDouble(text, *m_value);
        else
            return ParseDialogInt(text, *m_value);
    }
    T* m_value;
};

template <class T>
wxTextCtrl* NumberEdit(wxWindow* parent, int id, T* value, long style = 0) {
    return new wxTextCtrl(parent, id, wxString(), wxDefaultPosition, wxSize(160, -1), style,
                          CNumberValidator<T>(value));
}

// The rows of a tool: caption and control side by side.
class CRows {
public:
    explicit CRows(wxWindow* parent) : m_parent(parent), m_grid(new wxFlexGridSizer(2, 8, 12)) {}
    void Add(int captionId, const wxString& caption, wxWindow* control) {
        m_grid->Add(new wxStaticText(m_parent, captionId, caption), 0, wxALIGN_CENTER_VERTICAL);
        m_grid->Add(control, 0, wxEXPAND);
    }
    wxFlexGridSizer* Sizer() const { return m_grid; }

private:
    wxWindow* m_parent;
    wxFlexGridSizer* m_grid;
};

// The reader list of a tool: the table's devices, then the custom entry.
wxChoice* DeviceChoice(wxWindow* parent, int id, CDeviceTypeXml* table) {
    auto* choice = new wxChoice(parent, id);
    if (table)
        for (const auto& d : table->Devices()) choice->Append(d->name, static_cast<void*>(d.get()));
    choice->Append(TranslateText(wxT("ID_CUSTOM"), wxT("自定义")), static_cast<void*>(nullptr));
    choice->SetSelection(0);
    return choice;
}

const ToolDeviceInfo* ChosenDevice(wxChoice* choice) {
    const int i = choice->GetSelection();
    return i == wxNOT_FOUND ? nullptr : static_cast<const ToolDeviceInfo*>(choice->GetClientData(i));
}

// A device's optics go to the edits in their shown form, which the next
// calculation reads (the angle thus rounded to one decimal).
void ShowDeviceOptics(wxWindow* page, const ToolDeviceInfo* device, int angleId, int resolutionId,
                      int vfovId = wxID_NONE) {
    auto* angle = static_cast<wxTextCtrl*>(page->FindWindow(angleId));
    auto* resolution = static_cast<wxTextCtrl*>(page->FindWindow(resolutionId));
    angle->Enable(!device);
    resolution->Enable(!device);
    if (vfovId != wxID_NONE) page->FindWindow(vfovId)->Enable(true);
    if (!device) return;
    angle->ChangeValue(FormatFixed(device->hfov, 1));
    resolution->ChangeValue(wxString::Format(wxT("%d"), device->width));
    if (vfovId != wxID_NONE) static_cast<wxTextCtrl*>(page->FindWindow(vfovId))->ChangeValue(FormatFixed(device->vfov, 1));
}

void FinishPage(wxWindow* page, CRows& rows, wxWindow* below = nullptr) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(rows.Sizer(), 0, wxALL | wxEXPAND, 16);
    if (below) top->Add(below, 1, wxLEFT | wxRIGHT | wxBOTTOM | wxEXPAND, 16);
    page->SetSizer(top);
}

COnLineDeviceInfoStatic* ResultTable(wxWindow* page, int id, const wxString& hint) {
    auto* table = new COnLineDeviceInfoStatic(page, id);
    table->SetMinSize(wxSize(420, 200));
    table->SetHintText(hint);
    return table;
}

}  // namespace

// ---------------------------------------------------------------------------
// Device selection

CToolDeviceList::CToolDeviceList(wxWindow* parent, wxWindowID id)
    : CCellColourList(parent, id, wxLC_HRULES | wxLC_VRULES) {
    m_distanceAttr.SetBackgroundColour(wxColour(234, 177, 119));
    struct Column {
        const wxChar* key;
        const wxChar* text;
        int width;
    } columns[] = {
        {wxT("ID_TOOL_DEVICE_TYPE1"), wxT("序号"), 60},
        {wxT("ID_TOOL_DEVICE_TYPE2"), wxT("设备型号"), 140},
        {wxT("ID_TOOL_DEVICE_TYPE3"), wxT("码制类型"), 80},
        {wxT("ID_TOOL_DEVICE_TYPE4"), wxT("条码类型"), 100},
        {wxT("ID_TOOL_DEVICE_TYPE5"), wxT("条码密度(mil)"), 100},
        {wxT("ID_TOOL_DEVICE_TYPE6"), wxT("最近识读距离(mm)"), 140},
        {wxT("ID_TOOL_DEVICE_TYPE7"), wxT("最远识读距离(mm)"), 140},
        {wxT("ID_TOOL_DEVICE_TYPE8"), wxT("水平视场角(°)"), 100},
        {wxT("ID_TOOL_DEVICE_TYPE9"), wxT("垂直视场角(°)"), 100},
        {wxT("ID_TOOL_DEVICE_TYPE10"), wxT("允许识读条码的水平最大宽度(mm)"), 200},
        {wxT("ID_TOOL_DEVICE_TYPE11"), wxT("允许识读条码的垂直最大宽度(mm)"), 200},
    };
    for (const Column& c : columns) {
        const wxString caption = TranslateText(c.key, c.text);
        AppendColumn(caption, wxLIST_FORMAT_LEFT, ColumnWidthForCaption(this, caption, c.width));
    }
    // Column 0 is marked as the sort column, ascending (the rows come in the table's order).
    ShowSortIndicator(0, true);
}

void CToolDeviceList::SetRows(std::vector<DeviceSelectionRow> rows) {
    m_rows = std::move(rows);
    SetItemCount(static_cast<long>(m_rows.size()));
    Refresh();
}

wxString CToolDeviceList::OnGetItemText(long item, long column) const {
    if (item < 0 || static_cast<size_t>(item) >= m_rows.size()) return wxString();
    const ToolDeviceInfo& d = *m_rows[item].device;
    const ToolReadingNode& n = *m_rows[item].node;
    switch (column) {
        case 0: return wxString::Format(wxT("%ld"), item);
        case 1: return d.name;
        case 2: return n.type;
        case 3: return n.symbologies;
        case 4: return n.mil;
        case 5: return FormatFixed(n.distance1, 2);
        case 6: return FormatFixed(n.distance2, 2);
        case 7: return FormatFixed(d.hfov, 2);
        case 8: return FormatFixed(d.vfov, 2);
        case 9: return d.hFieldText;
        case 10: return d.vFieldText;
        default: return wxString();
    }
}

int CToolDeviceList::OnGetItemColumnImage(long item, long column) const {
    if (column != 0 || item < 0 || static_cast<size_t>(item) >= m_rows.size() || !GetImageList(wxIMAGE_LIST_SMALL))
        return -1;
    const ToolDeviceInfo& d = *m_rows[item].device;
    // A device without a picture shows none rather than another device's.
    return m_withPicture.count(&d) ? static_cast<int>(d.pictureIndex) : -1;
}

wxItemAttr* CToolDeviceList::OnGetItemColumnAttr(long, long column) const {
    return column == 5 || column == 6 ? &m_distanceAttr : nullptr;
}

CBarcodeToolDeviceTypeDlg::CBarcodeToolDeviceTypeDlg(wxWindow* parent, CDeviceTypeXml* table)
    : CHalvorBasePage(parent, wxID_ANY), m_table(table) {
    SetBackgroundColour(kFace);
    auto* inputs = new wxBoxSizer(wxHORIZONTAL);
    inputs->Add(new wxStaticText(this, kNearLabelId,
                                 TranslateLabel(wxT("ID_TOOL_DEVICE_TYPE13"), wxT("识读最近距离(mm)"))),
                0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    inputs->Add(NumberEdit(this, kNearEditId, &m_near), 0, wxRIGHT, 16);
    inputs->Add(new wxStaticText(this, kFarLabelId,
                                 TranslateLabel(wxT("ID_TOOL_DEVICE_TYPE14"), wxT("识读最远距离(mm)"))),
                0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    inputs->Add(NumberEdit(this, kFarEditId, &m_far), 0, wxRIGHT, 16);
    inputs->Add(new COKButton(this, kSelectId, TranslateText(wxT("ID_TOOL_DEVICE_TYPE15"), wxT("选型"))));
    m_list = new CToolDeviceList(this, kListId);
    m_list->SetMinSize(wxSize(860, 360));  // the list scrolls; the window stays on the screen
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(inputs, 0, wxALL, 16);
    top->Add(m_list, 1, wxLEFT | wxRIGHT | wxBOTTOM | wxEXPAND, 16);
    SetSizer(top);
    TransferDataToWindow();
    BuildImageList();
    FillList(m_far);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSelect(); }, kSelectId);
}

CBarcodeToolDeviceTypeDlg::~CBarcodeToolDeviceTypeDlg() { m_list->SetImageList(nullptr, wxIMAGE_LIST_SMALL); }

void CBarcodeToolDeviceTypeDlg::BuildImageList() {
    // Without a device catalogue there are no pictures to offer.
    CDeviceMnt* catalogue = CDeviceMnt::Instance();
    if (!m_table || m_table->Devices().empty() || catalogue->Categories().empty()) return;
    const int size = 32;
    wxImage strip(size * static_cast<int>(m_table->Devices().size()), size, true);
    strip.InitAlpha();
    for (int x = 0; x < strip.GetWidth(); ++x)
        for (int y = 0; y < size; ++y) strip.SetAlpha(x, y, 0);
    std::set<const ToolDeviceInfo*> withPicture;
    uint32_t index = 0;
    for (auto& d : m_table->Devices()) {
        if (!d->image.empty()) {
            // A file that cannot be read leaves its slot empty.
            DrawImageIntoStrip(strip, skin::Picture(d->image), static_cast<int>(index) * size);
        } else {
            CDeviceInfo* model = nullptr;
            for (const auto& category : catalogue->Categories())
                if ((model = category->FindDevice(d->name))) break;
            if (!model) continue;  // neither a file nor a catalogue model: no picture
            if (model->m_picture) DrawImageIntoStrip(strip, *model->m_picture, static_cast<int>(index) * size);
        }
        d->pictureIndex = index++;
        withPicture.insert(d.get());
    }
    m_images = std::make_unique<wxImageList>(size, size, true, static_cast<int>(index));
    for (uint32_t i = 0; i < index; ++i)
        m_images->Add(wxBitmap(strip.GetSubImage(wxRect(static_cast<int>(i) * size, 0, size, size))));
    m_list->SetImageList(m_images.get(), wxIMAGE_LIST_SMALL);
    m_list->SetDevicesWithPicture(std::move(withPicture));
}

void CBarcodeToolDeviceTypeDlg::FillList(double farDistance) {
    if (!m_table) return;
    m_list->SetRows(SelectDevices(*m_table, m_near, farDistance));
}

void CBarcodeToolDeviceTypeDlg::OnSelect() {
    TransferDataFromWindow();
    if (m_near > m_far) {
        ShowMessageBox(TranslateText(wxT("ID_TOOL_DEVICE_TYPE12"), wxT("最近距离要小于最远距离!")), MB_OK);
        return;
    }
    FillList(m_far);
}

// ---------------------------------------------------------------------------
// Reading-distance limit

CBarcodeToolDistanceDlg::CBarcodeToolDistanceDlg(wxWindow* parent, CDeviceTypeXml* table)
    : CHalvorBasePage(parent, wxID_ANY) {
    SetBackgroundColour(kFace);
    CRows rows(this);
    m_devices = DeviceChoice(this, kDeviceListId, table);
    rows.Add(1840, TranslateLabel(wxT("ID_TOOL_DEVICE_TYPE2"), wxT("设备型号")), m_devices);
    rows.Add(1624, TranslateLabel(wxT("ID_TOOL_TM11"), wxT("水平分辨率(像素)")),
             NumberEdit(this, kResolutionId, &m_resolution));
    rows.Add(1617, TranslateLabel(wxT("ID_TOOL_DEVICE_TYPE8"), wxT("水平视场角(°)")),
             NumberEdit(this, kAngleId, &m_angle));
    m_ppm = new wxChoice(this, kPpmListId);
    m_ppm->Append(wxT("1D"), reinterpret_cast<void*>(1));
    m_ppm->Append(wxT("2D"), reinterpret_cast<void*>(2));
    m_ppm->SetSelection(0);
    rows.Add(1546, TranslateLabel(wxT("ID_IMAGE_OPT_BARCODE_PPM"), wxT("PPM")), m_ppm);
    rows.Add(1626, TranslateLabel(wxT("ID_TOOL_DISTANCE1"), wxT("条码/二维码大小(mil)")), NumberEdit(this, kMilId, &m_mil));
    rows.Add(1619, TranslateLabel(wxT("ID_TOOL_DISTANCE2"), wxT("解码极限物距(mm)")),
             NumberEdit(this, kResultId, &m_distance, wxTE_READONLY));
    rows.Sizer()->AddSpacer(0);
    rows.Sizer()->Add(new COKButton(this, kCalculateId, TranslateText(wxT("ID_TOOL_TM6"), wxT("计算"))));
    FinishPage(this, rows);
    TransferDataToWindow();
    Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { ApplyDeviceChoice(); }, kDeviceListId);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCalculate(); }, kCalculateId);
}

void CBarcodeToolDistanceDlg::ApplyDeviceChoice() { ShowDeviceOptics(this, ChosenDevice(m_devices), kAngleId, kResolutionId); }

// The edits show the fields, then a chosen device's optics over them (also when
// the dialog's initialisation transfers the fields).
bool CBarcodeToolDistanceDlg::TransferDataToWindow() {
    const bool ok = CHalvorBasePage::TransferDataToWindow();
    ApplyDeviceChoice();
    return ok;
}

void CBarcodeToolDistanceDlg::OnCalculate() {
    TransferDataFromWindow();
    const int ppm = static_cast<int>(reinterpret_cast<intptr_t>(m_ppm->GetClientData(m_ppm->GetSelection())));
    m_distance = ReadingDistanceLimit(m_resolution, m_angle, ppm, m_mil);
    TransferDataToWindow();
}

// ---------------------------------------------------------------------------
// Pixels per module

CBarcodeToolPPMDlg::CBarcodeToolPPMDlg(wxWindow* parent, CDeviceTypeXml* table) : CHalvorBasePage(parent, wxID_ANY) {
    SetBackgroundColour(kFace);
    CRows rows(this);
    m_devices = DeviceChoice(this, kDeviceListId, table);
    rows.Add(1840, TranslateLabel(wxT("ID_TOOL_DEVICE_TYPE2"), wxT("设备型号")), m_devices);
    rows.Add(1624, TranslateLabel(wxT("ID_TOOL_TM11"), wxT("水平分辨率(像素)")),
             NumberEdit(this, kResolutionId, &m_resolution));
    rows.Add(1617, TranslateLabel(wxT("ID_TOOL_DEVICE_TYPE8"), wxT("水平视场角(°)")),
             NumberEdit(this, kAngleId, &m_angle));
    rows.Add(1626, TranslateLabel(wxT("ID_TOOL_DISTANCE1"), wxT("条码/二维码大小(mil)")), NumberEdit(this, kMilId, &m_mil));
    rows.Add(1619, TranslateLabel(wxT("ID_TOOL_PPM2"), wxT("物距(mm)")), NumberEdit(this, kDistanceId, &m_distance));
    rows.Add(1546, TranslateLabel(wxT("ID_TOOL_PPM3"), wxT("间隔(mm)")), NumberEdit(this, kIntervalId, &m_interval));
    rows.Sizer()->AddSpacer(0);
    rows.Sizer()->Add(new COKButton(this, kCalculateId, TranslateText(wxT("ID_TOOL_TM6"), wxT("计算"))));
    m_result = ResultTable(this, kTableId, TranslateText(wxT("ID_TOOL_PPM1"), wxT("请输入数据后，点击计算")));
    FinishPage(this, rows, m_result);
    TransferDataToWindow();
    Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnDeviceChanged(); }, kDeviceListId);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCalculate(); }, kCalculateId);
}

void CBarcodeToolPPMDlg::OnDeviceChanged() { ShowDeviceOptics(this, ChosenDevice(m_devices), kAngleId, kResolutionId); }

bool CBarcodeToolPPMDlg::TransferDataToWindow() {
    const bool ok = CHalvorBasePage::TransferDataToWindow();
    OnDeviceChanged();
    return ok;
}

void CBarcodeToolPPMDlg::OnCalculate() {
    m_result->ClearRows();
    m_result->AddRow(TranslateText(wxT("ID_TOOL_PPM2"), wxT("物距(mm)")),
                     TranslateText(wxT("ID_IMAGE_OPT_BARCODE_PPM"), wxT("PPM")), 0);
    TransferDataFromWindow();
    const auto rows = PixelsPerModuleTable(m_resolution, m_angle, m_mil, m_distance, m_interval);
    for (size_t i = 0; i < rows.size(); ++i)
        m_result->AddRow(FormatPpmCaption(static_cast<int>(i) + 1, rows[i].distance), FormatFixed(rows[i].ppm, 6), 0);
    m_result->Refresh();
}

// ---------------------------------------------------------------------------
// Field size and exposure time

CBarcodeToolTmDlg::CBarcodeToolTmDlg(wxWindow* parent, CDeviceTypeXml* table) : CHalvorBasePage(parent, wxID_ANY) {
    SetBackgroundColour(kFace);
    CRows rows(this);
    rows.Add(1619, TranslateLabel(wxT("ID_TOOL_TM7"), wxT("物距(mm)")), NumberEdit(this, kDistanceId, &m_distance));
    rows.Add(1546, TranslateLabel(wxT("ID_TOOL_TM8"), wxT("条码尺寸L(mm)")), NumberEdit(this, kLId, &m_l));
    rows.Add(1626, TranslateLabel(wxT("ID_TOOL_TM9"), wxT("条码精度P(mil)")), NumberEdit(this, kPId, &m_p));
    rows.Add(1535, TranslateLabel(wxT("ID_TOOL_TM14"), wxT("移动速度V(mm/s)")), NumberEdit(this, kSpeedId, &m_speed));
    rows.Add(1637, TranslateLabel(wxT("ID_TOOL_TM15"), wxT("模块覆盖率cov1")), NumberEdit(this, kCov1Id, &m_cov1));
    m_devices = DeviceChoice(this, kDeviceListId, table);
    rows.Add(1840, TranslateLabel(wxT("ID_TOOL_TM10"), wxT("设备型号")), m_devices);
    rows.Add(1624, TranslateLabel(wxT("ID_TOOL_TM11"), wxT("水平分辨率(像素)")),
             NumberEdit(this, kResolutionId, &m_resolution));
    // The angles are full view angles (the calculation halves them); the text
    // tables word the captions so.
    rows.Add(1634, TranslateLabel(wxT("ID_TOOL_TM12"), wxT("水平半视场角HFOV(°)")), NumberEdit(this, kHfovId, &m_hfov));
    rows.Add(1632, TranslateLabel(wxT("ID_TOOL_TM13"), wxT("垂直半视场角VFOV(°)")), NumberEdit(this, kVfovId, &m_vfov));
    rows.Add(1640, TranslateLabel(wxT("ID_TOOL_TM16"), wxT("模块覆盖率cov2")), NumberEdit(this, kCov2Id, &m_cov2));
    rows.Sizer()->AddSpacer(0);
    rows.Sizer()->Add(new COKButton(this, kCalculateId, TranslateText(wxT("ID_TOOL_TM6"), wxT("计算"))));
    m_result = ResultTable(this, kTableId,
                           wxString::Format(wxT("%s\r\n%s"), TranslateText(wxT("ID_TOOL_TM1"), wxT("计算目标距离的拍摄范围")),
                                            TranslateText(wxT("ID_TOOL_TM2"), wxT("(视场内至少拍摄3幅完整图的最大曝光时间)"))));
    FinishPage(this, rows, m_result);
    TransferDataToWindow();
    Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnDeviceChanged(); }, kDeviceListId);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCalculate(); }, kCalculateId);
}

void CBarcodeToolTmDlg::OnDeviceChanged() {
    ShowDeviceOptics(this, ChosenDevice(m_devices), kHfovId, kResolutionId, kVfovId);
}

bool CBarcodeToolTmDlg::TransferDataToWindow() {
    const bool ok = CHalvorBasePage::TransferDataToWindow();
    OnDeviceChanged();
    return ok;
}

void CBarcodeToolTmDlg::OnCalculate() {
    m_result->ClearRows();
    TransferDataFromWindow();
    const ExposureResult r = FieldAndExposure(m_distance, m_hfov, m_vfov, m_resolution, m_speed, m_cov2);
    m_result->AddRow(TranslateText(wxT("ID_TOOL_TM3"), wxT("水平视场宽度(H)(mm)")), FormatFixed(r.horizontal, 6), 0);
    m_result->AddRow(TranslateText(wxT("ID_TOOL_TM4"), wxT("垂直视场宽度(V)(mm)")), FormatFixed(r.vertical, 6), 0);
    m_result->AddRow(TranslateText(wxT("ID_TOOL_TM5"), wxT("最大曝光时间(μs)")), FormatFixed(r.exposure, 1), 0);
    m_result->Refresh();
}

// ---------------------------------------------------------------------------
// Code density

CImageCalcMilStatic::CImageCalcMilStatic(wxWindow* parent, wxWindowID id)
    : wxWindow(parent, id, wxDefaultPosition, wxSize(420, 320)),
      m_judge(TranslateText(wxT("ID_TOOL_MIL16"), wxT("判断码制"))),
      m_legend(TranslateText(wxT("ID_TOOL_MIL17"), wxT("图例说明"))),
      m_density(TranslateText(wxT("ID_TOOL_MIL15"), wxT("条码密度(mil)"))) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CImageCalcMilStatic::OnPaint, this);
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        Refresh();
        e.Skip();
    });
}

void CImageCalcMilStatic::SetKind(const wxImage* picture, const wxString& description, double mil) {
    m_picture = picture;
    m_description = description;
    m_mil = mil;
    Refresh();
}

void CImageCalcMilStatic::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    const wxRect rect(GetClientSize());
    dc.SetBackground(wxBrush(kFace));
    dc.Clear();
    dc.SetPen(wxPen(wxColour(0xD9, 0xD9, 0xD9)));
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.DrawRoundedRectangle(rect, 4);
    DrawLegend(dc, rect);
}

namespace {

// Height of a text wrapped to `width`.
int WrappedHeight(wxDC& dc, const wxString& text, int width) {
    wxString wrapped;
    int lines = 0;
    for (const wxString& paragraph : wxSplit(text, wxT('\n'), 0)) {
        wxString line;
        for (const wxUniChar c : paragraph) {
            if (c == wxT('\r')) continue;
            if (!line.empty() && dc.GetTextExtent(line + c).x > width) {
                ++lines;
                line.clear();
            }
            line += c;
        }
        ++lines;
    }
    return std::max(lines, 1) * dc.GetCharHeight();
}

void DrawWrapped(wxDC& dc, const wxString& text, const wxRect& box) {
    int y = box.y;
    for (const wxString& paragraph : wxSplit(text, wxT('\n'), 0)) {
        wxString line;
        for (const wxUniChar c : paragraph) {
            if (c == wxT('\r')) continue;
            if (!line.empty() && dc.GetTextExtent(line + c).x > box.width) {
                dc.DrawText(line, box.x, y);
                y += dc.GetCharHeight();
                line.clear();
            }
            line += c;
        }
        dc.DrawText(line, box.x, y);
        y += dc.GetCharHeight();
    }
}

}  // namespace

int CImageCalcMilStatic::MeasureLabels(wxDC& dc, const wxRect&) const {
    int widest = 0;
    for (const wxString* t : {&m_judge, &m_legend, &m_density}) widest = std::max(widest, dc.GetTextExtent(*t).x);
    return widest + 20;
}

void CImageCalcMilStatic::DrawLegend(wxDC& dc, const wxRect& client) {
    if (!m_picture) return;
    const wxRect r = wxRect(client).Deflate(1);
    const int L = r.GetLeft(), T = r.GetTop(), R = r.GetRight(), B = r.GetBottom();
    dc.SetFont(skin::DefaultFont());
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetPen(wxPen(wxColour(0xD9, 0xD9, 0xD9)));
    const int c = MeasureLabels(dc, r);
    dc.DrawLine(L + c, T, L + c, B);
    const int right = L + c + 6, rightWidth = std::max(1, R - 2 - right);
    const int h = WrappedHeight(dc, m_description, rightWidth) + 4;
    dc.SetTextForeground(*wxRED);
    DrawWrapped(dc, m_description, wxRect(right, T + 2, rightWidth, h - 4));
    dc.DrawLine(L, T + h, R, T + h);
    dc.SetTextForeground(*wxBLACK);
    DrawWrapped(dc, m_judge, wxRect(L + 10, T + 2, c - 10, h));
    const int y0 = T + h + 1, p = B - T - 2 * h - 4;
    DrawPicture(dc, wxRect(right, y0, rightWidth, std::max(0, p)));
    DrawWrapped(dc, m_legend, wxRect(L + 10, y0 + (p - h) / 2, c - 10, h));
    dc.DrawLine(L, y0 + p + 1, R, y0 + p + 1);
    const int y1 = y0 + p + 2;
    dc.SetTextForeground(wxColour(0, 0xFF, 0));
    DrawWrapped(dc, FormatFixed(m_mil, 8), wxRect(right, y1, rightWidth, h));
    dc.SetTextForeground(*wxBLACK);
    DrawWrapped(dc, m_density, wxRect(L + 10, y1, c - 10, h));
}

void CImageCalcMilStatic::DrawPicture(wxDC& dc, const wxRect& area) {
    if (!m_picture || !m_picture->IsOk()) return;
    const wxRect r = wxRect(area).Deflate(1);
    const int w = r.width, hh = r.height, pw = m_picture->GetWidth(), ph = m_picture->GetHeight();
    if (w <= 0 || hh <= 0 || pw <= 0 || ph <= 0) return;
    const int full = w * ph / pw;
    if (full > hh) {
        const int drawnWidth = std::max(1, hh * pw / ph);
        dc.DrawBitmap(wxBitmap(m_picture->Scale(drawnWidth, hh)), r.x + (w - drawnWidth) / 2, r.y);
    } else if (full > 0) {
        dc.DrawBitmap(wxBitmap(m_picture->Scale(w, full)), r.x, r.y);
    }
}

CBarcodeToolMilDlg::CBarcodeToolMilDlg(wxWindow* parent) : CHalvorBasePage(parent, wxID_ANY) {
    SetBackgroundColour(kFace);
    CRows rows(this);
    m_kindList = new wxChoice(this, kKindListId);
    rows.Add(kKindLabelId, TranslateLabel(wxT("ID_TOOL_MIL12"), wxT("条码类型选择")), m_kindList);
    rows.Add(kLengthLabelId, wxString(), NumberEdit(this, kLengthId, &m_length));
    rows.Add(kCountLabelId, wxString(), NumberEdit(this, kCountId, &m_count));
    rows.Sizer()->AddSpacer(0);
    rows.Sizer()->Add(new COKButton(this, kCalculateId, TranslateText(wxT("ID_TOOL_TM6"), wxT("计算"))));
    m_legend = new CImageCalcMilStatic(this, kLegendId);
    FinishPage(this, rows, m_legend);
    BuildKinds();
    // Generic captions until the user picks a kind.
    FindWindow(kLengthLabelId)->SetLabel(TranslateLabel(wxT("ID_TOOL_MIL13"), wxT("条码的物理长度(mm)")));
    FindWindow(kCountLabelId)->SetLabel(TranslateLabel(wxT("ID_TOOL_MIL14"), wxT("条码黑色单元个数")));
    Layout();
    Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
        const int i = m_kindList->GetSelection();
        if (i != wxNOT_FOUND) SelectKind(*m_kinds[static_cast<size_t>(i)]);
    }, kKindListId);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCalculate(); }, kCalculateId);
}

CBarcodeToolMilDlg::~CBarcodeToolMilDlg() { m_legend->SetKind(nullptr, wxString(), 0); }

void CBarcodeToolMilDlg::BuildKinds() {
    // Chinese pictures while no text table is active yet.
    const CLanguageXmlInfo* texts = CLanguageXmlInfo::Active();
    const wxString language = !texts || texts->m_isChinese ? wxT("cn") : wxT("en");
    const wxString linearLength = TranslateText(wxT("ID_TOOL_MIL2"), wxT("取条码的物理长度(mm)"));
    const wxString linearCount = TranslateText(wxT("ID_TOOL_MIL3"), wxT("条码中黑色单元个数"));
    const wxString squareLength = TranslateText(wxT("ID_TOOL_MIL9"), wxT("二维码的物理边长(mm)"));
    const wxString squareCount = TranslateText(wxT("ID_TOOL_MIL10"), wxT("二维码单边模块数"));
    struct Kind {
        MilKind kind;
        const wxChar* name;
        wxString description;
        const wxChar* file;
        bool square;
    } kinds[] = {
        {MilKind::Code128, wxT("Code 128"),
         TranslateText(wxT("ID_TOOL_MIL1"), wxT("条码的头尾宽度比满足2:1:3或2:1:1(符合一种即可)")), wxT("Code 128.png"), false},
        {MilKind::Code93, wxT("Code 93"),
         TranslateText(wxT("ID_TOOL_MIL5"), wxT("条码的头尾宽度比满足1:1:4 或1:1:4:1(符合一种即可)")), wxT("Code93.png"), false},
        {MilKind::Ean13, wxT("EAN-13"),
         TranslateText(wxT("ID_TOOL_MIL6"), wxT("条码中有三组较高高度黑色单元并且字符位数13位")), wxT("EAN13.png"), false},
        {MilKind::QrCode, wxT("QR Code"),
         TranslateText(wxT("ID_TOOL_MIL7"), wxT("二维码由黑、白模块构成，同一个二维码的黑、白模块大小相同。")) + wxT("\r\n") +
             TranslateText(wxT("ID_TOOL_MIL8"), wxT("单边模块数:如示例中QR码的单边模块数为25。")),
         wxT("QR.png"), true},
        {MilKind::DataMatrix, wxT("Data Matrix"),
         TranslateText(wxT("ID_TOOL_MIL7"), wxT("二维码由黑、白模块构成，同一个二维码的黑/白模块大小相同。")) + wxT("\r\n") +
             TranslateText(wxT("ID_TOOL_MIL11"), wxT("单边模块数:如示例中DM码单边模块数为16。")),
         wxT("DM.png"), true},
    };
    for (const Kind& k : kinds) {
        auto kind = std::make_unique<MilBarcodeKind>();
        kind->kind = k.kind;
        kind->name = k.name;
        kind->description = k.description;
        kind->picturePath = ProgramFolder() + wxT("Images/tool/") + language + wxT("/") + k.file;
        kind->lengthLabel = k.square ? squareLength : linearLength;
        kind->countLabel = k.square ? squareCount : linearCount;
        kind->countHidden = k.kind == MilKind::Ean13;
        if (wxFileExists(kind->picturePath)) {
            wxLogNull quiet;  // an unreadable picture leaves the picture area empty
            kind->picture.LoadFile(kind->picturePath);
        }
        m_kindList->Append(kind->name, kind.get());
        m_kinds.push_back(std::move(kind));
    }
    m_kindList->SetSelection(0);
    SelectKind(*m_kinds.front());
}

void CBarcodeToolMilDlg::SelectKind(MilBarcodeKind& kind) {
    FindWindow(kLengthLabelId)->SetLabel(kind.lengthLabel);
    FindWindow(kCountLabelId)->SetLabel(kind.countLabel);
    m_length = kind.length;
    m_count = kind.count;
    m_legend->SetKind(&kind.picture, kind.description, kind.mil);
    FindWindow(kCountLabelId)->Show(!kind.countHidden);
    FindWindow(kCountId)->Show(!kind.countHidden);
    TransferDataToWindow();
    Layout();
}

void CBarcodeToolMilDlg::OnCalculate() {
    TransferDataFromWindow();
    const int i = m_kindList->GetSelection();
    if (i == wxNOT_FOUND) return;
    MilBarcodeKind& kind = *m_kinds[static_cast<size_t>(i)];
    kind.length = m_length;
    kind.count = m_count;
    CalculateMil(kind.kind, kind.length, kind.count, kind.mil);  // a 2-D count of 0 keeps the last result
    m_legend->SetKind(&kind.picture, kind.description, kind.mil);
}

CBarcodeToolMilMainDlg::CBarcodeToolMilMainDlg(wxWindow* parent)
    : CHalvorBaseDlg(parent, wxID_ANY, TranslateText(wxT("ID_TOOL_MAIN3"), wxT("条码密度")), wxDefaultPosition,
                     wxDefaultSize, wxDEFAULT_DIALOG_STYLE) {
    skin::SetProgramIcon(this);
    m_tool = new CBarcodeToolMilDlg(this);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_tool, 1, wxEXPAND);
    SetSizerAndFit(sizer);
    Bind(wxEVT_BUTTON, [](wxCommandEvent&) {}, wxID_OK);  // Enter in an edit never ends the tool
}

// ---------------------------------------------------------------------------
// The chooser

CBarcodeToolMainDlg::CBarcodeToolMainDlg(wxWindow* parent)
    : CHalvorBaseDlg(parent, wxID_ANY, TranslateText(wxT("ID_TOOL_MAIN1"), wxT("条码工具")), wxDefaultPosition,
                     wxDefaultSize, wxDEFAULT_DIALOG_STYLE) {
    skin::SetProgramIcon(this);
    m_table.Load();  // an unreadable table leaves the tools without devices, unreported
    m_strip = new CSkinButtonsStatic(this, kStripId);
    m_mil = new CBarcodeToolMilDlg(this);
    m_distance = new CBarcodeToolDistanceDlg(this, &m_table);
    m_ppm = new CBarcodeToolPPMDlg(this, &m_table);
    m_tm = new CBarcodeToolTmDlg(this, &m_table);
    m_deviceType = new CBarcodeToolDeviceTypeDlg(this, &m_table);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_strip, 0, wxEXPAND);
    // Every tool takes the whole area below the strip; one is shown at a time.
    wxSize area(0, 0);
    for (wxWindow* tool : std::initializer_list<wxWindow*>{m_mil, m_distance, m_ppm, m_tm, m_deviceType}) {
        area.IncTo(tool->GetBestSize());
        tool->Hide();
        sizer->Add(tool, 1, wxEXPAND);
    }
    area.IncTo(wxSize(900, 560));
    for (wxWindow* tool : std::initializer_list<wxWindow*>{m_mil, m_distance, m_ppm, m_tm, m_deviceType})
        tool->SetMinSize(area);
    m_strip->SetMinSize(wxSize(area.x, kStripHeight));
    SetSizer(sizer);
    m_deviceType->Show();
    m_current = m_deviceType;
    BuildStrip();
    Fit();
    m_strip->LayoutButtons();
    Bind(wxEVT_PRIVATE_MESSAGE, [this](CPrivateMessageEvent& e) {
        if (e.GetMessage() == WM_SKIN_BUTTON_CLICK)
            OnTab(static_cast<int>(e.GetWParam() & 0xFFFF));
        else
            e.Skip();
    });
    Bind(wxEVT_BUTTON, [](wxCommandEvent&) {}, wxID_OK);  // Enter in an edit never ends the tool
}

CBarcodeToolMainDlg::~CBarcodeToolMainDlg() {
    // The tools read the table: they go first.
    DestroyChildren();
}

void CBarcodeToolMainDlg::BuildStrip() {
    m_strip->ReleaseAll();
    m_strip->LoadBitmaps(474, 474, 474);
    m_strip->m_textColour = wxColour(0, 0, 0);
    m_strip->m_selectedTextColour = wxColour(0x0C, 0x34, 0x84);
    m_strip->SetButtonFont(skin::DefaultFont());
    struct Tab {
        int id;
        const wxChar* key;
        const wxChar* text;
    } tabs[] = {
        {kTabDevice, wxT("ID_TOOL_MAIN2"), wxT("设备选型")}, {kTabMil, wxT("ID_TOOL_MAIN3"), wxT("条码密度")},
        {kTabDistance, wxT("ID_TOOL_MAIN4"), wxT("解码极限物距")}, {kTabPpm, wxT("ID_TOOL_MAIN5"), wxT("计算PPM")},
        {kTabTm, wxT("ID_TOOL_MAIN6"), wxT("计算曝光时间")},
    };
    wxClientDC dc(this);
    dc.SetFont(skin::DefaultFont());
    int x = 8;
    for (const Tab& t : tabs) {
        const wxString text = TranslateText(t.key, t.text);
        const int width = dc.GetTextExtent(text).x + 20;
        m_strip->AddButton(t.id, wxString(), text, 1, wxString(), wxString(), wxRect(x, 0, width, kStripHeight));
        m_strip->SetButtonImages(t.id, wxT("toolbk.png"), wxT("toolclick.png"), wxT("toolclick.png"), wxT("toolbk.png"));
        x += width;
    }
    m_strip->SelectButton(kTabDevice);
}

wxWindow* CBarcodeToolMainDlg::ToolOf(int tabId) const {
    switch (tabId) {
        case kTabDevice: return m_deviceType;
        case kTabMil: return m_mil;
        case kTabDistance: return m_distance;
        case kTabPpm: return m_ppm;
        case kTabTm: return m_tm;
        default: return nullptr;
    }
}

void CBarcodeToolMainDlg::OnTab(int tabId) {
    wxWindow* tool = ToolOf(tabId);
    if (!tool || tool == m_current) return;
    m_current->Hide();
    tool->Show();
    m_current = tool;
    m_strip->SelectButton(tabId);
    Layout();
}

int RunBarcodeTool(wxWindow* parent) {
    CBarcodeToolMainDlg dlg(parent);
    return dlg.ShowModal();
}

int RunMilTool(wxWindow* parent) {
    CBarcodeToolMilMainDlg dlg(parent);
    return dlg.ShowModal();
}
