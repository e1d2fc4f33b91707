/*
 * Runs the quick selection dialog as a thin layer over m_calc, which holds the inputs, the results
 * and the layout decisions. Most handlers read the lists and edits into m_calc, call the one
 * m_calc method that fits the event, and finish with ShowState, which copies the whole outcome
 * back to the controls. ArrangeControls measures the texts once and records rectangles called
 * slots; ShowState later moves rows between these slots without measuring again. Construction
 * therefore has a fixed order: controls, table and lists, first reading, layout, initial state,
 * and event binding last.
 */
#include "settingcodes/gui/BarcodeToolQuickSelectionDlg.h"

#include "settingcodes/gui/QuickToolTopView.h"
#include "shell/Globals.h"
#include "shell/LanguageXmlInfo.h"
#include "shell/UiServices.h"
#include "shell/Utilities.h"
#include "shell/widgets/Label.h"
#include "shell/widgets/SkinButtons.h"
#include "shell/widgets/SkinEnv.h"

#include <wx/choice.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>
#include <wx/valtext.h>

#include <algorithm>

namespace {

// The function-local static is created on first use, so an opener can be installed even during the
// start-up of another source file. Returning a reference lets the same function serve for setting,
// testing and calling.
std::function<void(wxWindow*)>& MilToolOpener() {
    static std::function<void(wxWindow*)> opener;
    return opener;
}

// The width of 0 leaves the character width to the font system; only the height of 18 pixels is
// fixed.
wxFont BoldLabelFont() { return wxFont(wxFontInfo(wxSize(0, 18)).FaceName(skin::FontFace()).Bold()); }

const wxColour kQuickFace(240, 240, 240);
const wxColour kBadge(69, 138, 148);

// Edits take digits and a sign (and a point for the module size); whatever is
// pasted past that is refused when the value is read.
wxTextValidator NumberValidator(bool decimal) {
    // The filter looks at single characters and not at their order, so "1-2" or "1.2.3" can still
    // be typed. Whether the whole text is a number is decided in ReadInputs.
    wxTextValidator v(wxFILTER_INCLUDE_CHAR_LIST);
    v.SetCharIncludes(decimal ? wxT("0123456789.-+") : wxT("0123456789-+"));
    return v;
}

// Order counts as well as content, because the selection is passed around as an index. Texts are
// compared too, so a renamed entry with an unchanged mode also causes a rebuild.
bool SameModes(const std::vector<QuickModeItem>& a, const std::vector<QuickModeItem>& b) {
    if (a.size() != b.size()) return false;
    // The sizes are equal at this point, so the index is valid for both vectors.
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].mode != b[i].mode || a[i].text != b[i].text) return false;
    return true;
}

}  // namespace

// The opener is shared by all dialogs of this class. Install it before a dialog is constructed,
// because CreateControls decides there whether the help button is visible.
void CBarcodeToolQuickSelectionDlg::SetMilToolOpener(std::function<void(wxWindow*)> opener) {
    MilToolOpener() = std::move(opener);
}

CBarcodeToolQuickSelectionDlg::CBarcodeToolQuickSelectionDlg(wxWindow* parent)
    : CHalvorBaseDlg(parent, wxID_ANY, TranslateText(wxT("ID_TOOL_QUICK1"), wxT("快速选型")), wxDefaultPosition,
                     wxDefaultSize, wxDEFAULT_DIALOG_STYLE) {
    skin::SetProgramIcon(this);
    SetBackgroundColour(kQuickFace);
    // Must come first: the table fills the two lists created here, and ReadInputs reads the edits.
    CreateControls();

    m_table.Load();  // an unreadable table leaves both lists empty: nothing to calculate
    m_table.FillDeviceList(*m_deviceList);
    m_table.FillBarcodeTypeList(*m_typeList);
    ReadChoices();
    ReadInputs(false);

    // Runs after the lists are filled, because their best sizes depend on their entries, and
    // before ShowState, which places the rows in the slots recorded here.
    ArrangeControls();
    m_calc.Initialise();
    // With an empty device list there is no device, and ReaderPicturePath would dereference a null
    // pointer.
    if (m_calc.device) m_topView->SetDeviceImage(ReaderPicturePath());
    ShowState();

    // Handlers are bound only now, so no event raised while the controls were being created and
    // filled can start a calculation on a half-built dialog.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCalculate(); }, kCalculateId);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnMilHelp(); }, kMilHelpId);
    Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnDeviceChanged(); }, kDeviceListId);
    Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnBarcodeTypeChanged(); }, kTypeListId);
    Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnModeChanged(); }, kModeListId);
    // Only the module size is followed while it is typed. The other edits have no text handler;
    // their values are picked up when another event calls ReadInputs.
    Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnMilChanged(); }, kMilEditId);
    // Focus events do not travel up to the parent window, so this one is bound to the edit itself
    // and not to the dialog.
    m_milEdit->Bind(wxEVT_KILL_FOCUS, &CBarcodeToolQuickSelectionDlg::OnMilFocusEvent, this);
    // Enter in an edit never ends the tool.
    Bind(wxEVT_BUTTON, [](wxCommandEvent&) {}, wxID_OK);
}

