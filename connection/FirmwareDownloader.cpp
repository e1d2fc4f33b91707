#include "FirmwareDownloader.h"
#include "connection/AtomicField.h"

#include "connection/RpcBaseSocket.h"
#include "devicelink/firmware/LoaderFrames.h"
#include "platform/FileUtil.h"
#include "platform/Tick.h"

#include <algorithm>
#include <atomic>

namespace {

constexpr uint32_t kSmallFileLimit = 0xA00000;  // up to 10 MiB: 512-byte frames
constexpr uint32_t kMinFileSize = 400;
constexpr char kFailedReply = '1';
constexpr uint32_t kMiB = 1024 * 1024;

}  // namespace

void CFirmwareDownloader::Setup(const wxString& path, CRpcBaseSocket* transport, qxds_update_status* status,
                                uint32_t frameKiB) {
    m_path = path;
    m_transport = transport;
    m_status = status;
    m_frameOverride = (frameKiB >= 1 && frameKiB <= 99) ? frameKiB * 1024 : 0;
}

bool CFirmwareDownloader::Load() {
    if (!platform::ReadWholeFile(std::string(m_path.utf8_str()), m_file) || m_file.size() < kMinFileSize)
        return false;
    if (m_file.size() > UINT32_MAX) return false;
    m_frameSize = m_file.size() <= kSmallFileLimit ? 512 : 1024;
    if (m_frameOverride != 0) m_frameSize = m_frameOverride;
    // The library's own reader checks the layout, the magic and the CRC.
    m_info = {};
    uint32_t error = 0;
    if (qxds_get_kernel_data_info(reinterpret_cast<const uint8_t*>(m_file.data()),
                                  static_cast<uint32_t>(m_file.size()), static_cast<int>(m_fileKind), &m_info,
                                  &error) != 1)
        return false;
    m_images.clear();
    return Accept() && !m_images.empty();
}

int CFirmwareDownloader::Run() {
    if (!m_status || !m_transport || m_images.empty()) return 0;
    return RunImages();
}

bool CFirmwareDownloader::Write(const std::string& bytes) {
    return m_transport->Write(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size())) !=
           0;
}

std::string CFirmwareDownloader::ReadBytes(uint32_t count, uint32_t timeoutMs) {
    std::string out(count, '\0');
    uint32_t got = 0;
    const uint64_t start = platform::GetTickMs64();
    while (got < count) {
        uint64_t spent = platform::GetTickMs64() - start;
        if (spent >= timeoutMs) break;
        uint32_t n = m_transport->Read(reinterpret_cast<uint8_t*>(out.data()) + got, count - got,
                                       static_cast<uint32_t>(timeoutMs - spent));
        if (n == 0 && platform::GetTickMs64() - start >= timeoutMs) break;
        got += n;
    }
    out.resize(got);
    return out;
}

int CFirmwareDownloader::ReadByte(uint32_t timeoutMs) {
    std::string b = ReadBytes(1, timeoutMs);
    return b.empty() ? -1 : static_cast<unsigned char>(b[0]);
}

void CFirmwareDownloader::SetStep(uint32_t step) {
    m_step = step;
    StoreField(m_status->progress.step, step);
}

void CFirmwareDownloader::SetStepPercent(uint32_t percent) {
    uint32_t* fields[] = {&m_status->progress.prepare_percent, &m_status->progress.parameters_percent,
                          &m_status->progress.send_percent, &m_status->progress.complete_percent};
    StoreField(*fields[std::min<uint32_t>(m_step, 3)], percent);
}

uint32_t CFirmwareDownloader::StepPercent() const {
    uint32_t* fields[] = {&m_status->progress.prepare_percent, &m_status->progress.parameters_percent,
                          &m_status->progress.send_percent, &m_status->progress.complete_percent};
    return LoadField(*fields[std::min<uint32_t>(m_step, 3)]);
}

void CFirmwareDownloader::SetImageIndex(uint32_t index) { StoreField(m_status->image_index, index); }

void CFirmwareDownloader::SetImageType(uint32_t index, uint8_t type) {
    if (index < sizeof(m_status->image_types)) StoreField(m_status->image_types[index], type);
}

bool CFirmwareDownloader::SwitchMode(const std::string_view& frame, bool judged) {
    if (!Write(std::string(frame))) return !judged ? true : false;
    int answer = ReadByte(m_timing.replyMs);
    return !judged || answer == qxfw::kSwitchAck;
}

