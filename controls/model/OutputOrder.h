#pragma once
// The output fields of a decoded result and their order: letters A to J, the
// value the chosen letters in output order ("ACE"), the range the letters the
// device offers.
#include <wx/string.h>

#include <vector>

class OutputOrder {
public:
    // The offered letters (A to J) that occur in the range text, in letter order.
    void SetOffered(const wxString& range);
    const std::vector<wxChar>& Offered() const { return m_offered; }
    bool IsOffered(wxChar letter) const;

    // Chooses the offered letters of the value in order, skipping repeats; with
    // none chosen, A when it is offered.
    void Show(const wxString& value);
    // A checked field joins the end of the order; an unchecked one leaves it
    // unless it is the only one. False when nothing changed (the box must then
    // show the field's state again).
    bool Toggle(wxChar letter, bool checked);

    bool IsChosen(wxChar letter) const;
    const std::vector<wxChar>& Chosen() const { return m_chosen; }
    wxString Value() const;

private:
    std::vector<wxChar> m_offered;
    std::vector<wxChar> m_chosen;
};

// One line per chosen field: " [name] \r\n".
wxString OutputPreview(const std::vector<wxString>& names);