CBarcodeToolQuickSelectionDlg::~CBarcodeToolQuickSelectionDlg() {
    // The edit loses the focus while the windows go; by then the table and the
    // rules are gone, so nothing may answer it.
    m_milEdit->Unbind(wxEVT_KILL_FOCUS, &CBarcodeToolQuickSelectionDlg::OnMilFocusEvent, this);
    // Left to the base class, the children would be deleted only after this class's members are
    // gone. Deleting them here lets them go while the members still exist.
    DestroyChildren();
}

// A named method and not a lambda, because the destructor must name the same handler again to
// unbind it. Skip passes the event on, which the native edit needs to finish its own focus
// handling.
void CBarcodeToolQuickSelectionDlg::OnMilFocusEvent(wxFocusEvent& e) {
    e.Skip();
    OnMilKillFocus();
}

// Creates the controls without positions, since ArrangeControls places them later. Controls that
// are not kept in a member are found again through their ids; the dialog owns them all as
// children.
void CBarcodeToolQuickSelectionDlg::CreateControls() {
    // Captions and values keep the rectangles of their slots whatever text they get.
    auto caption = [this](int id, const wxString& text) {
        return new wxStaticText(this, id, text, wxDefaultPosition, wxDefaultSize, wxST_NO_AUTORESIZE);
    };
    auto edit = [this](int id, const wxString& text, bool decimal) {
        auto* e = new wxTextCtrl(this, id, text);
        // SetValidator stores a clone, so passing a temporary is fine.
        e->SetValidator(NumberValidator(decimal));
        return e;
    };
    const wxString step = TranslateText(wxT("ID_TOOL_STEP"), wxT("步骤"));
    // These three arrays run in parallel: index i gives the badge, the title and the title text of
    // one section. The badge shows i + 1, so index 0 reads as step 1.
    const int stepIds[] = {kStep1Id, kStep2Id, kStep3Id};
    const int titleIds[] = {kBasicTitleId, kPlaceTitleId, kResultTitleId};
    const wxString titles[] = {TranslateText(wxT("ID_TOOL_QUICK8"), wxT("基础信息")),
                               TranslateText(wxT("ID_TOOL_QUICK7"), wxT("位置信息")),
                               TranslateText(wxT("ID_TOOL_QUICK12"), wxT("选型结果"))};
    for (int i = 0; i < 3; ++i) {
        new CLabel(this, stepIds[i], wxString::Format(wxT("%s%d"), step, i + 1), wxDefaultPosition, wxDefaultSize,
                   wxALIGN_CENTRE_HORIZONTAL);
        new CLabel(this, titleIds[i], titles[i], wxDefaultPosition, wxDefaultSize, wxALIGN_CENTRE_HORIZONTAL);
    }

    caption(kDeviceCaptionId, TranslateLabel(wxT("ID_TOOL_QUICK9"), wxT("选择设备")));
    m_deviceList = new wxChoice(this, kDeviceListId);
    caption(kTypeCaptionId, TranslateLabel(wxT("ID_TOOL_QUICK10"), wxT("条码类型")));
    m_typeList = new wxChoice(this, kTypeListId);
    // The edits start with the values m_calc already holds, so the first reading in the
    // constructor finds the calculation's own defaults.
    const QuickInputs& in = m_calc.inputs;
    caption(kMilCaptionId, TranslateLabel(wxT("ID_TOOL_QUICK11"), wxT("条码密度(mil)")));
    m_milEdit = edit(kMilEditId, FormatDecimalInput(in.mil), true);
    m_milHelp = new CPngFileButton(this, kMilHelpId);
    m_lengthCaption = caption(kLengthCaptionId, TranslateLabel(wxT("ID_TOOL_QUICK27"), wxT("条码最大边长(mm)")));
    m_lengthEdit = edit(kLengthEditId, wxString::Format(wxT("%d"), in.L), false);
    caption(kModeCaptionId, TranslateLabel(wxT("ID_TOOL_QUICK23"), wxT("安装方式")));
    m_modeList = new wxChoice(this, kModeListId);
    // Captions and edits are stored under the kInput constants, because ShowState uses the same
    // index for m_calc.inputRows.
    m_inputCaptions[kInputHeight] =
        caption(kHeightCaptionId, wxString::Format(wxT("%s H(mm):"), TranslateText(wxT("ID_TOOL_QUICK5"), wxT("安装高度"))));
    m_inputEdits[kInputHeight] = edit(kHeightEditId, wxString::Format(wxT("%d"), in.H), false);
    m_inputCaptions[kInputFieldWidth] =
        caption(kWidthCaptionId, TranslateLabel(wxT("ID_TOOL_QUICK2"), wxT("水平视野宽度N(mm)")));
    m_inputEdits[kInputFieldWidth] = edit(kWidthEditId, wxString::Format(wxT("%d"), in.N), false);
    m_inputCaptions[kInputFieldHeight] =
        caption(kDepthCaptionId, TranslateLabel(wxT("ID_TOOL_QUICK3"), wxT("垂直视野宽度M(mm)")));
    m_inputEdits[kInputFieldHeight] = edit(kDepthEditId, wxString::Format(wxT("%d"), in.M), false);
    new COKButton(this, kCalculateId, TranslateText(wxT("ID_TOOL_TM6"), wxT("计算")));

    // Both id arrays follow the row order of m_calc.rows. A new row needs an entry in each of them
    // at the same position.
    const int captionIds[kQuickRowCount] = {kUsableCaptionId, kCountCaptionId, kHorizontalCaptionId,
                                            kVerticalCaptionId, kNearCaptionId, kFarCaptionId,
                                            kHeightRowCaptionId};
    const int valueIds[kQuickRowCount] = {kUsableValueId, kCountValueId, kHorizontalValueId, kVerticalValueId,
                                          kNearValueId, kFarValueId, kHeightRowValueId};
    for (int r = 0; r < kQuickRowCount; ++r) {
        m_rowCaptions[r] = caption(captionIds[r], wxString());
        // Rows up to kRowVerticalField become CLabel, which can change its text colour; the later
        // ones are plain static texts. ShowState tells them apart by their type, so this choice
        // also decides which values can turn red.
        const bool pictureLabel = r <= kRowVerticalField;
        m_rowValues[r] = pictureLabel ? static_cast<wxWindow*>(new CLabel(this, valueIds[r], wxT("/")))
                                      : static_cast<wxWindow*>(caption(valueIds[r], wxT("/")));
    }
    m_topView = new CQuickToolTopView(this, kTopViewId);

    // The shared large font everywhere, then the picture labels' own look.
    ApplyLargeFont();
    // The casts rely on these ids having been created as CLabel in the loop above. Changing the
    // class there requires changing it here.
    for (int i = 0; i < 3; ++i) {
        auto* badge = static_cast<CLabel*>(FindWindow(stepIds[i]));
        badge->SetFont(BoldLabelFont());
        badge->SetImage(wxT("tool/step.png"));
        badge->SetTextColor(*wxWHITE);
        badge->SetBackgroundColor(kBadge);
        auto* title = static_cast<CLabel*>(FindWindow(titleIds[i]));
        title->SetFont(BoldLabelFont());
        title->SetImage(wxT("tool/title.png"));
        title->SetBackgroundColor(*wxWHITE);
    }
    for (int r = 0; r <= kRowVerticalField; ++r) m_rowValues[r]->SetFont(BoldLabelFont());
    auto* calculate = static_cast<COKButton*>(FindWindow(kCalculateId));
    calculate->SetFaceColour(kQuickFace);
    m_milHelp->SetImages(wxT("tool/help1.png"), wxT("tool/help.png"));
    m_milHelp->SetColours(kQuickFace, kQuickFace);
    m_milHelp->SetToolTip(TranslateText(wxT("ID_TOOL_QUICK31"), wxT("计算条码密度")));
    // The code density tool is another window; until one is installed the button has nothing to open.
    m_milHelp->Show(static_cast<bool>(MilToolOpener()));
}

