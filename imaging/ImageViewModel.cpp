/*
 * Turns client size, zoom and thumb positions into the rectangles of one paint, and mouse input
 * into selected, moved, resized or new overlays. Layout computes the image rectangle and thumb
 * lengths that the mouse and picking methods read, so it has to run before input is handled and
 * again after a size or zoom change. LeftDown picks one kind of action, MouseMove carries it on
 * from the last pointer position, and LeftUp hands finished rectangles to the host or the region
 * model. Decoded codes and outlines form a separate path: they are changed under a mutex, and
 * ComputeLabelBlock places the text for one code.
 */
#include "imaging/ImageViewModel.h"

#include "platform/IniFile.h"
#include "shell/Utilities.h"

namespace {

// Rows stand in the order of the LabelItem enum. The same index picks the letter in
// SetSupportedInfoItems and the entry of texts in ComputeLabelBlock, so a new or moved row needs
// the enum and that array changed alike.
const LabelItemInfo kLabelItems[kLabelCount] = {
    {"type", 1, L"ID_TEXT_IMAGE_BARCODE_TYPE", L"条码类型", "Type: "},
    {"PPM", 0, L"ID_TEXT_IMAGE_BARCODE_PPM", L"PPM", "PPM: "},
    {"time", 1, L"ID_TEXT_IMAGE_BARCODE_TIME", L"解码时间", "Time: "},
    {"contrast", 0, L"ID_TEXT_IMAGE_BARCODE_CONTRAST", L"对比度", "Contrast: "},
    {"signal", 0, L"ID_TEXT_IMAGE_BARCODE_SIGNAL", L"信噪比", "Signal: "},
    {"definition", 0, L"ID_TEXT_IMAGE_BARCODE_DEFINITION", L"清晰度", "Definition: "},
    {"defaced", 0, L"ID_TEXT_IMAGE_BARCODE_DEFACED", L"污损度", "Defaced: "},
    {"quality", 0, L"ID_TEXT_IMAGE_BARCODE_QUALITY", L"条码质量", "Quality: "},
    {"content", 1, L"ID_TEXT_IMAGE_BARCODE_CONTENT", L"条码内容", "Code: "},
};

// An empty result makes ComputeLabelBlock leave the line out, so a grade of zero or less takes no
// room.
wxString Grade(int v, bool shown) { return shown && v > 0 ? wxString::Format(wxT("%d"), v) : wxString(); }

}  // namespace

// The index is not checked; it must lie between 0 and kLabelCount - 1.
const LabelItemInfo& LabelItemAt(int index) { return kLabelItems[index]; }

// Every item counts as supported until SetSupportedInfoItems is given a reply.
LabelOptions::LabelOptions() {
    for (int i = 0; i < kLabelCount; ++i) shown[size_t(i)] = int16_t(kLabelItems[i].shownByDefault), supported[size_t(i)] = 1;
}

// The letters follow the table: 'A' is the type, 'B' the PPM, up to 'I' for the content. A reply
// of "AC" leaves type and time as they were and switches the other seven off; an empty reply
// switches off all nine. An item that becomes supported again keeps shown at 0 until something
// sets it.
void LabelOptions::SetSupportedInfoItems(const wxString& reply) {
    for (int i = 0; i < kLabelCount; ++i) {
        supported[size_t(i)] = !reply.empty() && reply.Find(wxChar(wxT('A') + i)) != wxNOT_FOUND ? 1 : 0;
        if (!supported[size_t(i)]) shown[size_t(i)] = 0;
    }
}

// Reads only the shown flags and does not consult supported, so SetSupportedInfoItems has to
// follow Load for its switching off to hold. ComputeLabelBlock treats exactly 1 as shown; other
// numbers hide the item.
void LabelOptions::Load(const wxString& iniPath) {
    const std::string path = iniPath.utf8_string();
    for (int i = 0; i < kLabelCount; ++i)
        shown[size_t(i)] = int16_t(platform::GetProfileInt(path, "Barcode", kLabelItems[i].key, kLabelItems[i].shownByDefault));
}

void LabelOptions::Save(const wxString& iniPath) const {
    const std::string path = iniPath.utf8_string();
    for (int i = 0; i < kLabelCount; ++i)
        platform::WriteProfileString(path, "Barcode", kLabelItems[i].key, std::to_string(shown[size_t(i)]));
}

OverlayPoint ScaleToView(const OverlayPoint& p, const ViewRect& r, int w, int h) {
    // Without an image size there is nothing to divide by, so the point falls on the rectangle's
    // top left corner.
    if (w <= 0 || h <= 0) return {r.left, r.top};
    // The product is formed in 64 bits so that large coordinates do not overflow before the
    // division. With a 960 wide image in a rectangle at left 10 and 480 wide, x = 480 gives 10 +
    // 480 * 480 / 960 = 250.
    return {r.left + int(int64_t(p.x) * r.Width() / w), r.top + int(int64_t(p.y) * r.Height() / h)};
}

