/*
 * Decides which numbers the edit accepts and what it shows after a refusal. Typing, stepping and
 * committing with an item pass a candidate to Check, which tests it against the fixed range or
 * against the partner's current value. A refusal puts the stored number back into the text and
 * reports it to the slider and the item. The stored value is therefore the point of return and
 * should change only for accepted or clamped numbers.
 */
#include "shell/widgets/RangeEditRules.h"

#include "shell/widgets/SkinEnv.h"

#include <algorithm>
#include <climits>

long long RangeTextNumber(const wxString& text) {
    long long n = 0;
    bool negative = false;
    size_t i = 0;
    if (i < text.length() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    for (; i < text.length(); ++i) {
        wxChar c = text[i];
        if (c < '0' || c > '9') break;
        // Once n reaches LLONG_MAX / 100 further digits are dropped, so neither the multiplication
        // nor the final negation can overflow. "-12a3" gives -12.
        if (n < LLONG_MAX / 100) n = n * 10 + (c - '0');
    }
    return negative ? -n : n;
}

void CRangeEditModel::SetRange(int min, int max) {
    minimum = min;
    maximum = max;
    // A stored 0 counts as not set yet: the range 5 to 10 turns it into 5. Other stored values are
    // not clamped here.
    if (stored == 0) stored = minimum;
}

int CRangeEditModel::GetValue() const {
    if (text.empty()) return 0;
    long long n = RangeTextNumber(text);
    return static_cast<int>(std::clamp<long long>(n, INT_MIN, INT_MAX));
}

ISettingLink* CRangeEditModel::Partner() {
    if (!item) return nullptr;
    if (!m_partnerLooked) {
        // Set before the search, so a partner that was not found is not searched for again.
        // LinkMax goes before LinkMin.
        m_partnerLooked = true;
        wxString name = item->GetLinkMax();
        if (name.empty()) name = item->GetLinkMin();
        if (!name.empty()) m_partner = item->FindCommand(name);
    }
    return m_partner;
}

void CRangeEditModel::ShowStored(bool selectAll) {
    text = wxString::Format(wxT("%d"), stored);
    if (selectAll) {
        caret = 0;
        selectionEnd = static_cast<long>(text.length());
    } else {
        caret = selectionEnd = static_cast<long>(text.length());
    }
}

// ShowStored must run first, because the item receives whatever the text holds now.
void CRangeEditModel::Reject() {
    if (sliderFollows) sliderFollows(stored);
    if (item) item->SetValue(text);
}

bool CRangeEditModel::Check(const wxString& candidate, bool withMessage) {
    long long n = RangeTextNumber(candidate);
    bool linkMax = item && !item->GetLinkMax().empty();
    bool linkMin = item && !linkMax && !item->GetLinkMin().empty();
    if (linkMax || linkMin) {
        ISettingLink* partner = Partner();
        // With a link named but no partner found, the value passes without a range test.
        if (!partner) return true;
        long long bound = RangeTextNumber(partner->GetCurrentValue());
        // The partner's value replaces one end of the range. With LinkMax, minimum 0 and a partner
        // at 50, 30 passes and 60 is refused; with LinkMin the partner is the lower end.
        bool ok = linkMax ? (minimum <= n && n <= bound) : (bound <= n && n <= maximum);
        if (ok) {
            // The linked branch stores the value itself; after the plain range test below, storing
            // is left to the caller.
            stored = static_cast<int>(n);
            return true;
        }
        if (withMessage && linkMax && n > bound && showMessage)
            showMessage(wxString::Format(wxT("%s %s %s"), partner->GetCaption(),
                                         skin::Text(wxT("ID_ERROR_SAVE_GREATER"), wxT("必须大于")),
                                         item->GetCaption()));
        if (withMessage && linkMin && n < bound && showMessage)
            showMessage(wxString::Format(wxT("%s %s %s"), item->GetCaption(),
                                         skin::Text(wxT("ID_ERROR_SAVE_GREATER"), wxT("必须大于")),
                                         partner->GetCaption()));
        ShowStored(false);
        Reject();
        item->SetHot();
        return false;
    }
    // An empty text reads as 0, which may lie in the range, so it is refused separately.
    if (!candidate.empty() && minimum <= n && n <= maximum) return true;
    if (withMessage && showMessage) {
        wxString range = skin::Text(wxT("ID_RANGE"), wxT("Range"));
        if (item)
            showMessage(wxString::Format(wxT("%s-> %s: %d-%d"), item->GetCaption(), range, minimum, maximum));
        else if (candidate.empty())
            showMessage(wxString::Format(wxT("%s: %d-%d"), range, minimum, maximum));
    }
    ShowStored(true);
    if (takeFocus) takeFocus();
    Reject();
    return false;
}

void CRangeEditModel::TypeChar(wxChar c) {
    // The selection may run either way or reach past the text, so its ends are sorted and clamped
    // first.
    long from = std::clamp<long>(std::min(caret, selectionEnd), 0, static_cast<long>(text.length()));
    long to = std::clamp<long>(std::max(caret, selectionEnd), 0, static_cast<long>(text.length()));
    if (c == '\b') {
        // Without a selection backspace takes the character before the caret. The result is not
        // checked, so the text may be empty for the moment.
        if (from == to && from > 0) --from;
        text = text.Left(from) + text.Mid(to);
        caret = selectionEnd = from;
        return;
    }
    if (c < '0' || c > '9') return;  // '.' and everything else leave the text as it was
    text = text.Left(from) + wxString(c) + text.Mid(to);
    caret = selectionEnd = from + 1;
    long long n = RangeTextNumber(text);
    // With maximum 255, typing 6 after "25" gives 256, which becomes 255. A number below the
    // minimum stays unchecked and unstored: with minimum 10 the user must be able to type "1" on
    // the way to "15".
    if (n > maximum) {
        if (Check(wxString::Format(wxT("%d"), maximum), false)) stored = maximum;
        ShowStored(false);
    } else if (n >= minimum) {
        if (Check(text, false)) stored = static_cast<int>(n);
    }
}

void CRangeEditModel::TextUpdated() {
    bool significant = false;
    for (wxChar c : text)
        if (c >= '1' && c <= '9') significant = true;
    // An empty text or "000" has no digit from 1 to 9 and gives way to the stored number; "007"
    // becomes "7" below.
    if (!significant) {
        ShowStored(false);
    } else if (text.length() >= 2 && text[0] == '0') {
        size_t k = 0;
        while (k < text.length() && text[k] == '0') ++k;
        text = text.Mid(k);
        if (Check(text, false)) stored = static_cast<int>(RangeTextNumber(text));
        else ShowStored(false);
    }
    caret = selectionEnd = static_cast<long>(text.length());
}

void CRangeEditModel::Commit() {
    // Check can open a message box or move the focus, which may cause another Commit before this
    // one ends; that inner call is turned away.
    if (busy) return;
    busy = true;
    if (item) {
        item->ClearHot();
        if (Check(text, true)) {
            stored = static_cast<int>(std::clamp<long long>(RangeTextNumber(text), INT_MIN, INT_MAX));
            if (sliderFollows) sliderFollows(RangeTextNumber(text));
            item->SetValue(text);
        }
    } else {
        long long n = RangeTextNumber(text);
        // Without an item a number outside the range is clamped, not refused: 50 in the range 1 to
        // 10 becomes 10. An empty text counts as 0, so it becomes 1 there, but with minimum 0 it
        // stays empty and the stored value is kept.
        if (n > maximum || n < minimum) {
            stored = n > maximum ? maximum : minimum;
            ShowStored(false);
        } else if (!text.empty()) {
            stored = static_cast<int>(n);
        }
        if (sliderFollows) sliderFollows(RangeTextNumber(text));
    }
    busy = false;
}

bool CRangeEditModel::StepValue(int delta) {
    long long n = RangeTextNumber(text) + delta;
    bool result;
    // A step past an end stops at that end: 95 plus 10 with maximum 100 tries 100.
    if (n > maximum || n < minimum) {
        int bound = n > maximum ? maximum : minimum;
        result = Check(wxString::Format(wxT("%d"), bound), false);
        if (result) stored = bound;
    } else {
        result = Check(wxString::Format(wxT("%lld"), n), false);
        if (result) stored = static_cast<int>(n);
    }
    // The text is rebuilt from the stored value, so after a refusal it shows the last accepted
    // number.
    ShowStored(false);
    if (item) item->SetValue(text);
    return result;
}
