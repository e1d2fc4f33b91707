#include "controls/model/RoiValue.h"

#include "shell/Parse.h"

bool ParseRoiValue(const wxString& text, int& x, int& y, int& width, int& height) {
    CParse parse(text, 0);
    return parse.GetInt(wxT("X"), x) && parse.GetInt(wxT("Y"), y) && parse.GetInt(wxT("W"), width) &&
           parse.GetInt(wxT("H"), height);
}