// Places the text below the lowest corner of the code, moves it up if it would leave the image
// rectangle, then stacks the lines that are switched on and have a text. L is the line height in
// view pixels.
LabelBlock ComputeLabelBlock(const CodeInfo& c, const LabelOptions& o, const ViewRect& r, int w, int h, int L) {
    LabelBlock block;
    auto on = [&](int item) { return o.shown[size_t(item)] == 1; };
    const wxString texts[kLabelCount] = {
        c.symbologyName, c.moduleWidthText, c.timeText, Grade(c.contrast, on(kLabelContrast)),
        Grade(c.snr, on(kLabelSignal)), Grade(c.definition, on(kLabelDefinition)), Grade(c.stained, on(kLabelDefaced)),
        on(kLabelQuality) && c.quality > 0 ? ScoreToGradeLetter(c.quality) : wxString(), c.dataText};
    // One line is always counted, plus PPM, content and time when they are shown and filled; the
    // grade lines do not add to it. With L = 16 and both PPM and content present this is 48.
    block.countedHeight = L * (1 + (on(kLabelPpm) && !c.moduleWidthText.empty()) +
                               (on(kLabelContent) && !c.dataText.empty()) + (on(kLabelTime) && !c.timeText.empty()));
    // Starting at the top edge gives a code without usable corners a block at the top of the
    // image.
    int lowest = r.top;
    for (int i = 0; i < UsableCorners(c.cornerCount); ++i) {
        const CodePoint& p = c.corners[size_t(i)];
        lowest = std::max(lowest, ScaleToView({p.x, p.y}, r, w, h).y);
    }
    block.top = lowest;
    // With a counted height of 48, a lowest corner at 450 and the bottom edge at 480, the end
    // would be 498, so the block starts at 432 instead.
    if (block.top + block.countedHeight > r.bottom) block.top = r.bottom - block.countedHeight;
    const OverlayPoint tl = ScaleToView({c.box[0], c.box[1]}, r, w, h);
    const OverlayPoint br = ScaleToView({c.box[2], c.box[3]}, r, w, h);
    // Only the horizontal positions of the scaled box are used. The bottom is a placeholder until
    // the lines have been stacked and their real end is known.
    block.outlineArea = {tl.x, block.top, br.x, block.top};
    int y = block.top;
    for (int i = 0; i < kLabelCount; ++i) {
        // Skipped items do not advance y, so the remaining lines close up without gaps.
        if (texts[i].empty() || !on(i)) continue;
        block.lines.push_back({wxString::FromUTF8(kLabelItems[i].label), texts[i], y});
        y += L;
    }
    block.outlineArea.bottom = y;
    return block;
}

// Both limits are exclusive: for a largest value of 100, 81 gives 0, 80 and 51 give 1, and 50
// gives 2. With a largest value of 0, a value of 0 or less gives 2.
int ValueBarColour(int value, int largest) {
    if (value > largest * 8 / 10) return 0;
    if (value > largest / 2) return 1;
    return 2;
}

// Results below 3 become 2, and the cap then keeps the dot inside its cell: a cell of 40 at 50
// percent gives 20, a cell of 10 at 10 percent gives 2, and a cell of 1 gives 1.
int DotSize(int cell, int percentage) {
    if (cell <= 0) return 0;
    int size = cell * percentage / 100;
    if (size < 3) size = 2;
    return std::min(size, cell);
}

wxString GettingImageText(const wxString& text, int counter) {
    wxString out = text;
    // Spaces fill the places not yet reached, so the string keeps its length while the counter
    // runs; a counter of 2 adds two dots and four spaces.
    for (int i = 0; i < 6; ++i) out += i < counter ? wxT('.') : wxT(' ');
    return out;
}

// ----------------------------------------------------------------------------- model

CImageViewModel::CImageViewModel() {
    // The first five positions are fixed: ShowFixed addresses them by number and LeftUp chooses
    // the host call by index. Anything inserted before kFixedOverlays would shift both.
    m_overlays.push_back(std::make_unique<CDrawBarCodeArea>());
    m_overlays.push_back(std::make_unique<CDrawBarCodeArea>());
    m_overlays.push_back(std::make_unique<CDrawBarCodeTrevik>());
    auto rect = std::make_unique<CDrawBarCodeROI>();
    rect->handleSize = 8;
    rect->showNumber = false;
    m_overlays.push_back(std::move(rect));
    auto aim = std::make_unique<CDrawBarCodeAimed>();
    aim->handleSize = 8;
    m_overlays.push_back(std::move(aim));
    // Hidden spares that AddRegionOverlay takes into use before it allocates further shapes.
    for (int i = 0; i < kSpareRegions; ++i) {
        auto region = std::make_unique<CDrawBarCodeROI>();
        region->handleSize = 8;
        m_overlays.push_back(std::move(region));
    }
}