// Computes the layout from measured texts, so translations of different lengths fit. It runs once,
// before later results are known, and must therefore reserve room for whatever ShowState may put
// into a slot.
void CBarcodeToolQuickSelectionDlg::ArrangeControls() {
    const int margin = 16, gap = 8;
    const int textHeight = GetTextExtent(wxT("Hg")).y;
    const int rowHeight = std::max({m_milEdit->GetBestSize().y, m_deviceList->GetBestSize().y, textHeight + 8});
    const int pitch = rowHeight + gap;

    auto widest = [](wxWindow* measure, std::initializer_list<wxString> texts) {
        int w = 0;
        for (const wxString& t : texts) w = std::max(w, measure->GetTextExtent(t).x);
        return w;
    };
    auto label = [this](int id) { return FindWindow(id)->GetLabel(); };
    // The widest input caption sets the column, including captions whose rows may be hidden at
    // first, so showing a row later never moves the fields.
    const int captionWidth =
        widest(m_milEdit, {label(kDeviceCaptionId), label(kTypeCaptionId), label(kMilCaptionId),
                           label(kLengthCaptionId), label(kModeCaptionId), label(kHeightCaptionId),
                           label(kWidthCaptionId), label(kDepthCaptionId)}) +
        gap;
    // The mounting-method list shows its widest method whole (the toolkit sizes the
    // opened list to its items by itself).
    int widestMode = 0;
    // The three modes are measured directly and not through the list, which has not been filled
    // yet and whose entries can change while the dialog is open.
    for (int mode : {kModeByHeight, kModeByField, kModeByHeightAndField})
        widestMode = std::max(widestMode, m_modeList->GetTextExtent(QuickModeText(mode)).x);
    const int fieldWidth = std::max({220, widestMode + rowHeight + 20, m_deviceList->GetBestSize().x,
                                     m_typeList->GetBestSize().x});
    // There are more captions than rows because m_calc can give a row another caption. Each
    // candidate takes part in the width; a longer one added to m_calc but not here would not fit
    // its slot.
    const wxString resultCaptions[] = {
        TranslateLabel(wxT("ID_TOOL_QUICK35"), wxT("该安装高度下设备是否可用")),
        TranslateLabel(wxT("ID_TOOL_QUICK36"), wxT("单台设备是否满足")),
        TranslateLabel(wxT("ID_TOOL_QUICK13"), wxT("设备是否可用")),
        TranslateLabel(wxT("ID_TOOL_QUICK4"), wxT("建议设备数量")),
        TranslateLabel(wxT("ID_TOOL_QUICK14"), wxT("当前设备水平视野范围(mm)")),
        TranslateLabel(wxT("ID_TOOL_QUICK15"), wxT("当前设备垂直视野范围(mm)")),
        TranslateLabel(wxT("ID_TOOL_QUICK16"), wxT("当前设备近景深(mm)")),
        TranslateLabel(wxT("ID_TOOL_QUICK17"), wxT("当前设备远景深(mm)")),
        TranslateLabel(wxT("ID_TOOL_QUICK39"), wxT("建议安装高度(mm)")),
        TranslateLabel(wxT("ID_TOOL_QUICK37"), wxT("单台最大安装高度(mm)")),
        TranslateLabel(wxT("ID_TOOL_QUICK38"), wxT("最小安装高度(mm)")),
    };
    int resultCaptionWidth = 0;
    for (const wxString& t : resultCaptions)
        resultCaptionWidth = std::max(resultCaptionWidth, m_rowCaptions[0]->GetTextExtent(t).x);
    resultCaptionWidth += gap;
    const int valueWidth = std::max(120, m_rowValues[0]->GetTextExtent(wxT("00000000000")).x);
    // The column must hold the wider of two line types: caption, field and the square help button,
    // or result caption and value.
    const int columnWidth =
        std::max(captionWidth + fieldWidth + gap + rowHeight, resultCaptionWidth + gap + valueWidth);

    const int x0 = margin, fieldX = x0 + captionWidth;
    int y = margin;
    // Centres a caption in its row. With a row height of 30 and a text height of 20, it starts 5
    // pixels below the row's top and is 22 high.
    auto captionRect = [&](int at) { return wxRect(x0, at + (rowHeight - textHeight) / 2, captionWidth - 2, textHeight + 2); };
    // Places a badge and lets the title fill the rest of the column. With a column of 600 and a
    // badge text of 60, the badge is 84 wide, the title starts 92 from the left and is 508 wide,
    // so both end at 600. Like row, it moves y on to the next line.
    auto header = [&](int stepId, int titleId) {
        auto* badge = FindWindow(stepId);
        const int badgeWidth = badge->GetTextExtent(badge->GetLabel()).x + 24;
        badge->SetSize(x0, y, badgeWidth, rowHeight);
        FindWindow(titleId)->SetSize(x0 + badgeWidth + gap, y, columnWidth - badgeWidth - gap, rowHeight);
        y += pitch;
    };
    auto row = [&](int captionId, wxWindow* field, int width) {
        FindWindow(captionId)->SetSize(captionRect(y));
        field->SetSize(fieldX, y, width, rowHeight);
        y += pitch;
    };

    header(kStep1Id, kBasicTitleId);
    row(kDeviceCaptionId, m_deviceList, fieldWidth);
    row(kTypeCaptionId, m_typeList, fieldWidth);
    // Placed before the row call, because that call advances y and the button would land one line
    // too low.
    m_milHelp->SetSize(fieldX + fieldWidth + gap, y, rowHeight, rowHeight);
    row(kMilCaptionId, m_milEdit, fieldWidth);
    row(kLengthCaptionId, m_lengthEdit, fieldWidth);
    y += gap;
    header(kStep2Id, kPlaceTitleId);
    row(kModeCaptionId, m_modeList, fieldWidth);
    // Only rectangles are recorded here, one pair per possible input. Which input goes into which
    // slot is decided in ShowState, so visible rows can close up when others are hidden.
    for (int s = 0; s < kQuickInputCount; ++s) {
        m_inputSlots[s][0] = captionRect(y);
        m_inputSlots[s][1] = wxRect(fieldX, y, fieldWidth, rowHeight);
        y += pitch;
    }
    auto* calculate = FindWindow(kCalculateId);
    calculate->SetSize(fieldX, y, std::max(120, calculate->GetTextExtent(calculate->GetLabel()).x + 40), rowHeight);
    y += pitch + gap;
    header(kStep3Id, kResultTitleId);
    const int resultHeight = std::max(m_rowValues[0]->GetTextExtent(wxT("Hg")).y, textHeight) + 6;
    // The result rows get slots in the same way, [0] for the caption and [1] for the value, with a
    // tighter line height than the inputs.
    for (int s = 0; s < kQuickRowCount; ++s) {
        m_resultSlots[s][0] = wxRect(x0, y, resultCaptionWidth - 2, resultHeight);
        m_resultSlots[s][1] = wxRect(x0 + resultCaptionWidth + gap, y, valueWidth, resultHeight);
        y += resultHeight + 4;
    }
    const int diagramX = x0 + columnWidth + 3 * gap;
    // The diagram is as tall as the form but at least 600. If y ends at 700, it gets 684, and the
    // client area becomes 716 high with both margins.
    const int diagramHeight = std::max(y - margin, 600);
    m_topView->SetSize(diagramX, margin, 540, diagramHeight);
    SetClientSize(diagramX + 540 + margin, margin + diagramHeight + margin);
}

