#include "controls/model/CadmriMnt.h"

#include "shell/Parse.h"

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

void CCadmriMnt::SetDeviceValue(const wxString& value) {
    std::lock_guard<std::mutex> hold(m_valueLock);
    m_item.m_deviceValue = value;
}

CCadmriMnt::CCadmriMnt() {
    m_item.m_commandName = wxT("CADMRI");
    m_item.m_controlType = wxT("CADMRI");
    m_item.m_friendlyText = wxT("ROI");
}

CCadmriMnt::~CCadmriMnt() = default;

void CCadmriMnt::DetachCommandObject(const ICommandObject* cmdObject) {
    if (m_item.m_cmdObject != cmdObject) return;
    if (IChangeRecorder* undo = cmdObject ? m_item.m_cmdObject->GetUndoList() : nullptr) undo->Forget(&m_item);
    m_item.m_cmdObject = nullptr;
}

void CCadmriMnt::Load(ICommandObject* cmdObject) {
    if (m_rangeText.empty()) return;
    ParseRanges(m_rangeText);
    ParseValue(m_currentText);
    m_loaded = true;
    m_item.m_cmdObject = cmdObject;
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
    if (slots <= 0 || slots > kMaxSlots) return;
    if (static_cast<int>(m_slots.size()) != slots) m_slots.assign(static_cast<size_t>(slots), Slot{});
    for (Slot& slot : m_slots) slot = Slot{};
}

void CCadmriMnt::ParseValue(const wxString& text) {
    for (Slot& slot : m_slots) slot = Slot{};
    size_t s = text.find(wxT('S'));
    if (s == wxString::npos) return;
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
        if (index >= 0 && index < static_cast<int>(m_slots.size())) m_slots[static_cast<size_t>(index)].rect = rect;
    }
}

wxString CCadmriMnt::ComposeValue() const {
    if (m_slots.empty()) return wxString();
    wxString value = wxString::Format(wxT("%dS"), static_cast<int>(m_slots.size()));
    int index = 0;
    for (const Slot& slot : m_slots) {
        if (slot.rect.IsEmpty()) continue;
        value += wxString::Format(wxT("%dI%dL%dT%dR%dB"), index++, slot.rect.left, slot.rect.top, slot.rect.right,
                                  slot.rect.bottom);
    }
    for (; index < static_cast<int>(m_slots.size()); ++index) value += wxString::Format(wxT("%dI0L0T0R0B"), index);
    return value;
}

wxString CCadmriMnt::BuildValue() {
    wxString value = ComposeValue();
    m_item.m_displayText = value;
    m_item.SetValueAndShow(value);
    return value;
}

void CCadmriMnt::SetValue(const wxString& text) {
    ParseValue(text);
    // Rebuilding numbers the regions without gaps; the item gets the result.
    wxString value = ComposeValue();
    m_currentText = value;
    m_item.SetValue(value, &value);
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
    m_view->DeselectRegions();
    for (Slot& slot : m_slots) slot.shape = slot.rect.IsEmpty() ? nullptr : m_view->AddRegionOverlay(slot.rect);
}