void CImageViewModel::SetZoomIndex(int index) {
    // Keeps ZoomFactor inside its table. The thumbs are not touched here; the next Layout fits
    // them to the new length.
    m_zoom = std::clamp(index, 0, int(kZoomFactors.size()) - 1);
}

// Relies on the thumb lengths of the latest Layout. With a client height of 400 and a thumb of 194
// the top may run from 4 to 400 - 8 - 194 = 198. The inner max keeps the upper limit from dropping
// below the lower one in a tiny window, which std::clamp does not allow.
void CImageViewModel::ClampThumbs() {
    const ViewRect& c = m_layout.client;
    const int vLen = m_layout.vThumb.Height(), hLen = m_layout.hThumb.Width();
    m_vThumbTop = std::clamp(m_vThumbTop, kBar, std::max(kBar, c.bottom - 2 * kBar - vLen));
    m_hThumbLeft = std::clamp(m_hThumbLeft, kBar, std::max(kBar, c.right - 2 * kBar - hLen));
}

const ViewLayout& CImageViewModel::Layout(int cw, int ch) {
    // Zoom factors are in tenths, so 20 means twice the size; hence the factors of 10 below.
    const int b = kBar, z = ZoomFactor();
    ViewLayout& l = m_layout;
    l.client = {0, 0, cw, ch};
    l.zoomed_ = Zoomed();
    l.vTrack = {cw - b, 0, cw, ch - b};
    l.hTrack = {0, ch - b, cw - b, ch};
    // A thumb covers the share of its track that the zoom leaves visible, the track being
    // shortened by one bar at each end. For a height of 400 and a factor of 20 this is (396 - 8) *
    // 10 / 20 = 194.
    const int vLen = ((ch - b) - 2 * b) * 10 / z, hLen = ((cw - b) - 2 * b) * 10 / z;
    l.vThumb = {cw - b + 1, m_vThumbTop, cw - 1, m_vThumbTop + vLen};
    // After the window shrinks or the zoom drops, a kept position may reach past the track's end;
    // the thumb is then pushed back at full length.
    if (l.vThumb.bottom > (ch - b) - b) l.vThumb.bottom = (ch - b) - b, l.vThumb.top = l.vThumb.bottom - vLen;
    l.hThumb = {m_hThumbLeft, ch - b + 1, m_hThumbLeft + hLen, ch - 1};
    if (l.hThumb.right > (cw - b) - b) l.hThumb.right = (cw - b) - b, l.hThumb.left = l.hThumb.right - hLen;
    // The corrected positions are stored so that the next drag starts from where the thumbs are
    // drawn.
    m_vThumbTop = l.vThumb.top, m_hThumbLeft = l.hThumb.left;

    const bool zoomedImage = Zoomed() && m_hasImage;
    if (m_hasImage && imageWidth > 0 && imageHeight > 0) {
        const int aw = cw - (zoomedImage ? b : 0), ah = ch - (zoomedImage ? b : 0);
        int w = aw, h = ah;
        // Compares the two aspect ratios by cross multiplication, which avoids rounding. A 960 by
        // 480 image in a 1000 by 400 area gives 480000 > 384000, so the height limits it: the
        // width becomes 800 and the left edge 100.
        if (int64_t(aw) * imageHeight > int64_t(ah) * imageWidth) w = int(int64_t(ah) * imageWidth / imageHeight);
        else h = int(int64_t(aw) * imageHeight / imageWidth);
        l.image = {(aw - w) / 2, (ah - h) / 2, (aw - w) / 2 + w, (ah - h) / 2 + h};
    } else {
        // Without an image the client area stands in, so later calculations still have a rectangle
        // to work with.
        l.image = l.client;
    }
    const int iw = l.image.Width(), ih = l.image.Height();
    l.overview.right = cw - (zoomedImage ? b : 0) - 4;
    // The overview has a third of the fitted image's width and height; the highlight and the
    // overview drag depend on this ratio.
    l.overview.left = l.overview.right - iw / 3;
    l.overview.bottom = l.image.bottom - 1;
    l.overview.top = l.overview.bottom - ih / 3;
    l.zoomed = {l.image.left, l.image.top, l.image.left + iw * z / 10, l.image.top + ih * z / 10};
    // The length of the track between its end gaps, on which the thumb's offset is taken as a
    // fraction. With a height of 400 it is 388, so a thumb 97 below its start puts the source a
    // quarter of the way down the image. The checks for a positive length avoid dividing by zero
    // in a tiny window.
    const int sx = cw - 3 * b, sy = ch - 3 * b;
    const int fx = sx > 0 ? (l.hThumb.left - b) : 0, fy = sy > 0 ? (l.vThumb.top - b) : 0;
    l.source.left = l.image.left + (sx > 0 ? iw * fx / sx : 0);
    l.source.top = l.image.top + (sy > 0 ? ih * fy / sy : 0);
    l.source.right = l.source.left + iw * 10 / z;
    l.source.bottom = l.source.top + ih * 10 / z;
    const int ow = l.overview.Width(), oh = l.overview.Height();
    l.highlight.left = l.overview.left + (sx > 0 ? ow * fx / sx : 0);
    l.highlight.top = l.overview.top + (sy > 0 ? oh * fy / sy : 0);
    // The extra 3 brings the source size down to the overview's scale: an image 960 wide at factor
    // 20 has a source of 480 and a highlight of 160 in an overview of 320.
    l.highlight.right = l.highlight.left + iw * 10 / (3 * z);
    l.highlight.bottom = l.highlight.top + ih * 10 / (3 * z);
    return l;
}

