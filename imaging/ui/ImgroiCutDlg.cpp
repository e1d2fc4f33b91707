/*
 * Lets the user set the region read from the sensor, by four number fields or by drawing on a
 * picture, and writes it to the device through the command item. Start fills the limits, fields
 * and picture from the item. Typed and drawn values both pass through ValidateFields, which
 * corrects them against m_limits and brings fields and picture into line. OnApply sends the
 * corrected region and closes the dialog when the write succeeded or nothing had changed.
 */
#include "imaging/ui/ImgroiCutDlg.h"

#include <wx/bitmap.h>
#include <wx/stattext.h>

#include "connection/SaveCfg.h"
#include "controls/ButtonControls.h"
#include "controls/RowOperations.h"
#include "description/CmdNameXmlInfo.h"
#include "imaging/ui/ImageRoiCutStatic.h"
#include "shell/LanguageXmlInfo.h"
#include "shell/LayoutMetrics.h"
#include "shell/UiServices.h"
#include "shell/Utilities.h"
#include "shell/widgets/PrivateMessages.h"
#include "shell/widgets/RangeEdit.h"
#include "shell/widgets/SkinButtons.h"
#include "shell/widgets/SkinEnv.h"

namespace {

// Gives null for a missing item, a missing command object or one of another type, so callers need
// a single check.
CSaveCfg* CommandObjectOf(const CCmdNameXmlInfo* item) {
    return item ? dynamic_cast<CSaveCfg*>(item->m_cmdObject) : nullptr;
}

}  // namespace

CImgroiCutDlg::CImgroiCutDlg(wxWindow* parent, CCmdNameXmlInfo* item, const wxBitmap* image)
    : CHalvorBaseDlg(parent, kTemplate, TranslateText(wxT("ID_TEXT_IMAGE_CUT"), wxString(L"裁剪")), wxDefaultPosition,
                     wxSize(ScaleToScreen(820), ScaleToScreen(440)), wxDEFAULT_DIALOG_STYLE),
      m_item(item) {
    skin::SetProgramIcon(this);
    const int fieldIds[4] = {ID_X, ID_Y, ID_WIDTH, ID_HEIGHT};
    const int labelIds[4] = {ID_X_LABEL, ID_Y_LABEL, ID_WIDTH_LABEL, ID_HEIGHT_LABEL};
    for (int i = 0; i < 4; ++i) {
        m_labels[i] = new wxStaticText(this, labelIds[i], wxString());
        m_fields[i] = new CRangeEdit(this, fieldIds[i]);
    }
    m_default = new CCancelButton(this, ID_DEFAULT, TranslateText(wxT("ID_TEXT_DEFAULT_1"), wxString(L"默认")));
    m_apply = new COKButton(this, ID_APPLY, TranslateText(wxT("ID_TEXT_APPLY_1"), wxString(L"应用")));
    m_view = new CImageRoiCutStatic(this, ID_VIEW);
    // Without a valid image the view accepts no drawing, and the region can be set only through
    // the fields.
    if (image && image->IsOk()) m_view->SetImage(*image);
    m_default->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnDefault(); });
    m_apply->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnApply(); });
    // The view posts its message to this dialog as its parent; other private messages are passed
    // on to further handlers.
    Bind(wxEVT_PRIVATE_MESSAGE, [this](CPrivateMessageEvent& e) {
        if (e.GetMessage() == WM_ROI_CUT_DRAWN) OnDrawn();
        else e.Skip();
    });
    // The layout has to come before Start: the view converts rectangles to its own pixels and
    // ignores them while that conversion fails, as it does without an area.
    RecalcLayout();
    Start();
}

void CImgroiCutDlg::Start() {
    if (!m_item) return;
    // The parse result is not checked, so the limits are first reset; whatever the text does not
    // supply keeps its default.
    m_limits = RoiLimits{};
    ParseImageRoiLimits(RawRangeText(*m_item), m_limits);
    const RoiLimits& l = m_limits;
    const int mins[4] = {l.xMin, l.yMin, l.widthMin, l.heightMin};
    const int maxs[4] = {l.xMax, l.yMax, l.widthMax, l.heightMax};
    // The arrays here share one order with the fields and labels: x, y, width, height. A change to
    // one must be made in all of them.
    for (int i = 0; i < 4; ++i) m_fields[i]->SetRange(mins[i], maxs[i]);
    const wxString start = TranslateText(wxT("ID_FRDTEXT_SELEFT_START_COORD"), wxString(L"起始坐标"));
    m_labels[0]->SetLabel(wxString::Format(wxT("%sX [%d-%d]"), start, l.xMin, l.xMax));
    m_labels[1]->SetLabel(wxString::Format(wxT("%sY [%d-%d]"), start, l.yMin, l.yMax));
    m_labels[2]->SetLabel(wxString::Format(wxT("%s [%d-%d]"),
                                           TranslateText(wxT("ID_TEXT_Width_1"), wxString(L"分辨率宽")), l.widthMin,
                                           l.widthMax));
    m_labels[3]->SetLabel(wxString::Format(wxT("%s [%d-%d]"),
                                           TranslateText(wxT("ID_TEXT_Height_1"), wxString(L"分辨率高")), l.heightMin,
                                           l.heightMax));
    // A value that does not parse shows the start limits' full span.
    ShowFields(ShownRoi(m_item->GetValueByKind(2), l));
    if (const CSaveCfg* cfg = CommandObjectOf(m_item)) {
        // The sensor size goes first because SetImageRect converts with it.
        m_view->SetSensorSize(cfg->m_sensorWidth, cfg->m_sensorHeight);
        // The view takes edges, not sizes: x 100 with width 400 gives a right edge of 500.
        m_view->SetImageRect(cfg->m_roiX, cfg->m_roiY, cfg->m_roiX + cfg->m_roiWidth, cfg->m_roiY + cfg->m_roiHeight);
    }
}

