/*
 * Keeps image regions in a fixed row of slots and converts between them and the text of the CADMRI
 * value. Load takes the ranges first, since they fix the slot count, and then the regions. Edits
 * by shape handle look up the slot, change it and let BuildValue compose the text and hand it to
 * the model's own item. The holder lock guards the model's existence, the value lock the item's
 * command object and device value; where both are needed, the holder lock is taken first.
 */
#include "description/CadmriMnt.h"

#include "shell/Parse.h"

#include <algorithm>
#include <cstddef>
#include <mutex>

namespace {

std::unique_ptr<CCadmriMnt>& Holder() {
    static std::unique_ptr<CCadmriMnt> model;
    return model;
}

// Command objects of batch jobs reach the model from pool threads while they read
// their devices: its creation and the device value they store are guarded.
std::mutex& HolderLock() {
    static std::mutex lock;
    return lock;
}

// "a-b" split at the first '-' that is not the first character; a single number
// is both ends.
CCadmriMnt::Range ParseRangePart(const wxString& text) {
    // The search starts at position 1 so that a leading minus sign stays with the first number:
    // "1-8" splits into 1 and 8, "-5-10" splits at its second '-'.
    size_t dash = text.find(wxT('-'), 1);
    if (dash == wxString::npos) {
        int n = static_cast<int>(LeadingDecimal(text));
        return {n, n};
    }
    return {static_cast<int>(LeadingDecimal(text.substr(0, dash))),
            static_cast<int>(LeadingDecimal(text.substr(dash + 1)))};
}

int TagNumber(const CParse& parse, const wxChar* tag) {
    int n = 0;
    parse.GetInt(tag, n);
    return n;
}

// The regions of a value text in `count` slots (a zero rectangle is a free slot).
std::vector<RegionRect> ParseRegions(const wxString& text, size_t count) {
    std::vector<RegionRect> rects(count);
    size_t s = text.find(wxT('S'));
    if (s == wxString::npos) return rects;
    // The count before 'S' is not used, as the caller gives the slot count. In
    // "2S0I10L20T300R200B" the first piece is "0I10L20T300R200B", which sets slot 0 to 10, 20,
    // 300, 200.
    wxString rest = text.substr(s + 1);
    int index = 0;
    for (;;) {
        size_t b = rest.find(wxT('B'));
        if (b == wxString::npos) break;
        wxString piece = rest.substr(0, b + 1);
        rest.erase(0, b + 1);
        CParse parse(piece, 0);
        parse.GetInt(wxT("I"), index);  // a piece without an index keeps the previous one
        RegionRect rect{TagNumber(parse, wxT("L")), TagNumber(parse, wxT("T")), TagNumber(parse, wxT("R")),
                        TagNumber(parse, wxT("B"))};
        // An index outside the slots is dropped; for an index named twice the later rectangle
        // stays.
        if (index >= 0 && index < static_cast<int>(count)) rects[static_cast<size_t>(index)] = rect;
    }
    return rects;
}

// "%dS", the regions numbered without gaps, then the free indexes; empty without slots.
wxString ComposeRegions(const std::vector<RegionRect>& rects) {
    if (rects.empty()) return wxString();
    wxString value = wxString::Format(wxT("%dS"), static_cast<int>(rects.size()));
    // The order is kept but gaps close: two slots with the one region 1, 2, 3, 4 in the second
    // give "2S0I1L2T3R4B1I0L0T0R0B".
    int index = 0;
    for (const RegionRect& rect : rects) {
        if (rect.IsEmpty()) continue;
        value += wxString::Format(wxT("%dI%dL%dT%dR%dB"), index++, rect.left, rect.top, rect.right, rect.bottom);
    }
    for (; index < static_cast<int>(rects.size()); ++index) value += wxString::Format(wxT("%dI0L0T0R0B"), index);
    return value;
}

}  // namespace

CCadmriMnt& CCadmriMnt::Instance() {
    std::lock_guard<std::mutex> hold(HolderLock());
    auto& model = Holder();
    if (!model) model = std::make_unique<CCadmriMnt>();
    return *model;
}