// ----------------------------------------------------------------------------- overlays

int CImageViewModel::IndexOf(const CDrawBarCodeArea* shape) const {
    for (size_t i = 0; i < m_overlays.size(); ++i)
        if (m_overlays[i].get() == shape) return int(i);
    return -1;
}

// Hiding affects this overlay alone. Showing first hides everything from index 1 on, regions
// included, so the overlay's own flags must be set after that loop. Overlay 0 keeps its state.
void CImageViewModel::ShowFixed(int index, bool show, bool select, int l, int t, int r, int b) {
    CDrawBarCodeArea& o = *m_overlays[size_t(index)];
    if (!show) {
        o.visible = o.selected = false;
        return;
    }
    for (size_t i = 1; i < m_overlays.size(); ++i) m_overlays[i]->visible = m_overlays[i]->selected = false;
    o.SetTopLeft(l, t);
    o.SetBottomRight(r, b);
    o.visible = true;
    o.selected = select;
}

void CImageViewModel::SetDecodeAreaOverlay(bool show, int l, int t, int r, int b) { ShowFixed(1, show, true, l, t, r, b); }
// Shown without selection, unlike the other three fixed overlays, which can be dragged at once.
void CImageViewModel::SetCenterBoxOverlay(bool show, int l, int t, int r, int b) { ShowFixed(2, show, false, l, t, r, b); }
void CImageViewModel::SetDecodeRectOverlay(bool show, int l, int t, int r, int b) { ShowFixed(3, show, true, l, t, r, b); }

void CImageViewModel::SetAimBoxOverlay(bool show, int l, int t, int r, int b, int aimX, int aimY) {
    ShowFixed(4, show, true, l, t, r, b);
    if (show) m_overlays[4]->aimX = aimX, m_overlays[4]->aimY = aimY;
}

void CImageViewModel::HideAllOverlays() {
    for (auto& o : m_overlays) o->visible = o->selected = false;
}

// Returns null for an empty rectangle or an unknown overlay image size. The array keeps ownership;
// since it holds pointers, a returned shape stays where it is when the array grows.
CDrawBarCodeArea* CImageViewModel::AddRegionOverlay(int l, int t, int r, int b) {
    if (r <= l || b <= t || overlayImageWidth == 0 || overlayImageHeight == 0) return nullptr;
    CDrawBarCodeArea* shape = nullptr;
    for (size_t i = kFixedOverlays; i < m_overlays.size() && !shape; ++i)
        if (!m_overlays[i]->visible) shape = m_overlays[i].get();
    if (!shape) {
        auto region = std::make_unique<CDrawBarCodeROI>();
        region->handleSize = 8;
        shape = region.get();
        m_overlays.push_back(std::move(region));
    }
    // Regions are not shown together with the decode area or the centre box.
    for (int i : {1, 2}) m_overlays[size_t(i)]->visible = m_overlays[size_t(i)]->selected = false;
    shape->SetTopLeft(l, t);
    shape->SetBottomRight(r, b);
    shape->visible = true;
    shape->selected = false;
    return shape;
}

// Also hides the regions, which frees their shapes for AddRegionOverlay.
void CImageViewModel::DeselectRegions() {
    for (size_t i = kFixedOverlays; i < m_overlays.size(); ++i) m_overlays[i]->visible = m_overlays[i]->selected = false;
}

CDrawBarCodeArea* CImageViewModel::FirstSelected() const {
    for (const auto& o : m_overlays)
        if (o->selected) return o.get();
    return nullptr;
}