// Requires a chosen device; callers test m_calc.device first.
wxString CBarcodeToolQuickSelectionDlg::ReaderPicturePath() const {
    return ProgramFolder() + wxT("Images/tool/") + m_calc.device->image;
}

// Takes the chosen entries from the client data of the lists. Without a selection the pointer
// becomes null, so m_calc.device must be tested before use. The casts are unchecked, so they must
// match the pointer types that the table stores when it fills the lists.
void CBarcodeToolQuickSelectionDlg::ReadChoices() {
    auto chosen = [](wxChoice* list) {
        const int i = list->GetSelection();
        return i == wxNOT_FOUND ? nullptr : list->GetClientData(static_cast<unsigned>(i));
    };
    m_calc.device = static_cast<QuickDeviceInfo*>(chosen(m_deviceList));
    m_calc.barcodeType = static_cast<const QuickBarcodeType*>(chosen(m_typeList));
}

// Hands the edit texts to m_calc and, when report is true, corrects refused edits and tells the
// user. Handlers that run during typing or a list change pass false, otherwise a half-typed number
// such as a lone minus sign would open a message box.
void CBarcodeToolQuickSelectionDlg::ReadInputs(bool report) {
    QuickInputTexts texts{m_inputEdits[kInputHeight]->GetValue(), m_inputEdits[kInputFieldWidth]->GetValue(),
                          m_inputEdits[kInputFieldHeight]->GetValue(), m_milEdit->GetValue(),
                          m_lengthEdit->GetValue()};
    // Starts as a copy of the typed texts, so a field that m_calc leaves alone compares equal
    // below and its edit is not touched.
    QuickInputTexts kept = texts;
    if (m_calc.ReadInputs(texts, &kept) || !report) return;
    // Each refused edit shows the value the calculation keeps using.
    wxTextCtrl* edits[] = {m_inputEdits[kInputHeight], m_inputEdits[kInputFieldWidth],
                           m_inputEdits[kInputFieldHeight], m_milEdit, m_lengthEdit};
    // The member pointers must stand in the same order as the edits above, H, N, M, mil, L, since
    // index i joins the two arrays.
    const wxString QuickInputTexts::*fields[] = {&QuickInputTexts::H, &QuickInputTexts::N, &QuickInputTexts::M,
                                                 &QuickInputTexts::mil, &QuickInputTexts::L};
    // ChangeValue sends no text event, unlike SetValue, so correcting the module size does not
    // re-enter OnMilChanged.
    for (size_t i = 0; i < std::size(edits); ++i)
        if (kept.*fields[i] != texts.*fields[i]) edits[i]->ChangeValue(kept.*fields[i]);
    ShowMessageBox(TranslateText(wxT("ID_TOOL_QUICK_NOT_NUMBER"), wxT("请输入有效的数字！")), MB_OK);
}

