// What a device says about itself: identity and versions, the package-check
// information, the geometry of its images, the crop and aiming areas and the
// region of interest.
#include "connection/SaveCfg.h"
#include "connection/TraceMasks.h"

#include "connection/SystemInfoText.h"
#include "description/PageMntXmlInfo.h"
#include "description/RoiValue.h"
#include "shell/Parse.h"

#include <wx/log.h>

#include <algorithm>
#include <cwchar>

namespace {

constexpr int32_t kInfoTimeoutMs = 5500;
constexpr int32_t kCpdTimeoutMs = 5000;
constexpr int32_t kUpgradeTimeoutMs = 5000;
// Also used by QueryText, not just by the queries that go through SendImageQuery.
constexpr int32_t kImageTimeoutMs = 4000;

// The connection's read time-out for the life of one query; the previous one
// comes back when it was positive.
class CScopedReadTimeout {
public:
    // SetReadTimeout hands back the value it replaces, so these objects can be nested. When
    // QueryDeviceInfo calls QueryCpd the time-out goes from the original value to 5500, then 5000,
    // back to 5500 and finally to the original.
    CScopedReadTimeout(CSaveCfg& cfg, int32_t ms) : m_cfg(cfg), m_previous(cfg.SetReadTimeout(ms)) {}
    ~CScopedReadTimeout() {
        if (m_previous > 0) m_cfg.SetReadTimeout(m_previous);
    }
    // Not copyable, because a second destructor would restore the time-out again, possibly while
    // another query is relying on its own.
    CScopedReadTimeout(const CScopedReadTimeout&) = delete;
    CScopedReadTimeout& operator=(const CScopedReadTimeout&) = delete;

private:
    CSaveCfg& m_cfg;
    int32_t m_previous;
};


// One image query with its 4000 ms time-out; null without a reply. A reply
// without items gives the debugging line and nothing to scan.
const ReplyItem* SendImageQuery(CSaveCfg& cfg, const wchar_t* command, const wxChar* missingLine, int* count) {
    // The time-out is restored when this function returns, before the caller scans the items. It
    // covers the exchange only.
    CScopedReadTimeout timeout(cfg, kImageTimeoutMs);
    bool got = false;
    const ReplyItem* items = cfg.SendCommand(command, L"", count, &got, false);
    if (items && *count == 0) wxLogTrace(kSaveCfgTrace, missingLine);
    return items;
}

// "%dW%dH"; fields that cannot be read stay 0.
void ReadWidthHeight(const wxString& text, int& first, int& second) {
    first = second = 0;
    // "1280W800H" gives 1280 and 800. "1280W" gives 1280 and 0, since scanning stops at the first
    // part that does not match, which is why both are zeroed beforehand.
    std::swscanf(text.wc_str(), L"%dW%dH", &first, &second);
}

}  // namespace

// Asks for everything in one command and sorts the answers by name. It returns 1 as soon as there
// is a reply, even if fields of the record stay empty, and 0 for a null record or no reply.
int CSaveCfg::QueryDeviceInfo(DeviceRecord* record) {
    if (!record) return 0;
    CScopedReadTimeout timeout(*this, kInfoTimeoutMs);
    int n = 0;
    bool got = false;
    // Names after a comma share the three-letter prefix of their group: QRY with PDN comes back as
    // QRYPDN, BAS with QSN as BASQSN. The branches below therefore test the full names.
    const ReplyItem* items = SendCommand(L"@QRYSYS,PDN,PSN,FWV;BASQSY,QSN,QHN,QFW", L"", &n, &got, false);
    if (!items) return 0;
    for (int i = 0; i < n; ++i) {
        const ReplyItem& item = items[i];
        const wxString value(item.ValueText());
        if (item.Named(L"QRYSYS")) {
            record->systemInfo = TranslateSystemInfo(value, kReaderInfoLabels, kReaderInfoLabelCount);
        } else if (item.Named(L"BASQSY")) {
            // Only an acknowledged BASQSY proves that there is a base. Without it hasBase is not
            // set here, and the base's serial number and name are not used as substitutes.
            if (!item.Acked()) continue;
            record->baseSystemInfo = TranslateSystemInfo(value, kBaseInfoLabels, kBaseInfoLabelCount);
            record->hasBase = 1;
        } else if (item.Named(L"QRYPDN")) {
            record->productName = IdentityValue(value);
        } else if (item.Named(L"QRYPSN")) {
            record->serialNumber = IdentityValue(value);
        } else if (item.Named(L"QRYFWV")) {
            record->firmwareVersion = IdentityValue(value);
        } else if (item.Named(L"BASQSN")) {
            record->baseSerialNumber = IdentityValue(value);
        } else if (item.Named(L"BASQFW")) {
            record->baseFirmwareVersion = IdentityValue(value);
        } else if (item.Named(L"BASQHN")) {
            record->baseName = IdentityValue(value);
        }
    }
    // A cordless scanner whose reader part is silent is known by its base.
    if (record->hasBase) {
        if (record->serialNumber.empty()) record->serialNumber = record->baseSerialNumber;
        if (record->productName.empty()) record->productName = record->baseName;
    }
    // Comes after the substitution from the base, so the extra query is sent only if neither
    // reader nor base gave a serial number. Its result is ignored because the record already
    // counts as read.
    if (record->serialNumber.empty()) QueryCpd(record);
    return 1;
}