void CImgroiCutDlg::ShowFields(const RoiRegion& r) {
    const int numbers[4] = {r.x, r.y, r.width, r.height};
    for (int i = 0; i < 4; ++i) m_fields[i]->ShowNumber(numbers[i]);
}

RoiRegion CImgroiCutDlg::ValidateFields() {
    const wxString texts[4] = {m_fields[0]->GetValue(), m_fields[1]->GetValue(), m_fields[2]->GetValue(),
                               m_fields[3]->GetValue()};
    // The corrected numbers go back into the fields and the frame, so the user sees exactly the
    // region that is returned to OnApply.
    const RoiRegion r = NormaliseRoi(texts, m_limits);
    ShowFields(r);
    m_view->SetCutRect(r.x, r.y, r.x + r.width, r.y + r.height);
    return r;
}

void CImgroiCutDlg::OnDrawn() {
    StripRect cut;
    if (!m_view->GetCutRect(cut)) return;
    ShowFields(RoiRegion{cut.left, cut.top, cut.Width(), cut.Height()});
    // ValidateFields reads the field texts, so the drawn numbers must be shown first. Its
    // SetCutRect call posts no message, so this does not run in a loop.
    ValidateFields();
}

void CImgroiCutDlg::OnDefault() {
    // The whole area as the device's limits give it: the size maxima less the start minima.
    ShowFields(DefaultRoi(m_limits));
    // The size maxima serve as the right and bottom edges: xMin 8 and widthMax 1288 make a frame
    // 1280 wide. Nothing is sent until Apply.
    m_view->SetCutRect(m_limits.xMin, m_limits.yMin, m_limits.widthMax, m_limits.heightMax);
}

void CImgroiCutDlg::OnApply() {
    if (!m_item) return;
    const wxString value = ComposeRoiValue(ValidateFields());
    // An unchanged region closes the dialog as accepted without writing to the device.
    if (value == m_item->m_currentValue) {
        Finish(wxID_OK);
        return;
    }
    CSaveCfg* cfg = CommandObjectOf(m_item);
    // Refused while a save runs: that message alone, and the dialog stays for
    // another try with the item as it was.
    if (RefusedWhileSaving(cfg)) return;
    m_item->m_currentValue = value;
    // The write gets its own copies of command, value and clock, so it reads neither the dialog
    // nor the item while it runs.
    const wxString command = m_item->m_commandName;
    const RoiWaitClock clock = m_clock;
    // Without a command object the write is skipped and counts as failed, which leads to the same
    // message.
    const bool written =
        cfg && RunInWaitDialog(this, cfg, [cfg, command, value, clock] { return WriteRoiRegion(*cfg, command, value, clock); });
    if (!written) {
        ShowMessageBox(TranslateText(wxT("ID_SAVE_ERROR"), wxString(L"保存失败!")), MB_OK);
        return;
    }
    // Only after a successful write does the device value take the new text; the item's control,
    // if it has one, is then redrawn from it.
    m_item->m_deviceValue = m_item->m_currentValue = value;
    if (m_item->m_control) m_item->m_control->ShowCurrentValue();
    Finish(wxID_OK);
}

void CImgroiCutDlg::Finish(int code) {
    // EndModal is allowed only in a modal dialog. Otherwise the result is stored and the window is
    // hidden, not destroyed.
    if (IsModal()) {
        EndModal(code);
        return;
    }
    SetReturnCode(code);
    Hide();
}

void CImgroiCutDlg::RecalcLayout() {
    // A layout call may come before the children exist. The view is created last, so once it is
    // set the others are there too.
    if (!m_view || !m_apply) return;
    const wxSize c = GetClientSize();
    const int margin = ScaleToScreen(10), rowHeight = ScaleToScreen(26), fieldWidth = ScaleToScreen(100);
    const int panelWidth = ScaleToScreen(260);
    // Unscaled, a client area of 820 by 440 leaves 530 for the picture, whose height becomes 397.
    // The lower bound of 0 keeps a small window from giving negative sizes.
    const int viewWidth = std::max(0, c.x - panelWidth - 3 * margin);
    // The sensor picture keeps the 4:3 shape of the usual sensors.
    const int viewHeight = std::min(std::max(0, c.y - 2 * margin), viewWidth * 3 / 4);
    m_view->SetSize(margin, margin, viewWidth, viewHeight);
    const int x = margin + viewWidth + margin;
    int y = margin;
    for (int i = 0; i < 4; ++i) {
        m_labels[i]->SetSize(x, y, panelWidth, rowHeight);
        m_fields[i]->SetSize(x, y + rowHeight, fieldWidth, rowHeight);
        // Each label and field pair takes 62 unscaled pixels, so the buttons after four pairs
        // start at y 258.
        y += 2 * rowHeight + margin;
    }
    m_default->SetSize(x, y, fieldWidth, rowHeight);
    m_apply->SetSize(x + fieldWidth + margin, y, fieldWidth, rowHeight);
}