// Refills the list only if its entries differ from those shown last, because Clear would also drop
// the selection and ShowState runs after each keystroke in the module size.
void CBarcodeToolQuickSelectionDlg::ShowModeList() {
    if (!SameModes(m_shownModes, m_calc.modeItems)) {
        m_modeList->Clear();
        for (const QuickModeItem& item : m_calc.modeItems) m_modeList->Append(item.text);
        m_shownModes = m_calc.modeItems;
    }
    // An index outside the list leaves the current selection alone. Setting the selection from
    // code raises no choice event, so OnModeChanged is not triggered.
    if (m_calc.modeSelection >= 0 && m_calc.modeSelection < static_cast<int>(m_modeList->GetCount()))
        m_modeList->SetSelection(m_calc.modeSelection);
}

// Copies the complete state of m_calc to the window, whatever the event was. Handlers need not
// know which parts a change affected, and calling it twice in a row gives the same picture.
void CBarcodeToolQuickSelectionDlg::ShowState() {
    ShowModeList();
    for (int i = 0; i < kQuickInputCount; ++i) {
        const QuickInputRow& r = m_calc.inputRows[i];
        // The slot is used as an index even for hidden rows, so m_calc must keep it within range
        // for those as well.
        m_inputCaptions[i]->SetSize(m_inputSlots[r.slot][0]);
        m_inputEdits[i]->SetSize(m_inputSlots[r.slot][1]);
        m_inputCaptions[i]->Show(r.shown);
        m_inputEdits[i]->Show(r.shown);
    }
    m_lengthCaption->Show(m_calc.lengthRowShown);
    m_lengthEdit->Show(m_calc.lengthRowShown);
    for (int i = 0; i < kQuickRowCount; ++i) {
        const QuickResultRow& r = m_calc.rows[i];
        if (m_rowCaptions[i]->GetLabel() != r.caption) m_rowCaptions[i]->SetLabel(r.caption);
        m_rowCaptions[i]->SetSize(m_resultSlots[r.slot][0]);
        m_rowValues[i]->SetSize(m_resultSlots[r.slot][1]);
        // Only CLabel values take the red flag; for a plain static text the flag has no visible
        // effect. The colour is set on each pass, so a value that was red returns to black.
        if (auto* value = dynamic_cast<CLabel*>(m_rowValues[i])) {
            value->SetLabel(r.value);
            value->SetTextColor(r.red ? wxColour(255, 0, 0) : *wxBLACK);
        } else if (m_rowValues[i]->GetLabel() != r.value) {
            m_rowValues[i]->SetLabel(r.value);
        }
        m_rowCaptions[i]->Show(r.shown);
        m_rowValues[i]->Show(r.shown);
    }
    if (m_calc.heightTooltip.empty())
        m_inputEdits[kInputHeight]->UnsetToolTip();
    else
        m_inputEdits[kInputHeight]->SetToolTip(m_calc.heightTooltip);
    m_topView->SetTexts(m_calc.diagram);
    // Handled last, so the box appears over a window that already shows the new state.
    const wxString message = m_calc.TakeMessage();
    if (!message.empty()) ShowMessageBox(message, MB_OK);
}

