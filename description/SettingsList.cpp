/*
 * Builds the entries of list controls from their text form. ParseSettingsList cuts the text at the
 * first underscore, hands the named part to ParseSettingsItems and expands the rest through
 * TranslateValueList. Both parsers append to the list and leave its entries owned by the caller,
 * who releases them with ClearSettingsItems.
 */
#include "SettingsList.h"

#include "DescriptionText.h"
#include "shell/Parse.h"

void ClearSettingsItems(SettingsItemList& list) {
    for (SettingsListItem* item : list) delete item;
    list.clear();
}

void SplitBarList(const wxString& text, wxArrayString& parts) {
    parts.Clear();
    for (const wxString& p : pages::SplitBar(text)) parts.Add(p);
}

void ParseSettingsItems(const wxString& text, SettingsItemList& list, bool reversed) {
    for (const wxString& part : pages::SplitBar(text)) {
        auto* entry = new SettingsListItem;
        std::vector<wxString> pieces = pages::SplitBar(part, wxT(':'));
        for (size_t i = 0; i < pieces.size() && i < 3; ++i) {
            const wxString& piece = pieces[i];
            if (i == 0) {
                entry->value = piece;
                entry->number = LeadingDecimal(piece);
                // A reversed part without a colon serves as both text and value; a second piece
                // replaces only the value and number. "On:1" ends as display "On", value "1",
                // number 1.
                if (reversed) entry->display = piece;
            } else if (i == 1) {
                if (reversed) {
                    entry->value = piece;
                    entry->number = LeadingDecimal(piece);
                } else {
                    entry->display = piece;
                }
            } else {
                entry->extra = piece;
            }
        }
        list.push_back(entry);
    }
}

void ParseSettingsList(const wxString& text, SettingsItemList& list) {
    if (text.empty()) return;
    int bar = text.Find(wxT('_'));
    if (bar == wxNOT_FOUND) {
        ParseSettingsItems(text, list, false);
        return;
    }
    ParseSettingsItems(text.Left(bar), list, false);
    wxString first, last, display;
    // When the numeric part does not translate, the named entries already added stay.
    if (!TranslateValueList(text.Mid(bar + 1), first, last, display)) return;
    for (const wxString& part : pages::SplitBar(display)) {
        auto* entry = new SettingsListItem;
        entry->value = part;
        entry->display = part;
        entry->number = LeadingDecimal(part);
        list.push_back(entry);
    }
}