// Stores the first acknowledged CPDQRY answer with its CR LF pairs removed, joining the lines into
// one text. Without such an answer it returns 0 and cpdText keeps its content.
int CSaveCfg::QueryCpd(DeviceRecord* record) {
    if (!record) return 0;
    CScopedReadTimeout timeout(*this, kCpdTimeoutMs);
    int n = 0;
    bool got = false;
    // A null reply needs no branch of its own: the loop condition tests items, so control falls
    // through to the final return of 0.
    const ReplyItem* items = SendCommand(L"CPDQRY", L"", &n, &got, false);
    for (int i = 0; items && i < n; ++i) {
        if (!items[i].Named(L"CPDQRY") || !items[i].Acked()) continue;
        wxString value = wxString(items[i].ValueText());
        value.Replace(wxT("\r\n"), wxEmptyString);
        record->cpdText = value;
        return 1;
    }
    return 0;
}

// The result says only that a reply came. A string whose command is not among the answers keeps
// what the caller put in, and acknowledgement is not checked, so callers must look at the texts
// themselves.
int CSaveCfg::QueryUpgradeInfo(wxString& systemText, wxString& baseText, wxString& packageCheck) {
    CScopedReadTimeout timeout(*this, kUpgradeTimeoutMs);
    int n = 0;
    bool got = false;
    const ReplyItem* items = SendCommand(L"QRYSYS;BASQSY;IFPCHK;", L"", &n, &got, false);
    if (!items) return 0;
    for (int i = 0; i < n; ++i) {
        if (items[i].Named(L"QRYSYS")) systemText = wxString(items[i].ValueText());
        else if (items[i].Named(L"BASQSY")) baseText = wxString(items[i].ValueText());
        else if (items[i].Named(L"IFPCHK")) packageCheck = wxString(items[i].ValueText());
    }
    return 1;
}

// Takes the value of the last acknowledged item with this name and stops at a refused one. The
// result is the flag set by SendCommand, not a sign that value was filled, so the caller should
// start with an empty or default value.
int CSaveCfg::QueryText(const wxString& name, const wxString& suffix, wxString& value) {
    CScopedReadTimeout timeout(*this, kImageTimeoutMs);
    int n = 0;
    bool got = false;
    const ReplyItem* items = SendCommand(name.wc_str(), suffix.wc_str(), &n, &got, true);
    for (int i = 0; items && i < n; ++i) {
        if (name != items[i].name) continue;
        if (!items[i].Acked()) break;
        value = wxString(items[i].ValueText());
    }
    return got ? 1 : 0;
}

// Returns 0 only when there is no reply. A refused answer returns 1 and leaves the sensor size
// unchanged.
int CSaveCfg::QuerySourceResolution() {
    // Without a region of interest there is no source resolution to ask for, and
    // nothing failed: a device that does not report IMGROI still opens.
    if (!m_roiSupport) return 1;
    int n = 0;
    const ReplyItem* items = SendImageQuery(*this, L"IMGGSR", wxT("GetSrcResolution error"), &n);
    if (!items) return 0;
    for (int i = 0; i < n; ++i) {
        if (!items[i].Named(L"IMGGSR")) continue;
        if (!items[i].Acked()) break;
        CParse parse(wxString(items[i].ValueText()), 0);
        int number = 0;
        // number is shared by both reads, so each size is assigned only when its own field was
        // found; a missing one keeps the earlier size.
        if (parse.GetInt(wxT("W"), number)) m_sensorWidth = number;
        if (parse.GetInt(wxT("H"), number)) m_sensorHeight = number;
    }
    return 1;
}

