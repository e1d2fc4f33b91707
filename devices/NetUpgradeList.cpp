#include "devices/NetUpgradeList.h"

#include "connection/FirmwareUpgradeEngine.h"
#include "connection/UpgradeTexts.h"
#include "shell/LanguageXmlInfo.h"

#include <algorithm>

namespace {

constexpr int kWheelStep = 10;
constexpr int kActivityWrap = 100;
constexpr uint32_t kModuleSlots = sizeof(qxds_update_status::image_types);

wxRect FromEdges(int left, int top, int right, int bottom) { return wxRect(left, top, right - left, bottom - top); }

}  // namespace

wxString BatchErrorText(int code, const wxString& detail) {
    switch (code) {
    case 101: return wxT("Fail");
    case kBatchNameMismatch: return TranslateText(wxT("IDD_DLG_BATUPGRADE_ERROR_DIF"), wxT("设备名称不匹配!"));
    case kBatchUpgradeFailed: return TranslateText(wxT("ID_DEVICE_UPGRADE_ERROR_END_"), wxT("更新失败."));
    case kBatchWriteFailed: return TranslateText(wxT("ID_ERROR_XML"), wxT("更新配置文件失败!")) + detail;
    case kBatchConnectFailed: return TranslateText(wxT("ID_ERROR_CONNECT"), wxT("设备连接失败!"));
    case kBatchReadFailed: return TranslateText(wxT("ID_ERROR_GETPARA"), wxT("获取设备参数失败!"));
    case 107: return TranslateText(wxT("ID_ERROR_CREATE_FILE"), wxT("创建文件失败"));
    case kBatchLogFailed: return TranslateText(wxT("ID_ERROR_GET_LOG"), wxT("获取日志失败"));
    case kBatchIfpOnly:
        return TranslateText(wxT("ID_UPGRADE_ERROR_FIRMWARE"), wxT("不支持的固件格式,仅支持ifp格式固件"));
    default: return wxString();
    }
}

void UpdateItemStatus(BatchDeviceItem& item, int textMode) {
    if (item.clearTextRequest.exchange(0)) item.SetStateText(wxString());
    if (item.Finished()) {
        if (item.Succeeded()) {
            item.SetStateText(textMode == kListTextSave ? TranslateText(wxT("ID_SAVE_OK"), wxT("保存成功."))
                                                        : TranslateText(wxT("ID_DEVICE_UPGRADE_OK"), wxT("更新成功.")));
            item.stateColour.store(kStatusGreen);
        } else {
            const int code = item.resultCode.load();
            wxString text = BatchErrorText(code, item.ErrorDetail());
            if (text.empty()) text = GetUpgradeErrorText(code);
            item.SetStateText(text);
            item.stateColour.store(kStatusRed);
        }
        item.running.store(0);
        return;
    }
    if (!item.running.load()) {
        item.SetStateText(wxString());
        return;
    }
    if (textMode == kListTextSave) {
        item.activityCounter = (item.activityCounter + 1) % kActivityWrap;
        return;
    }
    const qxds_update_status status = ReadUpdateStatus(item.progress);
    const int module = static_cast<int>(std::min(status.image_index, kModuleSlots - 1));
    const int step = static_cast<int>(std::min<uint32_t>(status.progress.step, 1000));
    if (module == item.lastShownModule && step == item.lastShownStep) {
        item.activityCounter = (item.activityCounter + 1) % kActivityWrap;
        return;
    }
    item.lastShownModule = module;
    item.lastShownStep = step;
    item.SetStateText(GetUpgradeModuleText(status.image_types[module]) + wxT(":") + GetUpgradeStepText(step));
}

CNetUpgradeInfo::CNetUpgradeInfo(std::unique_ptr<BatchDeviceItem> item, int textMode, const wxString& picturePath)
    : m_item(std::move(item)), m_textMode(textMode), m_picturePath(picturePath) {}

UpgradeListLayout LayOutUpgradeList(const wxRect& view, int rowHeight, size_t rows, int offset, const wxSize& upSize,
                                    const wxSize& downSize) {
    UpgradeListLayout out;
    const int top = view.GetTop();
    const int right = view.GetLeft() + view.GetWidth(), bottom = view.GetTop() + view.GetHeight();
    const long long content = static_cast<long long>(rowHeight) * static_cast<long long>(rows);
    const int viewHeight = view.GetHeight();
    out.rowsTop = top;
    out.rowsRight = right;
    if (content < viewHeight || content <= 0) return out;
    out.needsScroll = true;
    out.up = FromEdges(right - upSize.GetWidth(), top, right, top + upSize.GetHeight());
    out.down = FromEdges(out.up.GetLeft(), bottom - downSize.GetHeight(), right, bottom);
    const int trackTop = out.up.GetBottom() + 1, trackBottom = out.down.GetTop();
    out.track = FromEdges(out.up.GetLeft(), trackTop, right, trackBottom);
    const int trackHeight = trackBottom - trackTop;
    const int thumbTop = trackTop + offset;
    const long long thumbBottom =
        std::min<long long>(thumbTop + static_cast<long long>(trackHeight) * viewHeight / content, trackBottom);
    out.thumb = FromEdges(out.track.GetLeft() + 1, thumbTop, right - 1, static_cast<int>(thumbBottom));
    out.rowsTop = trackHeight > 0 ? static_cast<int>(top - static_cast<long long>(offset) * content / trackHeight) : top;
    out.rowsRight = right - upSize.GetWidth();
    return out;
}