bool CImageViewModel::CanEditOverlays() const {
    // A missing host counts as not live. Zoom must be off because dragging maps through the fitted
    // image rectangle, not the zoomed part.
    return editingEnabled && !(m_host && m_host->LiveRunning()) && m_zoom == 0;
}

int CImageViewModel::RegionNumber(const CDrawBarCodeArea* shape) const {
    return m_regions ? m_regions->RegionNumber(shape) : 0;
}

// ----------------------------------------------------------------------------- results

void CImageViewModel::AddDecodeOverlay(std::unique_ptr<CodeInfo> record, bool clearFirst) {
    // Clearing has to come before the lock below, as ClearDecodeOverlays takes the same
    // non-recursive mutex. It also happens for a null record, so that call simply empties the
    // list.
    if (clearFirst) ClearDecodeOverlays();
    if (!record) return;
    std::lock_guard<std::mutex> hold(m_listLock);
    m_resultsPresent = true;
    ComputeBox(*record, imageWidth, imageHeight);
    m_results.push_back(std::move(record));
}

void CImageViewModel::AddCodeOutline(std::unique_ptr<DbnnPolygon> record, bool clearFirst) {
    // Same order as in AddDecodeOverlay, for the same mutex. Outlines do not affect
    // ResultsPresent.
    if (clearFirst) ClearCodeOutlines();
    if (!record) return;
    std::lock_guard<std::mutex> hold(m_listLock);
    ComputeBox(*record, imageWidth, imageHeight);
    m_outlines.push_back(std::move(record));
}

void CImageViewModel::ClearDecodeOverlays() {
    std::lock_guard<std::mutex> hold(m_listLock);
    m_results.clear();
    m_resultsPresent = false;
}

void CImageViewModel::ClearCodeOutlines() {
    std::lock_guard<std::mutex> hold(m_listLock);
    m_outlines.clear();
}

// ----------------------------------------------------------------------------- point picking

void CImageViewModel::StartPointSelection() {
    // Drops an earlier pick, so GetSelectedPoint returns false until the next LeftDown, which also
    // releases the mouse held here.
    m_picking = true, m_picked = false, m_pickedAt = {};
    if (m_host) m_host->HoldMouse(true), m_host->TakeFocus();
}

// Converts the stored view position to device pixels with the image rectangle of the latest
// Layout. With the rectangle at left 100 and 800 wide and an image 960 wide, a click at 500 gives
// 400 * 960 / 800 = 480. Clicks beside the image are clamped to 0 or to the full width or height.
bool CImageViewModel::GetSelectedPoint(int& x, int& y) const {
    if (!m_picked) return false;
    const ViewRect& r = m_layout.image;
    x = m_pickedAt.x, y = m_pickedAt.y;
    if (!r.IsEmpty()) {
        x = (m_pickedAt.x - r.left) * imageWidth / r.Width();
        y = (m_pickedAt.y - r.top) * imageHeight / r.Height();
    }
    x = std::clamp(x, 0, std::max(imageWidth, 0));
    y = std::clamp(y, 0, std::max(imageHeight, 0));
    return true;
}

// ----------------------------------------------------------------------------- mouse

OverlayPoint CImageViewModel::Mapped(const CDrawBarCodeArea& s, int x, int y) const {
    // Uses the overlay image size, which is separate from imageWidth and imageHeight and may
    // differ from them.
    return s.MapPoint(x, y, m_layout.image, overlayImageWidth, overlayImageHeight);
}

OverlayPoint CImageViewModel::ClampToImage(int x, int y) const {
    const ViewRect& r = m_layout.image;
    return {std::clamp(x, r.left, std::max(r.left, r.right)), std::clamp(y, r.top, std::max(r.top, r.bottom))};
}

// Walks from the last overlay to the first, so where several overlap the one added later is found.
// The test calls BeginDrag on the shapes it visits, so it is more than a lookup; with interior
// set, a visible shape also counts when the point gives it any cursor code.
CDrawBarCodeArea* CImageViewModel::OverlayUnder(int x, int y, bool interior) {
    for (size_t i = m_overlays.size(); i-- > 0;) {
        CDrawBarCodeArea& o = *m_overlays[i];
        const OverlayPoint p = Mapped(o, x, y);
        if (o.BeginDrag(p.x, p.y, !interior)) return &o;
        if (interior && o.visible && o.CursorCode(p.x, p.y) != kHandleNone) return &o;
    }
    return nullptr;
}

// MouseMove and LeftUp act on each selected overlay, so leaving a second one selected would move
// and report both. The shape must not be null.
void CImageViewModel::SelectOnly(CDrawBarCodeArea* shape) {
    for (auto& o : m_overlays) o->selected = false;
    shape->selected = true;
}