char CFirmwareDownloader::Command(const std::string& text) {
    auto frame = qxfw::BuildCommandFrame(text);
    if (!frame || !Write(*frame)) return kFailedReply;
    // The loader answers each '?' of the probe; on a slow link the answers after the
    // first can arrive after the input was emptied. A reply never begins with '<', so
    // such late answers ahead of the header are passed over, not read as the reply.
    const uint64_t start = platform::GetTickMs64();
    int first = -1;
    for (;;) {
        const uint64_t spent = platform::GetTickMs64() - start;
        if (spent >= m_timing.replyMs) break;
        first = ReadByte(static_cast<uint32_t>(m_timing.replyMs - spent));
        if (first != qxfw::kLoaderReady) break;
        first = -1;
    }
    if (first < 0) return kFailedReply;
    std::string header(1, static_cast<char>(first));
    const uint64_t spent = platform::GetTickMs64() - start;
    if (spent < m_timing.replyMs) header.append(ReadBytes(3, static_cast<uint32_t>(m_timing.replyMs - spent)));
    if (header.size() != 4) return kFailedReply;
    auto length = qxfw::CommandReplyTextLength(header);
    if (!length || *length == 0) return kFailedReply;
    std::string rest = ReadBytes(*length + 4, m_timing.replyMs);
    if (rest.size() != *length + 4) return kFailedReply;
    // The reply's CRC is compared too: a garbled status byte must not pass as '0'.
    auto status = qxfw::CommandReplyStatus(header + rest);
    return status ? *status : kFailedReply;
}

bool CFirmwareDownloader::NextImage(const char* command) {
    auto frame = qxfw::BuildCommandFrame(command);
    if (!frame || !Write(*frame)) return false;
    int first = ReadByte(m_timing.ackMs);
    if (first < 0) return false;
    if (first == 0x06) return true;
    std::string header(1, static_cast<char>(first));
    header.append(ReadBytes(3, m_timing.replyMs));
    if (header.size() != 4) return false;
    auto length = qxfw::CommandReplyTextLength(header);
    if (!length) return false;
    std::string rest = ReadBytes(*length + 4, m_timing.replyMs);
    return rest.size() == *length + 4 && qxfw::CommandReplyStatus(header + rest).has_value();
}

bool CFirmwareDownloader::StartImage(uint32_t index, const Image& image, const std::string& fileType) {
    SetImageIndex(index);
    SetStep(0);
    for (int i = 0; i < 3; ++i) {
        if (!Write("?")) return false;
        if (i < 2) platform::SleepMs(m_timing.probeGapMs);
    }
    if (ReadByte(m_timing.replyMs) != qxfw::kLoaderReady) return false;
    platform::SleepMs(m_timing.settleMs);
    m_transport->Clean(0);
    SetStep(1);
    const uint32_t frames = (image.length + m_frameSize - 1) / m_frameSize;
    for (const std::string& text : {"!DataLens:" + std::to_string(image.length),
                                    "!FrameSize:" + std::to_string(m_frameSize), "!Frames:" + std::to_string(frames),
                                    fileType}) {
        if (Command(text) != '0') return false;
    }
    char start = Command(">Start");
    if (start == '0') return true;
    if (start != '4') return false;
    if (Command(">Erase") != '0') return false;
    for (;;) {
        int b = ReadByte(m_timing.replyMs);
        if (b < 0) return false;
        if (b == qxfw::kEraseDone) return true;
    }
}

bool CFirmwareDownloader::TransferImage(const Image& image) {
    SetStep(2);
    SetStepPercent(0);
    const uint32_t full = image.length / m_frameSize;
    const auto* data = reinterpret_cast<const uint8_t*>(m_file.data()) + image.offset;
    for (uint32_t k = 0; k < full; ++k) {
        SetStepPercent(k * 100 / full);
        if (!Write(qxfw::BuildDataFrame(data + static_cast<size_t>(k) * m_frameSize, m_frameSize, m_frameSize)))
            return false;
        if (ReadByte(m_timing.ackMs) != qxfw::kFrameAck) return false;
    }
    if (uint32_t rest = image.length % m_frameSize) {
        if (!Write(qxfw::BuildDataFrame(data + static_cast<size_t>(full) * m_frameSize, rest, m_frameSize)))
            return false;
        if (ReadByte(m_timing.ackMs) != qxfw::kFrameAck) return false;
    }
    SetStepPercent(100);
    SetStep(3);
    SetStepPercent(0);
    const uint64_t mib = image.length / kMiB;
    const uint64_t limit = mib >= 2 ? uint64_t(m_timing.completionBaseMs) * mib : m_timing.completionBaseMs;
    const uint64_t start = platform::GetTickMs64();
    for (;;) {
        int b = ReadByte(m_timing.ackMs);
        if (b == qxfw::kProgrammed) {
            SetStepPercent(std::min<uint32_t>(StepPercent() + 10, 90));
            return true;
        }
        if (b == qxfw::kFrameAck) continue;
        if (b >= 0) return false;
        SetStepPercent(std::min<uint32_t>(StepPercent() + 4, 90));
        if (platform::GetTickMs64() - start >= limit) return false;
    }
}