CNetUpgradeList::CNetUpgradeList(int rowHeight) : m_rowHeight(rowHeight) {}

CNetUpgradeList::~CNetUpgradeList() { Clear(); }

int CNetUpgradeList::AddDevice(std::unique_ptr<BatchDeviceItem>& item, const wxString& picturePath, bool atFront) {
    if (!item) return 0;
    std::lock_guard<std::mutex> hold(m_lock);
    for (const auto& row : m_rows)
        if (row->Item().Device()->IsSameDevice(*item->Device())) return 0;
    auto row = std::make_unique<CNetUpgradeInfo>(std::move(item), textMode, picturePath);
    if (atFront) m_rows.insert(m_rows.begin(), std::move(row));
    else m_rows.push_back(std::move(row));
    return 1;
}

void CNetUpgradeList::Clear() {
    std::lock_guard<std::mutex> hold(m_lock);
    m_selected = nullptr;
    m_rows.clear();
}

BatchDeviceItem* CNetUpgradeList::FindSameDevice(const DeviceRecord& record) const {
    std::lock_guard<std::mutex> hold(m_lock);
    for (const auto& row : m_rows)
        if (row->Item().Device()->IsSameDevice(record)) return &row->Item();
    return nullptr;
}

size_t CNetUpgradeList::Count() const {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_rows.size();
}

void CNetUpgradeList::ForEachRow(const std::function<void(CNetUpgradeInfo& row)>& visit) {
    std::lock_guard<std::mutex> hold(m_lock);
    for (auto& row : m_rows) visit(*row);
}

const UpgradeListLayout& CNetUpgradeList::Layout(const wxRect& view, const wxSize& upSize, const wxSize& downSize) {
    m_layout = LayOutUpgradeList(view, m_rowHeight, Count(), m_offset, upSize, downSize);
    return m_layout;
}

int CNetUpgradeList::MaxOffset() const {
    return std::max(0, m_layout.track.GetHeight() - m_layout.thumb.GetHeight());
}

void CNetUpgradeList::SetOffset(int offset) { m_offset = std::clamp(offset, 0, MaxOffset()); }

bool CNetUpgradeList::ScrollButtons(const wxPoint& point) {
    if (!m_layout.needsScroll) return false;
    if (m_layout.down.Contains(point)) {
        if (m_offset >= MaxOffset()) return false;
        SetOffset(m_offset + m_rowHeight);
        return true;
    }
    if (m_layout.up.Contains(point)) {
        if (m_offset == 0) return false;
        SetOffset(m_offset - m_rowHeight);
        return true;
    }
    return false;
}

CNetUpgradeInfo* CNetUpgradeList::HitRow(const wxPoint& point) {
    std::lock_guard<std::mutex> hold(m_lock);
    for (auto& row : m_rows) {
        wxRect r = row->lastDrawn;
        r.SetLeft(0);
        r.SetWidth(row->lastDrawn.GetRight() + 1);
        if (!row->lastDrawn.IsEmpty() && r.Contains(point)) {
            m_selected = row.get();
            return m_selected;
        }
    }
    m_selected = nullptr;
    return nullptr;
}

bool CNetUpgradeList::ButtonDown(const wxPoint& point, CNetUpgradeInfo** clicked) {
    if (clicked) *clicked = nullptr;
    if (m_layout.needsScroll && m_layout.thumb.Contains(point)) {
        m_dragging = true;
        m_lastPoint = point;
        return false;
    }
    if (ScrollButtons(point)) return true;
    CNetUpgradeInfo* row = HitRow(point);
    if (clicked) *clicked = row;
    return row != nullptr;
}

bool CNetUpgradeList::MouseMove(const wxPoint& point) {
    if (!m_dragging) return false;
    SetOffset(m_offset + point.y - m_lastPoint.y);
    m_lastPoint = point;
    return true;
}

bool CNetUpgradeList::Wheel(int delta) {
    if (!m_layout.needsScroll) return false;
    SetOffset(delta < 0 ? m_offset + kWheelStep : m_offset - kWheelStep);
    return true;
}
