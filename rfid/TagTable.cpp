#include "rfid/TagTable.h"

#include <string>

namespace {

std::string HexText(const uint8_t* bytes, size_t count) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string text(count * 2, '0');
    for (size_t i = 0; i < count; ++i) {
        text[2 * i] = kDigits[bytes[i] >> 4];
        text[2 * i + 1] = kDigits[bytes[i] & 0x0F];
    }
    return text;
}

wxString Ascii(const std::string& text) { return wxString::FromAscii(text.c_str(), text.size()); }

wxString Decimal(long long value) { return Ascii(std::to_string(value)); }

}  // namespace

wxString TagHex(const uint8_t* bytes, size_t count) { return Ascii(HexText(bytes, count)); }

void CTagTable::AddTag(const RfidTagReport& report) {
    if (report.stopSeen) return;
    const std::string key = report.hasEpc ? HexText(report.epc, report.epcLength) : std::string();
    const int reads = report.hasReadCount ? report.readCount : 1;
    std::lock_guard<std::mutex> hold(m_lock);
    auto& slot = m_records[key];
    if (!slot) {
        slot = std::make_unique<TagResultRecord>();
        ++m_tagCount;
    }
    TagResultRecord& r = *slot;
    r.changed = true;
    r.readCount += reads;
    m_totalReads += reads;
    if (r.epcText.length() != key.size()) r.epcText = Ascii(key);
    if (report.hasRssi) r.rssiText = Decimal(report.rssi);
    if (report.hasAntenna) r.antennaText = Decimal(report.antenna);
    if (report.hasFrequency) {
        const uint32_t f = (uint32_t{report.frequency[0]} << 16) | (uint32_t{report.frequency[1]} << 8) |
                           report.frequency[2];
        r.frequencyText = Decimal(f);
    }
    if (report.hasTimestamp) {
        const uint32_t t = (uint32_t{report.timestamp[0]} << 24) | (uint32_t{report.timestamp[1]} << 16) |
                           (uint32_t{report.timestamp[2]} << 8) | report.timestamp[3];
        r.timestampText = Decimal(static_cast<int32_t>(t));
    }
    if (report.hasPhase) r.phaseText = Ascii(std::to_string(report.phase[0]) + "-" + std::to_string(report.phase[1]));
    if (report.hasTid) r.tidText = TagHex(report.tid, report.tidLength);
    if (report.hasExtra) r.extraText = TagHex(report.extra, report.extraLength);
}

TagListBatch CTagTable::Refresh() {
    TagListBatch batch;
    std::lock_guard<std::mutex> hold(m_lock);
    if (m_rows > kMaxRows) {
        m_records.clear();
        m_rows = 0;
        batch.clearRows = true;
        return batch;
    }
    for (auto& [key, record] : m_records) {
        TagResultRecord& r = *record;
        if (!r.changed) continue;
        r.changed = false;
        TagRowUpdate row;
        if (r.rowIndex < 0) {
            r.rowIndex = m_rows++;
            row.appended = true;
        }
        row.rowIndex = r.rowIndex;
        row.columns = {r.epcText,       Decimal(r.readCount), r.rssiText,  r.antennaText, r.frequencyText,
                       r.timestampText, r.phaseText,          r.tidText,   r.extraText};
        batch.rows.push_back(std::move(row));
    }
    return batch;
}

void CTagTable::Clear() {
    std::lock_guard<std::mutex> hold(m_lock);
    m_records.clear();
    m_rows = 0;
}

void CTagTable::ResetTotals() {
    m_tagCount = 0;
    m_totalReads = 0;
}

size_t CTagTable::Size() const {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_records.size();
}

int CTagTable::RowCount() const {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_rows;
}

bool CTagTable::Find(const wxString& epc, TagResultRecord* out) const {
    std::lock_guard<std::mutex> hold(m_lock);
    const auto it = m_records.find(std::string(epc.ToAscii()));
    if (it == m_records.end()) return false;
    if (out) *out = *it->second;
    return true;
}