void CImageViewModel::LeftDown(int x, int y) {
    // Picking comes before the image check, so a point can be picked without an image; the click
    // does nothing else.
    if (m_picking) {
        m_pickedAt = {x, y};
        m_picked = true, m_picking = false;
        if (m_host) m_host->HoldMouse(false), m_host->PointPicked();
        return;
    }
    if (m_host) m_host->TakeFocus();
    if (!m_hasImage) return;
    if (m_numbering) {
        if (!editingEnabled) return;
        CDrawBarCodeArea* shape = OverlayUnder(x, y, true);
        // Each click gives the region hit the next number. With three regions the counter reaches
        // 4 after the third click, slot 4 is empty, and numbering ends with the counter back at 1.
        // A click that misses leaves the counter alone.
        if (!shape || !m_regions || !m_regions->MoveRegion(shape, m_nextNumber)) return;
        ++m_nextNumber;
        if (m_regions->IsRegionSlotEmpty(m_nextNumber)) m_numbering = false, m_nextNumber = 1;
        Repaint();
        return;
    }
    // LeftUp releases this again, also when the press started no drag.
    if (m_host) m_host->HoldMouse(true);
    if (Zoomed()) {
        const ViewLayout& l = m_layout;
        if (l.vThumb.Contains(x, y) || l.hThumb.Contains(x, y)) {
            m_thumbDrag = l.vThumb.Contains(x, y) ? kThumbVertical : kThumbHorizontal;
            m_last = {x, y};
            if (m_host) m_host->ShowCompanions(false);
            return;
        }
        // A press in the overview is used up here, but only one inside the highlight starts a
        // drag.
        if (l.overview.Contains(x, y)) {
            if (l.highlight.Contains(x, y)) m_overviewDrag = true, m_last = {x, y};
            if (m_host) m_host->ShowCompanions(false);
            return;
        }
    }
    if (!CanEditOverlays()) return;
    m_buttonDown = true;
    m_last = {x, y};
    if (m_host) m_host->ShowCompanions(false);
    // The overlay already selected gets the first chance, so another one lying over it does not
    // take the drag away.
    if (CDrawBarCodeArea* first = FirstSelected()) {
        const OverlayPoint p = Mapped(*first, x, y);
        if (first->BeginDrag(p.x, p.y, true)) return;
    }
    if (CDrawBarCodeArea* under = OverlayUnder(x, y, false)) {
        SelectOnly(under);
        Repaint();
        return;
    }
    if (!multiRegionEditing) return;
    // A press on free space opens a rubber band, held inside the image, if the model has room for
    // another region. The region itself is created in LeftUp.
    if (m_regions && m_regions->CanAddRegion()) {
        m_band = true;
        m_bandStart = m_bandEnd = ClampToImage(x, y);
    }
    Repaint();
}

void CImageViewModel::MouseMove(int x, int y) {
    if (m_numbering) return;
    const int dx = x - m_last.x, dy = y - m_last.y;
    if (m_thumbDrag != kThumbNone) {
        if (m_thumbDrag == kThumbHorizontal) m_hThumbLeft += dx;
        else m_vThumbTop += dy;
        ClampThumbs();
        if (dx || dy) Repaint();
        m_last = {x, y};
        return;
    }
    if (m_overviewDrag) {
        // The overview shows the image at a third of its size, so one pixel there corresponds to
        // three pixels of thumb travel.
        m_hThumbLeft += 3 * dx, m_vThumbTop += 3 * dy;
        ClampThumbs();
        m_last = {x, y};
        Repaint();
        return;
    }
    // Hovering already selects: the current overlay stays selected while the pointer is on it,
    // otherwise the one under the pointer takes over. A press can then start its drag directly.
    if (!m_buttonDown) {
        CDrawBarCodeArea* first = FirstSelected();
        if (first) {
            const OverlayPoint p = Mapped(*first, x, y);
            if (first->BeginDrag(p.x, p.y, true)) return;
        }
        if (CDrawBarCodeArea* under = OverlayUnder(x, y, false)) {
            SelectOnly(under);
            Repaint();
        }
        return;
    }
    if (m_band) {
        m_bandEnd = ClampToImage(x, y);
        Repaint();
        return;
    }
    if ((dx || dy) && m_zoom == 0) {
        for (auto& o : m_overlays) {
            if (!o->selected) continue;
            // Adding the distance to the image corner lets the point mapping convert a movement
            // into the overlay's own units.
            const OverlayPoint step = Mapped(*o, m_layout.image.left + dx, m_layout.image.top + dy);
            o->DragBy(step.x, step.y);
        }
    }
    m_last = {x, y};
    Repaint();
}