// The acknowledgement itself is the answer: the content of the DBGCNT reply is never read. The
// flag is cleared first, so silence or a refusal leaves the support off.
int CSaveCfg::QueryStatisticsSupport() {
    m_statisticsSupport = 0;
    int n = 0;
    const ReplyItem* items = SendImageQuery(*this, L"DBGCNT", wxT("GetSupportStatistics error"), &n);
    if (!items) return 0;
    for (int i = 0; i < n; ++i) {
        if (!items[i].Named(L"DBGCNT")) continue;
        if (items[i].Acked()) m_statisticsSupport = 1;
        break;
    }
    return 1;
}

// Reads the text in front of the T as a range or a single number. "1-4T" gives 4, "1-9T" gives 2,
// "3T" gives 3. A count of 0, set at the start, remains for a refusal, a value without T, an upper
// end below 2 such as "0-1T", or a single number outside 2 to 6.
int CSaveCfg::QueryTriggerImageRange() {
    m_triggerImageCount = 0;
    int n = 0;
    const ReplyItem* items = SendImageQuery(*this, L"IMGTGT^", wxT("Get IMGTGTGETTIME^ error"), &n);
    if (!items) return 0;
    for (int i = 0; i < n; ++i) {
        if (!items[i].Named(L"IMGTGT")) continue;
        if (!items[i].Acked()) break;
        const wxString value(items[i].ValueText());
        const size_t t = value.find(wxT('T'));
        if (t == wxString::npos) break;
        const wxString range = value.substr(0, t);
        const size_t dash = range.find(wxT('-'));
        if (dash != wxString::npos) {
            const long top = LeadingDecimal(range.substr(dash + 1));
            // More images than the device can keep apart fall back to two.
            if (top >= 7) m_triggerImageCount = 2;
            else if (top >= 2) m_triggerImageCount = static_cast<int32_t>(top);
        } else {
            const long count = LeadingDecimal(range);
            if (count >= 2 && count <= 6) m_triggerImageCount = static_cast<int32_t>(count);
        }
        break;
    }
    return 1;
}

// Needs the image size, so QueryImageFormat has to run first; with a width of 0 every position
// would be clamped to 0. The position is read once and then kept, and m_aimRead answers later
// calls.
int CSaveCfg::QueryAmlPosition() {
    if (m_aimRead) return 1;
    int n = 0;
    const ReplyItem* items = SendImageQuery(*this, L"AMLQRY,ADJ*", wxT("AMLQRY,ADJ* error"), &n);
    if (!items) return 0;
    // Counts as success but leaves m_aimRead unset, so the next call asks the device again.
    if (n == 0) return 1;
    int x = 0, y = 0;
    int top = 0, bottom = 0, left = 0, right = 0;
    for (int i = 0; i < n; ++i) {
        if (items[i].Named(L"AMLQRY")) {
            // Both answers are gathered in local variables, so a refusal of either one leaves the
            // stored aiming position untouched.
            if (!items[i].Acked()) return 0;
            ReadWidthHeight(wxString(items[i].ValueText()), x, y);
        } else if (items[i].Named(L"AMLADJ")) {
            if (!items[i].Acked()) return 0;
            CParse parse(wxString(items[i].ValueText()), 0);
            parse.GetInt(wxT("T"), top);
            parse.GetInt(wxT("B"), bottom);
            parse.GetInt(wxT("L"), left);
            parse.GetInt(wxT("R"), right);
        }
    }
    // The clamp applies to the reported position, not to the adjusted result. With a width of 640,
    // x 700 and left 10 give 630, while x 5 and left 8 give -3; GetCropRectangle limits its edges
    // again for that reason.
    m_aimX = std::clamp(x, 0, static_cast<int>(m_imageWidth)) - left;
    m_aimY = std::clamp(y, 0, static_cast<int>(m_imageHeight)) + right + bottom - top;
    m_aimRead = true;
    return 1;
}