void CCadmriMnt::DeleteInstance() {
    std::lock_guard<std::mutex> hold(HolderLock());
    Holder().reset();
}

bool CCadmriMnt::HasInstance() {
    std::lock_guard<std::mutex> hold(HolderLock());
    return Holder() != nullptr;
}

void CCadmriMnt::TakeDeviceValue(const ICommandObject* source, const wxString& value) {
    std::lock_guard<std::mutex> hold(HolderLock());
    CCadmriMnt* model = Holder().get();
    if (!model || !source) return;
    // The holder lock stays held here so that DeleteInstance cannot destroy the model while the
    // value is written.
    std::lock_guard<std::mutex> values(model->m_valueLock);
    if (model->m_item.m_cmdObject == source) model->m_item.m_deviceValue = value;
}

bool CCadmriMnt::IsBoundTo(const ICommandObject* cmdObject) {
    std::lock_guard<std::mutex> hold(HolderLock());
    CCadmriMnt* model = Holder().get();
    if (!model || !cmdObject) return false;
    std::lock_guard<std::mutex> values(model->m_valueLock);
    return model->m_item.m_cmdObject == cmdObject;
}

CCadmriMnt::CCadmriMnt() {
    m_item.m_commandName = wxT("CADMRI");
    m_item.m_controlType = wxT("CADMRI");
    m_item.m_friendlyText = wxT("ROI");
}

CCadmriMnt::~CCadmriMnt() = default;

void CCadmriMnt::DetachCommandObject(const ICommandObject* cmdObject) {
    if (m_item.m_cmdObject != cmdObject) return;
    // The recorder is reached through the command object, so it must forget the item before the
    // pointer is cleared.
    if (IChangeRecorder* undo = cmdObject ? m_item.m_cmdObject->GetUndoList() : nullptr) undo->Forget(&m_item);
    std::lock_guard<std::mutex> hold(m_valueLock);
    m_item.m_cmdObject = nullptr;
}

void CCadmriMnt::Load(ICommandObject* cmdObject) {
    if (m_rangeText.empty()) return;
    // ParseRanges has to come first: ParseValue fills the slots it finds and drops regions
    // numbered beyond them.
    ParseRanges(m_rangeText);
    ParseValue(m_currentText);
    m_loaded = true;
    {
        std::lock_guard<std::mutex> hold(m_valueLock);
        m_item.m_cmdObject = cmdObject;
    }
    m_item.LoadDeviceValue(m_currentText);
}

void CCadmriMnt::ParseRanges(const wxString& text) {
    CParse parse(text, 0);
    wxString part;
    m_count = ParseRangePart(parse.GetString(part, wxT("S")));
    m_left = ParseRangePart(parse.GetString(part, wxT("L")));
    m_top = ParseRangePart(parse.GetString(part, wxT("T")));
    m_right = ParseRangePart(parse.GetString(part, wxT("R")));
    m_bottom = ParseRangePart(parse.GetString(part, wxT("B")));
    // The range comes from the device: a count beyond any real reader's is refused
    // like an empty one rather than taken as an allocation.
    const int64_t slots = static_cast<int64_t>(m_count.second) - m_count.first + 1;
    // A count of "1-8" gives 8 slots. A refused count leaves the former slots as they are,
    // although the ranges above are already replaced.
    if (slots <= 0 || slots > kMaxSlots) return;
    if (static_cast<int>(m_slots.size()) != slots) m_slots.assign(static_cast<size_t>(slots), Slot{});
    for (Slot& slot : m_slots) slot = Slot{};
}

void CCadmriMnt::ParseValue(const wxString& text) {
    const std::vector<RegionRect> rects = ParseRegions(text, m_slots.size());
    // The shape handles go with the old regions; CreateShapes makes new ones.
    for (size_t i = 0; i < m_slots.size(); ++i) m_slots[i] = Slot{rects[i], nullptr};
}