// Runs a single step of m_calc and shows it without reading the lists or edits first, so m_calc
// must already be current. The three methods after it work the same way.
void CBarcodeToolQuickSelectionDlg::FillModeList(int preferredMode) {
    m_calc.FillModeList(preferredMode);
    ShowState();
}

void CBarcodeToolQuickSelectionDlg::LayoutInputRows() {
    m_calc.LayoutInputRows();
    ShowState();
}

void CBarcodeToolQuickSelectionDlg::LayoutResultRows() {
    m_calc.LayoutResultRows();
    ShowState();
}

void CBarcodeToolQuickSelectionDlg::ResetResultRows() {
    m_calc.ResetResultRows();
    ShowState();
}

// The one handler that reports refused edits. After the message the calculation still runs, using
// the values that were kept and are now visible in the edits.
void CBarcodeToolQuickSelectionDlg::OnCalculate() {
    ReadChoices();
    ReadInputs(true);
    m_calc.Calculate();
    ShowState();
}

void CBarcodeToolQuickSelectionDlg::OnDeviceChanged() {
    ReadChoices();
    ReadInputs(false);
    if (m_calc.device) m_topView->SetDeviceImage(ReaderPicturePath());
    m_calc.DeviceChanged();
    ShowState();
}

void CBarcodeToolQuickSelectionDlg::OnBarcodeTypeChanged() {
    ReadChoices();
    ReadInputs(false);
    m_calc.BarcodeTypeChanged();
    ShowState();
}