void CFirmwareDownloader::Exit() { Command("@Exit"); }

CPackageDownloader::CPackageDownloader() : CFirmwareDownloader(QXDS_FILE_ZFP) {}

bool CPackageDownloader::Accept() {
    if (m_info.package_kind != QXDS_PACKAGE_ZFP) return false;
    const auto& z = m_info.zfp;
    const uint32_t total = z.count_a + z.count_b;
    if (total < 1 || total > 16) return false;
    for (uint32_t k = 0; k < total; ++k) {
        Image image;
        image.type = z.sections[k].type;
        image.offset = z.sections[k].offset;
        image.length = z.sections[k].length;
        image.number = z.sections[k].extra;
        image.expansion = k >= z.count_a;
        m_images.push_back(image);
    }
    return true;
}

bool CFirmwareDownloader::SendImages(uint32_t first, uint32_t end, const char* nextCommand) {
    for (uint32_t i = first; i < end; ++i) {
        const Image& image = m_images[i];
        SetImageType(i, image.expansion ? QXDS_IMAGE_EXPANSION_BLOCK : static_cast<uint8_t>(image.type));
        if (!((i == first || NextImage(nextCommand)) && StartImage(i, image, FileTypeText(image)) &&
              TransferImage(image))) {
            SetStepPercent(100);
            return false;
        }
    }
    return true;
}

namespace {
const char* TagOf(uint32_t type) {
    static const char* const tags[] = {"appl", "boot", "kern", "flah", "appl"};
    return type <= 4 ? tags[type] : "appl";
}
}  // namespace

std::string CFirmwareDownloader::FileTypeText(const Image& image) const {
    std::string text = "!FileType:";
    text.append(TagOf(image.type));
    if (image.type == QXDS_IMAGE_FLASH) text.append(":").append(std::to_string(image.number));
    return text;
}

int CPackageDownloader::RunImages() {
    if (!SwitchMode(qxfw::UpDateFrame(), true)) return 0;
    const uint32_t groupA = m_info.zfp.count_a;
    const uint32_t total = static_cast<uint32_t>(m_images.size());
    bool ok = SendImages(0, groupA, "@NextBlock");
    if (ok && total > groupA) {
        SwitchMode(qxfw::UpBlockFrame(), false);
        ok = SendImages(groupA, total, "@NextBlock");
    }
    Exit();
    return ok ? 1 : 0;
}

CFileDownloader::CFileDownloader() : CFirmwareDownloader(QXDS_FILE_BIN) {}

bool CFileDownloader::Accept() {
    if (m_info.package_kind != QXDS_PACKAGE_BIN) return false;
    const auto& b = m_info.bin;
    for (uint32_t k = 0; k < b.section_count && k < 4; ++k) {
        const auto& s = b.sections[k];
        if (s.length == 0 || s.type < 1 || s.type > 4) continue;
        m_images.push_back({s.type, s.offset, s.length, s.extra, false});
    }
    // The boot image goes first.
    auto boot = std::find_if(m_images.begin(), m_images.end(), [](const Image& i) { return i.type == 1; });
    if (boot != m_images.end() && boot != m_images.begin()) std::iter_swap(m_images.begin(), boot);
    return true;
}

int CFileDownloader::RunImages() {
    if (!SwitchMode(qxfw::UpGradeFrame(), true)) return 0;
    bool ok = SendImages(0, static_cast<uint32_t>(m_images.size()), "@NextDown");
    Exit();
    return ok ? 1 : 0;
}

int DownloadFirmwareFile(CRpcBaseSocket* transport, const wxString& path, qxds_update_status* status,
                         uint32_t frameKiB, uint32_t frameOverrideBytes) {
    int dot = path.Find('.', true);
    const bool package = dot != wxNOT_FOUND && path.Mid(dot + 1).IsSameAs(wxT("zfp"), false);
    CPackageDownloader packageDownloader;
    CFileDownloader fileDownloader;
    CFirmwareDownloader& downloader =
        package ? static_cast<CFirmwareDownloader&>(packageDownloader) : fileDownloader;
    downloader.Setup(path, transport, status, frameKiB);
    if (frameOverrideBytes >= 1) downloader.SetFrameSizeOverride(frameOverrideBytes);
    if (!downloader.Load()) return 0;
    return downloader.Run();
}
