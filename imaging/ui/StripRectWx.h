#pragma once
// A view rectangle of the image models as wx draws it.
#include <wx/gdicmn.h>

#include "imaging/ThumbStripModel.h"

inline wxRect ToWxRect(const StripRect& r) { return wxRect(r.left, r.top, r.Width(), r.Height()); }