void CImageViewModel::LeftUp(int x, int y) {
    if (m_numbering) return;
    // Copied because the flags are reset before the branches below need them.
    const bool thumb = m_thumbDrag != kThumbNone, band = m_band;
    if (m_host) m_host->ShowCompanions(true), m_host->HoldMouse(false);
    if (thumb) Repaint();
    m_thumbDrag = kThumbNone, m_buttonDown = false, m_overviewDrag = false, m_band = false;
    if (band) {
        CDrawBarCodeArea* added = nullptr;
        AddRegionFromRect(m_bandStart.x, m_bandStart.y, m_bandEnd.x, m_bandEnd.y, &added);
        CDrawBarCodeArea* first = Overlay(kFixedOverlays);
        // A first region that covers the whole image, as DeleteAllRegions leaves behind, gives way
        // to the newly drawn one. It is deleted after the new region was added, so the model is
        // not emptied in between.
        if (added && first && first != added && first->visible && first->IsFullImage()) {
            first->visible = first->selected = false;
            if (m_regions) m_regions->DeleteRegionOfShape(first);
        }
        Repaint();
        return;
    }
    if (!m_hasImage || !CanEditOverlays() || !m_host) return;
    for (size_t i = 0; i < m_overlays.size(); ++i) {
        CDrawBarCodeArea& o = *m_overlays[i];
        if (!o.selected) continue;
        const OverlayPoint p = Mapped(o, x, y);
        o.EndDrag(p.x, p.y);
        // The index decides which setting receives the rectangle; the centre box at index 2 is not
        // passed on. Arguments go left, right, top, bottom.
        if (i == 0) m_host->SetImageRoiFromArea(o.left, o.right, o.top, o.bottom);
        else if (i == 1) m_host->SetCropFromRect(o.left, o.right, o.top, o.bottom);
        else if (i == 3) m_host->SetDecodeAreaFromRect(o.left, o.right, o.top, o.bottom);
        else if (i == 4) m_host->SetAimAreaFromRect(o.aimX - o.left, o.right - o.aimX, o.aimY - o.top, o.bottom - o.aimY);
        else if (i >= size_t(kFixedOverlays)) m_host->SetRegionRect(o.left, o.right, o.top, o.bottom, &o);
    }
}

void CImageViewModel::AddRegionFromRect(int x0, int y0, int x1, int y1) { AddRegionFromRect(x0, y0, x1, y1, nullptr); }

// Accepts corners in any order. A click without movement gives two equal points, which
// AddRegionOverlay refuses, so neither an overlay nor a model entry results and added receives
// null.
void CImageViewModel::AddRegionFromRect(int x0, int y0, int x1, int y1, CDrawBarCodeArea** added) {
    if (x0 > x1) std::swap(x0, x1);
    if (y0 > y1) std::swap(y0, y1);
    // A temporary shape that only supplies the region mapping; it does not join the overlay array.
    const CDrawBarCodeROI mapper(overlayImageWidth, overlayImageHeight);
    OverlayPoint a = Mapped(mapper, x0, y0), b = Mapped(mapper, x1, y1);
    if (a.x > b.x) std::swap(a.x, b.x);
    if (a.y > b.y) std::swap(a.y, b.y);
    // A corner on the image's right or bottom edge maps one past the last pixel.
    const int maxX = std::max(overlayImageWidth - 1, 0), maxY = std::max(overlayImageHeight - 1, 0);
    a = {std::clamp(a.x, 0, maxX), std::clamp(a.y, 0, maxY)};
    b = {std::clamp(b.x, 0, maxX), std::clamp(b.y, 0, maxY)};
    CDrawBarCodeArea* shape = AddRegionOverlay(a.x, a.y, b.x, b.y);
    if (added) *added = shape;
    if (!shape || !m_regions) return;
    m_regions->AddRegion(a.x, a.y, b.x, b.y, shape);
    // Called after AddRegion so that the new region is in the model when the value is built.
    m_regions->BuildValue();
}

bool CImageViewModel::Wheel(int rotation) {
    // False tells the caller that the wheel was not used, as there is nothing to scroll at the
    // base zoom.
    if (!Zoomed() || !m_hasImage) return false;
    m_vThumbTop += rotation > 0 ? 10 : -10;
    ClampThumbs();
    Repaint();
    return true;
}

void CImageViewModel::FocusLost() { m_numbering = false, m_nextNumber = 1; }

void CImageViewModel::DeleteKeyUp() {
    if (!m_numbering && editingEnabled) DeleteSelectedRegion();
}