// Sends three queries in turn and reads each reply out before sending the next. Members set by an
// earlier query keep their new values if a later one fails. Only the first query gets the 4000 ms
// limit; the other two run with the time-out the connection has at that moment.
int CSaveCfg::QueryImageFormat() {
    int n = 0;
    bool got = false;
    {
        const ReplyItem* items = SendImageQuery(*this, L"IMGGWH,GET^", wxT("Get IMGGWH,GET^ error"), &n);
        if (!items) return 0;
        for (int i = 0; i < n; ++i) {
            if (items[i].Named(L"IMGGWH")) {
                if (!items[i].Acked()) return 0;
                int width = 0, height = 0;
                ReadWidthHeight(wxString(items[i].ValueText()), width, height);
                // A size that is missing or below 1 becomes 640 by 480, so the clamps and crop
                // limits that use it never work with an empty image.
                m_imageWidth = width < 1 ? 640 : static_cast<uint32_t>(width);
                m_imageHeight = height < 1 ? 480 : static_cast<uint32_t>(height);
            } else if (items[i].Named(L"IMGGET")) {
                if (!items[i].Acked()) return 0;
                m_imageTypeRange = wxString(items[i].ValueText());
            }
        }
    }
    const ReplyItem* items = SendCommand(L"IMGBGT^", L"", &n, &got, false);
    if (!items) return 0;
    if (n == 0) wxLogTrace(kSaveCfgTrace, wxT("Get IMGBGT error"));
    for (int i = 0; i < n; ++i) {
        // A refusal here is no error, unlike for the size, the type range and the bit depth: it
        // just means that support is not reported.
        if (items[i].Named(L"IMGBGT") && items[i].Acked()) {
            m_backgroundImageSupport = 1;
            m_backgroundImageRange = wxString(items[i].ValueText());
        }
    }
    items = SendCommand(L"IMGGBD", L"", &n, &got, false);
    if (!items) return 0;
    if (n == 0) wxLogTrace(kSaveCfgTrace, wxT("Get IMGGBD error"));
    for (int i = 0; i < n; ++i) {
        if (!items[i].Named(L"IMGGBD")) continue;
        if (!items[i].Acked()) return 0;
        int bits = 0;
        // A null value is scanned as empty text, which converts nothing, so m_bitsPerPixel changes
        // only when a number was really read.
        if (std::swscanf(items[i].value ? items[i].value : L"", L"%d", &bits) == 1) m_bitsPerPixel = static_cast<uint32_t>(bits);
    }
    return 1;
}

// Only the image format is essential. The results of the region queries are not checked, so an
// unanswered one passes on an empty text and the method still returns 1.
int CSaveCfg::ReadImageRoiSettings() {
    if (!QueryImageFormat()) return 0;
    if (m_roiSupport) {
        QuerySourceResolution();
        wxString range, value;
        // The suffix selects what is asked for: "^" for the permitted range, "*" for the current
        // value.
        QueryText(wxT("IMGROI"), wxT("^"), range);
        QueryText(wxT("IMGROI"), wxT("*"), value);
        if (CCmdNameXmlInfo* item = m_pageDescription->FindCommand(wxT("IMGROI"))) {
            item->m_range = range;
            item->LoadDeviceValue(value);
        }
        // Passing false keeps m_imageWidth and m_imageHeight as QueryImageFormat has just read
        // them; only the region members follow the value.
        UpdateImageRoi(wxT("IMGROI"), value, false);
    }
    return 1;
}

// Depends on m_imageTypeRange, which QueryImageFormat fills. The part belonging to T is expanded
// into single numbers and compared as whole texts, so a 14 is not taken for a 4.
bool CSaveCfg::HasImageType4() const {
    CParse parse(m_imageTypeRange, 0);
    wxString types;
    std::vector<wxString> numbers;
    ExpandNumberList(parse.GetString(types, wxT("T")), numbers);
    return std::find(numbers.begin(), numbers.end(), wxString(wxT("4"))) != numbers.end();
}

// The plain counterpart of UpdateImageRoi: it needs the exact name and region support, hands the
// members straight to the parser, puts in no default size and does not notify the view.
void CSaveCfg::ParseImageRoi(const wxString& name, const wxString& value) {
    if (!m_roiSupport || name != wxT("IMGROI")) return;
    CParse parse(value, 0);
    parse.GetInt(wxT("X"), m_roiX);
    parse.GetInt(wxT("Y"), m_roiY);
    parse.GetInt(wxT("W"), m_roiWidth);
    parse.GetInt(wxT("H"), m_roiHeight);
}

