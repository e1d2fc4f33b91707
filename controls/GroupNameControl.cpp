#include "controls/GroupNameControl.h"

#include "description/GroupNameXmlInfo.h"
#include "shell/LanguageXmlInfo.h"
#include "shell/LayoutMetrics.h"
#include "shell/ui/TextMeasure.h"
#include "shell/widgets/Label.h"
#include "shell/widgets/SkinEnv.h"

#include <new>

namespace {

constexpr int kIconBitmap = 4144;
constexpr int kExpandedBitmap = 4143;
constexpr int kCollapsedBitmap = 4142;

wxSize BitmapSize(int id, const wxSize& fallback) {
    const wxImage image = skin::ResourceBitmap(id);
    return image.IsOk() ? image.GetSize() : fallback;
}

}  // namespace

// ---- expand button ----

CButtonGroup::CButtonGroup(wxWindow* parent, int id, CGroupNameXmlInfo* group)
    : CBmpButton(parent, id, wxString()), m_group(group) {}

void CButtonGroup::UpdateExpandImage() {
    if (!m_group) return;
    const int bitmap = m_group->m_expanded ? kExpandedBitmap : kCollapsedBitmap;
    LoadBitmaps(bitmap, bitmap, bitmap, bitmap);
}

bool CButtonGroup::OnClickAt(const wxPoint&) {
    if (!m_group) return true;
    m_group->Show(!m_group->m_expanded);
    UpdateExpandImage();
    return true;
}

// ---- caption row ----

CControlBase* CGroupNameControl::CreateInstance() { return new (std::nothrow) CGroupNameControl; }

CGroupNameControl::CGroupNameControl() { SetRowHeight(g_rowHeight + 8); }

CGroupNameControl::~CGroupNameControl() {
    DestroyWindow(m_icon.get());
    DestroyWindow(m_expand.get());
    DestroyWindow(m_separator.get());
}

bool CGroupNameControl::Create() {
    CGroupNameXmlInfo* group = GetGroup();
    if (!group || !GetPage()) return false;
    const wxString caption = TranslateText(group->m_captionKey, group->m_name);
    CLabel* label = CreateLabel(caption);
    wxFont bold = RowFont();
    bold.MakeBold();
    label->SetFont(bold);

    auto* icon = new CBmpButton(GetPage(), AllocateWindowId(), wxString());
    icon->LoadBitmaps(kIconBitmap, kIconBitmap, kIconBitmap, kIconBitmap);
    icon->Disable();
    m_icon = icon;
    m_iconSize = BitmapSize(kIconBitmap, wxSize(16, 16));

    if (m_hasExpandButton) {
        if (m_hasSeparator) {
            auto* line = new CLabel(GetPage(), AllocateWindowId(), wxString());
            line->SetBackgroundColor(wxColour(0xDD, 0xDD, 0xDD));
            m_separator = line;
        }
        auto* expand = new CButtonGroup(GetPage(), AllocateWindowId(), group);
        expand->LoadBitmaps(kExpandedBitmap, kExpandedBitmap, kExpandedBitmap, kExpandedBitmap);
        m_expand = expand;
        SetValueWindow(expand);
        m_expandSize = BitmapSize(kExpandedBitmap, m_expandSize);
    }
    int width = MeasureWindowText(caption, label).x;
    if (width == 0) width = label->GetTextExtent(caption).x;  // no main window to measure on
    m_captionWidth = width + 4;
    return true;
}

bool CGroupNameControl::Show(bool shown) {
    if (shown && !MayShow()) return true;
    SetShownFlag(shown);
    for (wxWindow* w : {static_cast<wxWindow*>(GetLabel()), static_cast<wxWindow*>(m_icon.get()),
                        static_cast<wxWindow*>(m_separator.get()), static_cast<wxWindow*>(m_expand.get())})
        if (w) w->Show(shown);
    if (m_expand) m_expand->UpdateExpandImage();
    return true;
}

void CGroupNameControl::SyncState() {
    if (m_expand) m_expand->UpdateExpandImage();
}

void CGroupNameControl::Layout(const RowRect& rect) {
    if (!GetPage()) return;
    RowFrame f = TakeRowFrame(rect);
    const int centre = f.top + f.height / 2;
    int captionX = f.left + 16;
    if (m_icon) {
        PlaceWindow(m_icon.get(), {f.left + 8, centre - m_iconSize.y / 2 + 1, m_iconSize.x, m_iconSize.y});
        captionX = f.left + 8 + m_iconSize.x + 8;
    }
    PlaceWindow(GetLabel(), {captionX, f.top + 1, m_captionWidth, f.height - 1});
    const int captionCentre = f.top + 1 + (f.height - 1) / 2;
    PlaceWindow(m_expand.get(), {captionX + m_captionWidth + 8, captionCentre - m_expandSize.y / 2, m_expandSize.x,
                                 m_expandSize.y});
    PlaceWindow(m_separator.get(), {f.left, f.top + 1, f.right - f.left, 2});
}