ViewCursor CImageViewModel::CursorAt(int x, int y) const {
    if (m_picking) return kCursorCross;
    if (!m_hasImage || m_numbering) return kCursorDefault;
    // Checks follow the order of LeftDown, so the cursor announces what a press would do there.
    if (Zoomed() && m_layout.overview.Contains(x, y))
        return m_layout.highlight.Contains(x, y) ? kCursorMoveAll : kCursorArrow;
    if (!CanEditOverlays()) return kCursorDefault;
    for (const auto& o : m_overlays) {
        if (!o->selected) continue;
        const OverlayPoint p = Mapped(*o, x, y);
        switch (o->CursorCode(p.x, p.y)) {
        case kHandleNone: continue;
        case kHandleMove: return kCursorMoveAll;
        case kHandleTopLeft:
        case kHandleBottomRight: return kCursorSizeNWSE;
        case kHandleLeft:
        case kHandleRight: return kCursorSizeWE;
        case kHandleTop:
        case kHandleBottom: return kCursorSizeNS;
        // Takes the handle codes not listed above, among them the remaining two corners.
        default: return kCursorSizeNESW;
        }
    }
    const bool add = multiRegionEditing && m_regions && m_regions->CanAddRegion() && m_layout.image.Contains(x, y);
    return add ? kCursorCross : kCursorArrow;
}

ViewRect CImageViewModel::BandRect(bool& dotted) const {
    // A band drawn to the left or upwards is dotted; the rectangle returned is ordered either way.
    dotted = m_bandEnd.x < m_bandStart.x || m_bandEnd.y < m_bandStart.y;
    return {std::min(m_bandStart.x, m_bandEnd.x), std::min(m_bandStart.y, m_bandEnd.y),
            std::max(m_bandStart.x, m_bandEnd.x), std::max(m_bandStart.y, m_bandEnd.y)};
}

// ----------------------------------------------------------------------------- menu and commands

bool CImageViewModel::ContextMenuAllowed() const {
    return contextMenuEnabled && !m_picking && !(m_host && m_host->LoadedFilesPending());
}

std::vector<ViewMenuItem> CImageViewModel::MenuItems(bool fullScreen, bool pictureTest) const {
    std::vector<ViewMenuItem> items;
    // Region commands need an image and no live run; deleting a single region also needs a
    // selection.
    const bool regions = multiRegionEditing && m_hasImage && !(m_host && m_host->LiveRunning());
    if (regions && FirstSelected()) items.push_back({ID_DELETE_AREA, L"ID_FRDTEXT_DELETE_AREA", L"删除选定区域"});
    if (regions) {
        items.push_back({ID_DELETE_ALL_AREAS, L"ID_FRDTEXT_DELETE_ALLAREA", L"删除所有区域"});
        items.push_back({ID_ADD_MULTI_AREAS, L"ID_MENU_ADD_MULAREA", L"添加多区域"});
        if (m_numbering) items.push_back({ID_AREA_NUMBERING, L"ID_FRDTEXT_AREA_ORDER_STOP", L"停止排列区域编号"});
        else items.push_back({ID_AREA_NUMBERING, L"ID_FRDTEXT_AREA_ORDER_START", L"开始排列区域编号"});
    }
    if (pictureTest) {
        items.push_back({ID_LOAD_IMAGE, L"ID_FRDTEXT_SENDIMAGE_LOAD", L"加载图像"});
        items.push_back({ID_LOAD_IMAGE_FOLDER, L"ID_FRDTEXT_SENDIMAGE_LOAD_PATH", L"加载路径"});
    }
    items.push_back({ID_LABEL_ITEMS, L"ID_TEXT_IMAGE_BARCODE_DIS", L"图像条码显示信息"});
    if (fullScreen) items.push_back({ID_FULL_SCREEN, L"ID_FULLSCREEN_CANCEL", L"取消全屏"});
    else items.push_back({ID_FULL_SCREEN, L"ID_FULLSCREEN", L"全屏"});
    return items;
}

void CImageViewModel::DeleteSelectedRegion() {
    CDrawBarCodeArea* shape = FirstSelected();
    // The model is asked before the overlay is hidden, so a refusal leaves both unchanged.
    if (!shape || !m_regions || !m_regions->CanDeleteRegion()) return;
    shape->visible = shape->selected = false;
    m_regions->DeleteRegionOfShape(shape);
    Repaint();
}

void CImageViewModel::DeleteAllRegions() {
    // Hiding comes first so that the full-image region added below reuses the first region
    // position, which is where LeftUp looks for it. The rectangle is taken from the latest Layout.
    DeselectRegions();
    if (m_regions) m_regions->ClearRegions();
    const ViewRect& r = m_layout.image;
    AddRegionFromRect(r.left, r.top, r.right, r.bottom, nullptr);
    Repaint();
}

void CImageViewModel::ToggleNumbering() {
    m_numbering = !m_numbering;
    // Starting and stopping both reset the counter, so a new round begins at 1.
    m_nextNumber = 1;
}