wxString CCadmriMnt::ComposeValue() const {
    std::vector<RegionRect> rects;
    rects.reserve(m_slots.size());
    for (const Slot& slot : m_slots) rects.push_back(slot.rect);
    return ComposeRegions(rects);
}

wxString CCadmriMnt::NormalForm(const wxString& text) const { return ComposeRegions(ParseRegions(text, m_slots.size())); }

wxString CCadmriMnt::ItemValueFor(const wxString& composed) {
    wxString device;
    {
        // Pool threads store this value through TakeDeviceValue, so it is copied under the lock
        // and parsed after its release.
        std::lock_guard<std::mutex> hold(m_valueLock);
        device = m_item.m_deviceValue;
    }
    // A device may number its slots otherwise ("4S..." where the range allows 8):
    // the same regions in another form are what the device holds, no change. A
    // device that gave no list has no form to compare with.
    return !device.empty() && NormalForm(device) == composed ? device : composed;
}

wxString CCadmriMnt::BuildValue() {
    const wxString value = ComposeValue();
    const wxString itemValue = ItemValueFor(value);
    m_item.m_displayText = itemValue;
    m_item.SetValueAndShow(itemValue);
    return value;
}

void CCadmriMnt::SetValue(const wxString& text) {
    ParseValue(text);
    // Rebuilding numbers the regions without gaps; the item gets the result, or
    // the device's own text when that names the same regions.
    const wxString value = ComposeValue();
    m_currentText = value;
    const wxString itemValue = ItemValueFor(value);
    m_item.SetValue(itemValue, &itemValue);
    // The cast gives null for an unbound item as well as for a command object without a crop mode;
    // no shapes are made then.
    auto* source = dynamic_cast<ICropModeSource*>(m_item.m_cmdObject);
    if (source && source->GetCropMode() == 3) CreateShapes();
    if (m_view) m_view->Repaint();
}

int CCadmriMnt::CountRegions() const {
    int n = 0;
    for (const Slot& slot : m_slots)
        if (!slot.rect.IsEmpty()) ++n;
    return n;
}

void CCadmriMnt::CreateShapes() {
    if (!m_view) return;
    // The old shapes go first, and each slot then gets a new handle or null, so none keeps the
    // handle of a removed shape.
    m_view->DeselectRegions();
    for (Slot& slot : m_slots) slot.shape = slot.rect.IsEmpty() ? nullptr : m_view->AddRegionOverlay(slot.rect);
}

void CCadmriMnt::AddRegion(int left, int top, int right, int bottom, void* shape) {
    // std::clamp needs the lower bound first, so a range given backwards, such as "100-0", is put
    // in order. With R from 0 to 1279 a right edge of 1500 becomes 1279.
    auto clampTo = [](int v, const Range& r) { return std::clamp(v, std::min(r.first, r.second), std::max(r.first, r.second)); };
    for (Slot& slot : m_slots) {
        if (!slot.rect.IsEmpty()) continue;
        slot.rect = {clampTo(left, m_left), clampTo(top, m_top), clampTo(right, m_right), clampTo(bottom, m_bottom)};
        slot.shape = shape;
        if (m_view) m_view->PostRegionAdded();
        return;
    }
}

bool CCadmriMnt::RemoveRegionAt(int index) {
    if (index < 0 || index >= static_cast<int>(m_slots.size()) || !CanDeleteRegion()) return false;
    // Erasing one slot and appending an empty one keeps the slot count, which comes from the
    // range, unchanged.
    m_slots.erase(m_slots.begin() + index);
    m_slots.push_back(Slot{});
    return true;
}

bool CCadmriMnt::DeleteRegionOfShape(void* shape) {
    if (!shape) return false;
    auto it = std::find_if(m_slots.begin(), m_slots.end(), [shape](const Slot& s) { return s.shape == shape; });
    if (it == m_slots.end()) return false;
    RemoveRegionAt(static_cast<int>(it - m_slots.begin()));
    BuildValue();
    return true;
}

