/*
 * Decides what a message box says and where its parts go. Prepare builds the labels from style and
 * countdown and has to succeed before Tick, which rewrites the counting label. LayoutMsgBox is
 * independent of that state and works only from sizes its caller has measured.
 */
#include "shell/dialogs/MsgBoxModel.h"

#include "shell/LanguageXmlInfo.h"

#include <algorithm>

bool CMsgBoxModel::Prepare() {
    wxString suffix = countdown != 0 ? wxString::Format(wxT("(%d)"), countdown) : wxString();
    switch (style) {
        case kStyleOk:
            m_first = TranslateText(wxT("IDOK"), wxT("确定")) + suffix;
            m_buttons = 1;
            countingButton = 1;
            return true;
        case kStyleOkCancel:
            m_first = TranslateText(wxT("IDOK"), wxT("确定"));
            m_second = TranslateText(wxT("IDCANCEL"), wxT("取消"));
            break;
        case kStyleYesNo:
            m_first = TranslateText(wxT("IDYES"), wxT("是"));
            m_second = TranslateText(wxT("IDNO"), wxT("否"));
            break;
        default:
            return false;
    }
    m_buttons = 2;
    if (!suffix.empty()) {
        if (countingButton < 1 || countingButton > 2) countingButton = 1;
        (countingButton == 1 ? m_first : m_second) += suffix;
    }
    return true;
}

bool CMsgBoxModel::Tick() {
    // The box ends one tick after the label shows (0): a countdown of 3 shows 2, 1 and 0, and the
    // fourth tick returns true.
    if (countdown == 0) return true;
    --countdown;
    wxString& label = countingButton == 2 ? m_second : m_first;
    // Cuts at the first bracket, so the label text itself must not contain one.
    label = label.BeforeFirst(wxT('(')) + wxString::Format(wxT("(%d)"), countdown);
    return false;
}

int CMsgBoxModel::ResultOfEnter(bool focusOnSecond) { return focusOnSecond ? 2 : 1; }

MsgBoxGeometry LayoutMsgBox(const wxSize& textExtent, const wxSize& firstLabel, const wxSize& secondLabel,
                            int buttonCount, int borderHeight, int captionHeight, int leastWidth) {
    MsgBoxGeometry g;
    int widestLabel = std::max(firstLabel.x, secondLabel.x);
    int tallestLabel = std::max(firstLabel.y, secondLabel.y);
    wxSize button(widestLabel + 20, tallestLabel + 10);
    wxSize textBox(textExtent.x + 10, textExtent.y + 10);
    // Counts 20 of padding and a gap of 20 per button; the surplus last gap is taken off below.
    // Two buttons with labels 30 wide give 140, and in a dialog of 200 they start at 40 and 110,
    // each 50 wide, which leaves 40 on both sides.
    int strip = (widestLabel + 40) * buttonCount;
    g.dialog.x = std::max({200, std::max(textBox.x, strip - 20) + 40, leastWidth});
    g.dialog.y = textBox.y + 2 * borderHeight + button.y + captionHeight + 60;
    g.text = wxRect(wxPoint((g.dialog.x - textBox.x) / 2, 10), textBox);
    int x0 = (g.dialog.x - strip + 20) / 2;
    int y = textBox.y + 28;
    g.first = wxRect(wxPoint(x0, y), button);
    g.second = wxRect(wxPoint(x0 + button.x + 20, y), button);
    return g;
}