// Passes on a list index and not a mode number. This works because ShowModeList keeps the list's
// entries equal to m_calc.modeItems, in the same order.
void CBarcodeToolQuickSelectionDlg::OnModeChanged() {
    m_calc.ModeChanged(m_modeList->GetSelection());
    ShowState();
}

// Runs on each change of the text. Whether the edit is empty is passed separately, because the
// number held in m_calc cannot express a blank edit.
void CBarcodeToolQuickSelectionDlg::OnMilChanged() {
    ReadInputs(false);
    m_calc.MilChanged(m_milEdit->IsEmpty());
    ShowState();
}

// The typed text is saved first and given to MilLeft, which answers with the text to show. The
// edit is written only if the two differ, and with ChangeValue, so leaving it does not count as
// typing.
void CBarcodeToolQuickSelectionDlg::OnMilKillFocus() {
    const wxString typed = m_milEdit->GetValue();
    ReadInputs(false);
    const wxString shown = m_calc.MilLeft(typed);
    if (shown != typed) m_milEdit->ChangeValue(shown);
    ShowState();
}

void CBarcodeToolQuickSelectionDlg::OnMilHelp() {
    // The opener is tested again here because calling an empty std::function throws. The dialog
    // passes itself, so the tool can use it as its parent.
    if (MilToolOpener()) MilToolOpener()(this);
}

int RunQuickSelectionTool(wxWindow* parent) {
    // The dialog lives on the stack for the length of the modal loop, so the table is loaded anew
    // on each run and earlier inputs are not carried over.
    CBarcodeToolQuickSelectionDlg dlg(parent);
    return dlg.ShowModal();
}