bool CCadmriMnt::UpdateRegionOfShape(void* shape, const RegionRect& rect) {
    if (!shape) return false;
    auto it = std::find_if(m_slots.begin(), m_slots.end(), [shape](const Slot& s) { return s.shape == shape; });
    if (it == m_slots.end() || it->rect.IsEmpty()) return false;
    it->rect = rect;
    BuildValue();
    return true;
}

// The minimum count is not checked and the value not rebuilt; the item keeps its old value until
// BuildValue or SetValue runs.
bool CCadmriMnt::ClearRegions() {
    for (Slot& slot : m_slots) slot = Slot{};
    return true;
}

bool CCadmriMnt::IsRegionSlotEmpty(int position) const {
    if (position < 1 || position > static_cast<int>(m_slots.size())) return true;
    return m_slots[static_cast<size_t>(position - 1)].rect.IsEmpty();
}

bool CCadmriMnt::MoveRegion(void* shape, int position) {
    // A position outside the slots counts as free, so this test refuses it too and the target
    // index below is valid.
    if (!shape || IsRegionSlotEmpty(position)) return false;
    auto it = std::find_if(m_slots.begin(), m_slots.end(), [shape](const Slot& s) { return s.shape == shape; });
    if (it == m_slots.end()) return false;
    const std::ptrdiff_t from = it - m_slots.begin(), to = position - 1;
    if (from == to) return true;
    // With regions A B C D, moving A to position 3 rotates the first three slots by one and gives
    // B C A D; moving D to position 2 takes the other branch and gives A D B C.
    if (from < to) std::rotate(m_slots.begin() + from, m_slots.begin() + from + 1, m_slots.begin() + to + 1);
    else std::rotate(m_slots.begin() + to, m_slots.begin() + from, m_slots.begin() + from + 1);
    BuildValue();
    return true;
}

bool CCadmriMnt::GenerateGrid(int columns, int rows, int xSpacing, int ySpacing) {
    if (!m_view || columns <= 0 || rows <= 0) return false;
    const int64_t cells = static_cast<int64_t>(columns) * rows;
    // Passing this test also keeps the loops below within m_slots.
    if (cells < m_count.first || cells > static_cast<int64_t>(m_slots.size())) return false;
    // The width spans R's range, the height from T's minimum to B's maximum.
    const int64_t widthSpan = static_cast<int64_t>(m_right.second) - m_right.first;
    const int64_t heightSpan = static_cast<int64_t>(m_bottom.second) - m_top.first;
    // Keeps a region from shrinking to nothing. Two columns with a spacing of 10 need a width of 3
    // * 12 = 36; the cells are then (36 - 10) / 2 = 13 wide and the regions 3.
    if (widthSpan < (columns + 1) * (static_cast<int64_t>(xSpacing) + 2) ||
        heightSpan < (rows + 1) * (static_cast<int64_t>(ySpacing) + 2))
        return false;
    // A width of 1000 with 2 columns and a spacing of 10 gives cells of 495 and regions from 10 to
    // 495 and from 505 to 990, so 10 is left at the right as well. What the division drops widens
    // that last gap.
    const int cellWidth = static_cast<int>((widthSpan - xSpacing) / columns);
    const int cellHeight = static_cast<int>((heightSpan - ySpacing) / rows);
    // The old shapes are removed only after the checks, so a refused grid changes nothing.
    m_view->DeselectRegions();
    size_t next = 0;
    for (int c = 0; c < columns; ++c)
        for (int r = 0; r < rows; ++r) {
            const int left = xSpacing + c * cellWidth, top = ySpacing + r * cellHeight;
            const RegionRect rect{left, top, left + cellWidth - xSpacing, top + cellHeight - ySpacing};
            m_slots[next++] = Slot{rect, m_view->AddRegionOverlay(rect)};
        }
    for (; next < m_slots.size(); ++next) m_slots[next] = Slot{};
    BuildValue();
    m_view->Repaint();
    return true;
}