// Parses into local variables first, so a value that ParseRoiValue rejects changes no member and
// sends no message. The name is compared without regard to case.
void CSaveCfg::UpdateImageRoi(const wxString& name, const wxString& value, bool alsoSetImageSize) {
    if (name.CmpNoCase(wxT("IMGROI")) != 0) return;
    int x = 0, y = 0, width = 0, height = 0;
    if (!ParseRoiValue(value, x, y, width, height)) return;
    m_roiX = x;
    m_roiY = y;
    // The defaults are applied before the image size is copied below, so a region with width 0 and
    // height 300 gives 640 by 300 for both.
    m_roiWidth = width < 1 ? 640 : width;
    m_roiHeight = height < 1 ? 480 : height;
    if (alsoSetImageSize) {
        // On request the image size becomes the size of the region, and the limits in
        // GetCropRectangle follow it.
        m_imageWidth = static_cast<uint32_t>(m_roiWidth);
        m_imageHeight = static_cast<uint32_t>(m_roiHeight);
    }
    // Also from the device worker (a written region, a batch's answer): the view
    // posts the message to itself there.
    if (m_imageView) m_imageView->SendViewMessage(kMsgRoiChanged, 0, 0);
}

// ------------------------------------------------------------------ crop tracking

int32_t* CSaveCfg::CropSlot(const wxString& name, int* group) {
    static const wxChar* const kCrop[] = {wxT("CADENA"), wxT("CADLEF"), wxT("CADRIG"), wxT("CADTOP"), wxT("CADBOT")};
    static const wxChar* const kAim[] = {wxT("CADATP"), wxT("CADABT"), wxT("CADALF"), wxT("CADARG")};
    static const wxChar* const kFurther[] = {wxT("CADDTP"), wxT("CADDBT"), wxT("CADDLF"), wxT("CADDRG")};
    for (int i = 0; i < 5; ++i)
        if (name == kCrop[i]) return *group = 0, &m_crop[i];
    for (int i = 0; i < 4; ++i)
        if (name == kAim[i]) return *group = 1, &m_aimDistances[i];
    for (int i = 0; i < 4; ++i)
        if (name == kFurther[i]) return *group = 2, &m_furtherDistances[i];
    return nullptr;
}

void CSaveCfg::TrackCropSetting(const wxString& name, const wxString& value) {
    if (name == wxT("CADMRI")) {
        // Only the window's own device's list is what its regions compare with.
        CCadmriMnt::TakeDeviceValue(this, value);
        return;
    }
    int group = 0;
    int32_t* slot = CropSlot(name, &group);
    if (!slot) return;
    // One limit per group, equal to the number of names CropSlot knows for it. Adding a name there
    // means raising the limit here, and for the second group also the 4 that GetCropRectangle
    // tests.
    static const int32_t kMaxCount[3] = {5, 4, 4};
    const int32_t previous = *slot;
    *slot = static_cast<int32_t>(LeadingDecimal(value));
    // The counter grows by one per tracked value and stops at the limit. A fifth value in the
    // second group leaves it at 4, so the equality test in GetCropRectangle still holds after
    // later changes.
    m_cropCounters[group] = std::min(m_cropCounters[group] + 1, kMaxCount[group]);
    // The view hears only of real changes, after the new value is stored. The message carries the
    // CADENA value whichever setting changed.
    if (*slot != previous && m_imageView) m_imageView->SendViewMessage(kMsgCropChanged, m_crop[0], 0);
}

// The stored distances survive a reset, but GetCropRectangle refuses them until four more values
// of the second group have been tracked. Reading the same values again sends no message, since
// nothing differs.
void CSaveCfg::ResetCropCounters() { m_cropCounters[0] = m_cropCounters[1] = m_cropCounters[2] = 0; }

// Builds the rectangle around the aiming position from the four distances, limited to the image.
// It needs four tracked distances and a CADENA value of 6; otherwise it returns false and leaves
// centre and rect untouched.
bool CSaveCfg::GetCropRectangle(CropPoint& centre, CropRect& rect) const {
    if (m_cropCounters[1] != 4 || m_crop[0] != 6) return false;
    // With the aim at 320, 240, an image of 640 by 480 and distances of 50 up, 60 down, 100 left
    // and 400 right, the edges are left 220, top 190, right 640 (720 cut to the width) and bottom
    // 300.
    rect.left = std::max(m_aimX - m_aimDistances[2], 0);
    rect.top = std::max(m_aimY - m_aimDistances[0], 0);
    rect.right = std::min(m_aimX + m_aimDistances[3], static_cast<int32_t>(m_imageWidth));
    rect.bottom = std::min(m_aimY + m_aimDistances[1], static_cast<int32_t>(m_imageHeight));
    // The centre is the aiming position itself, not the middle of the rectangle; the two differ
    // when the distances are unequal or an edge was cut.
    centre = {m_aimX, m_aimY};
    return true;
}
