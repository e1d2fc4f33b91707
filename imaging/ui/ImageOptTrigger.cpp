// The image panel's images that explain a read: trigger images with the decode
// information of their codes, bursts of images after a failed read, and pictures
// from the computer sent to the device's decoder.
#include <wx/dirdlg.h>
#include <wx/filedlg.h>

#include "connection/ReplyFrames.h"
#include "connection/SaveCfg.h"
#include "description/CmdNameXmlInfo.h"
#include "imaging/PictureDecode.h"
#include "imaging/TriggerImage.h"
#include "imaging/ui/ImageOptDlg.h"
#include "imaging/ui/ImageOutPutDlg.h"
#include "shell/dialogs/WaitDlg.h"

namespace {

// A function-local static: the setter, DecodeFile and DecodeFolder share this one object, and it
// exists from the first call on. While it is empty, the toolkit's own dialogs are used.
std::function<wxString(wxWindow*, bool)>& PictureChooser() {
    static std::function<wxString(wxWindow*, bool)> chooser;
    return chooser;
}

}  // namespace

// Puts a function in place of the file and folder dialogs. Its bool is false when DecodeFile asks
// for a file and true when DecodeFolder asks for a folder; an empty string handed back counts as a
// cancelled choice. Setting an empty function brings the dialogs back.
void CImageOptDlg::SetPictureChooser(std::function<wxString(wxWindow*, bool)> chooser) {
    PictureChooser() = std::move(chooser);
}

// ----------------------------------------------------------------------------- trigger images

const uint8_t* CImageOptDlg::FetchTriggerImageData(uint32_t* length, PacketList* list, CapturedImage& target) {
    if (!m_cmd || !m_cmd->Connection()) return nullptr;
    CQXDeviceDataStream* link = m_cmd->Connection();
    // Read once, so that the request, the reply reader and the parser all work with the same type.
    const int type = m_triggerImageType;
    const ImageRequest request = BuildTriggerImageRequest(Settings(), type);
    m_divisor = request.divisor;
    std::wstring frame;
    if (!BuildSingleCommandFrame(request.text.wc_str(), frame)) return nullptr;
    if (!link->WriteCommand(frame.c_str(), int(frame.size()), true)) return nullptr;
    if (!link->ReadImageReply(type, false, request.withQuality, request.extraLength, nullptr, list, nullptr))
        return nullptr;
    ImageReplyView view;
    const SymbologyNamer names = [this](int id) { return m_symbologies.GetName(id); };
    if (!ParseTriggerImageReply(link->ReceivedBytes(), link->ReceivedLength(), request, type,
                                int(m_cmd->m_imageWidth), int(m_cmd->m_imageHeight), names, target, view))
        return nullptr;
    *length = uint32_t(view.length);
    // Points into the link's received bytes, not to a copy. The caller has to hold the exchange
    // lock and copy the picture out before the next exchange.
    return link->ReceivedBytes() + view.offset;
}

// Fetches one trigger image, queues it to this window as an event and then shows the decode
// results that came with it. Without a command object, or when no image bytes arrive, it returns
// false and queues nothing.
bool CImageOptDlg::FetchTriggerImage() {
    if (!m_cmd) return false;
    auto image = std::make_unique<CapturedImage>();
    PacketList around;
    // The results around the image are the connection's records: shown under the lock.
    std::lock_guard<std::recursive_mutex> exchange(m_cmd->ExchangeLock());
    {
        uint32_t length = 0;
        const uint8_t* bytes = FetchTriggerImageData(&length, &around, *image);
        m_worked = true;
        if (!bytes || length == 0) return false;
        image->data.assign(bytes, bytes + length);
    }
    image->width = int(m_cmd->m_imageWidth);
    image->height = int(m_cmd->m_imageHeight);
    image->format = Settings().format;
    image->divisor = m_divisor.load();
    // Marks images fetched while CaptureFailedReadImages has its burst running.
    image->failedRead = FailedReadBurst::Instance().Running() ? 1 : 0;
    // The event takes over the image, and the queue takes over the event, so neither may be
    // touched after this line.
    wxQueueEvent(this, new CImageReadyEvent(std::move(image)));
    ShowDecodeResults(around, true);
    return true;
}

void CImageOptDlg::ApplyCodeOverlays(const std::vector<std::shared_ptr<CodeInfo>>& codes,
                                     const std::vector<std::shared_ptr<DbnnPolygon>>& polygons) {
    // The view owns what it is given and works the boxes out again in its own
    // image size, so it gets copies: the originals stay with the thumbnail.
    m_view->ClearDecodeOverlays();
    m_view->ClearCodeOutlines();
    for (const auto& c : codes)
        if (c) m_view->AddDecodeOverlay(std::make_unique<CodeInfo>(*c), false);
    for (const auto& p : polygons)
        if (p) m_view->AddCodeOutline(std::make_unique<DbnnPolygon>(*p), false);
}

// ----------------------------------------------------------------------------- failed reads

int CImageOptDlg::QueryFailedReadSettingsOnce() {
    // Gives 1 once the question has been put, and 0 without a command object or when the first
    // answer came back empty. The flag is set before the exchange, so an empty answer does not
    // lead to a second question.
    if (m_failedReadAsked.load() || !m_cmd) return m_failedReadAsked.load() ? 1 : 0;
    m_failedReadAsked = 1;
    std::vector<FailedReadAnswerItem> answer;
    {
        std::lock_guard<std::recursive_mutex> exchange(m_cmd->ExchangeLock());
        // The longer timeout is meant for this exchange alone; the earlier value is put back below
        // if it is above zero.
        const int32_t previous = m_cmd->SetReadTimeout(4000);
        int n = 0;
        bool got = false;
        const ReplyItem* items = m_cmd->SendCommand(L"NGRENA*,SET*;TSUENA*,SET*", L"", &n, &got, true);
        // Names and values go into strings of our own while the lock is held, so the answer can be
        // read after the lock is released.
        for (int i = 0; items && i < n; ++i)
            answer.push_back({wxString(items[i].name), wxString(items[i].ValueText()), items[i].Acked()});
        if (previous > 0) m_cmd->SetReadTimeout(previous);
        m_worked = true;
    }
    if (answer.empty()) return 0;
    // The exchange lock has been released by now, so the two locks are not nested here.
    std::lock_guard<std::mutex> g(m_failedReadLock);
    m_failedRead = ReadFailedReadAnswer(answer);
    return 1;
}

// Tells whether the list holds a failed read, and can start image bursts for it. In statistics
// mode the texts to compare come from the device's answer kept by QueryFailedReadSettingsOnce,
// otherwise from the page's values kept by CopyPageFailedRead.
bool CImageOptDlg::IsFailedReadResult(const PacketList& list) {
    FailedReadTexts texts;
    {
        // Only the building or copying of the texts needs the lock. Matching and capturing run on
        // the local copy, so a long burst does not block the methods that update the settings.
        std::lock_guard<std::mutex> g(m_failedReadLock);
        if (m_setup.statisticsMode)
            texts = MakeFailedReadTexts(m_failedRead.enabled != 0, m_failedRead.message,
                                        m_failedRead.suffixEnabled != 0, m_failedRead.suffix);
        else
            texts = m_pageFailedRead;
    }
    if (!m_setup.statisticsMode && !texts.enabled) return false;
    std::vector<size_t> failed;
    const bool result = MatchFailedReads(list, texts, &failed);
    // One burst for each failed entry: with two entries and ngGet at 3, up to six images are
    // taken.
    if (m_setup.failedReadCapture)
        for (size_t i = 0; i < failed.size(); ++i) CaptureFailedReadImages();
    return result;
}

// Keeps a copy of the page's failed-read settings for IsFailedReadResult. If NGRENA is not "1" or
// there is no NGRSET item, default texts replace the earlier copy. The suffix counts only when
// TSUENA is "1" and TSUSET exists.
void CImageOptDlg::CopyPageFailedRead() {
    FailedReadTexts texts;
    const CCmdNameXmlInfo* enabled = SettingItem(wxT("NGRENA"));
    const CCmdNameXmlInfo* message = SettingItem(wxT("NGRSET"));
    const CCmdNameXmlInfo* suffixOn = SettingItem(wxT("TSUENA"));
    const CCmdNameXmlInfo* suffix = SettingItem(wxT("TSUSET"));
    if (enabled && enabled->m_currentValue == wxT("1") && message) {
        const bool withSuffix = suffixOn && suffixOn->m_currentValue == wxT("1") && suffix;
        texts = MakeFailedReadTexts(true, message->m_currentValue, withSuffix,
                                    withSuffix ? suffix->m_currentValue : wxString());
    }
    std::lock_guard<std::mutex> g(m_failedReadLock);
    m_pageFailedRead = texts;
}

void CImageOptDlg::CaptureFailedReadImages() {
    const int n = CurrentToolSettings().ngGet;
    if (n < 1) return;
    FailedReadBurst& burst = FailedReadBurst::Instance();
    // Running has to be on before the first capture, because FetchTriggerImage reads it to mark
    // its image.
    burst.SetRunning(true);
    burst.SetFolder(FailedReadFolderName(n, wxDateTime::Now()));
    // Leaving the page or a failed capture ends the burst early; either way the running flag is
    // cleared after the loop.
    for (int i = 0; i < n && !m_pageLeft.load(); ++i) {
        PacketList around;
        if (!CaptureImage(kCaptureFailedRead, around)) break;
    }
    burst.SetRunning(false);
}

// ----------------------------------------------------------------------------- pictures for the decoder

bool CImageOptDlg::PictureTestOn() const { return CurrentToolSettings().testFeatures != 0; }

// Lets the user pick one bitmap and has it decoded behind a wait dialog. The queue and the run
// flag are cleared first, so a cancelled choice leaves no run pending.
void CImageOptDlg::DecodeFile() {
    {
        std::lock_guard<std::mutex> g(m_decodeLock);
        m_decodeFiles.clear();
    }
    m_decodeRun = 0;
    wxString path;
    if (PictureChooser()) {
        path = PictureChooser()(this, false);
    } else {
        wxFileDialog dialog(this, wxString(), wxString(), wxString(), wxT("*.bmp|*.bmp"), wxFD_OPEN | wxFD_FILE_MUST_EXIST);
        if (dialog.ShowModal() == wxID_OK) path = dialog.GetPath();
    }
    if (path.empty()) return;
    {
        std::lock_guard<std::mutex> g(m_decodeLock);
        m_decodeFiles.push_back(path);
    }
    // Set after the file is queued and before the dialog gets its task, since DecodeFilesTask does
    // nothing while the flag is 0.
    m_decodeRun = 1;
    CWaitDlg wait(GetParent());
    wait.SetTask(&CImageOptDlg::DecodeFilesTask, reinterpret_cast<intptr_t>(this));
    wait.ShowModal();
}

void CImageOptDlg::DecodeFolder() {
    {
        std::lock_guard<std::mutex> g(m_decodeLock);
        m_decodeFiles.clear();
    }
    wxString folder;
    if (PictureChooser()) {
        folder = PictureChooser()(this, true);
    } else {
        wxDirDialog dialog(this, wxString(), wxGetHomeDir(), wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
        if (dialog.ShowModal() == wxID_OK) folder = dialog.GetPath();
    }
    if (folder.empty()) return;
    std::vector<wxString> files = CollectPictureFiles(folder);
    // A folder without matching pictures ends here, before the run flag is set or a wait dialog
    // appears.
    if (files.empty()) return;
    {
        std::lock_guard<std::mutex> g(m_decodeLock);
        m_decodeFiles = std::move(files);
    }
    m_decodeRun = 1;
    CWaitDlg wait(GetParent());
    wait.SetTask(&CImageOptDlg::DecodeFilesTask, reinterpret_cast<intptr_t>(this));
    wait.ShowModal();
}

// A static function for the wait dialog, so the panel comes in as an integer and is cast back. It
// gives 0 only for a null panel, whatever DecodeQueuedFiles returns.
int32_t CImageOptDlg::DecodeFilesTask(intptr_t panel, WaitCancelFlag*, WaitProgress*) {
    auto* self = reinterpret_cast<CImageOptDlg*>(panel);
    if (!self) return 0;
    if (self->m_decodeRun.load()) self->DecodeQueuedFiles();
    return 1;
}

int CImageOptDlg::DecodeQueuedFiles() {
    if (!m_decodeRun.load()) return 0;
    std::vector<wxString> files;
    {
        // Works on a copy, so the queue is not locked during the slow sending.
        std::lock_guard<std::mutex> g(m_decodeLock);
        files = m_decodeFiles;
    }
    int result = 1;
    for (const wxString& file : files) {
        // Checked between pictures: one that is already being sent is finished first. A picture
        // that fails does not end the run, and the result becomes 0 only when the page was left.
        if (m_pageLeft.load()) {
            result = 0;
            break;
        }
        SendPictureForDecoding(file);
    }
    // Also after a stop: a run left pending would keep the menu from ever offering
    // the commands again.
    {
        std::lock_guard<std::mutex> g(m_decodeLock);
        m_decodeFiles.clear();
    }
    m_decodeRun = 0;
    return result;
}

void CImageOptDlg::AddResultRow(const wxString& file, const wxString& text, const wxString& lengthText) {
    if (m_output) m_output->AddRow(file, text, lengthText);
}

// Wraps the free function of the same name with callbacks that write to the output panel: table
// rows on a network link, log lines otherwise. The callbacks refer to local variables of this
// method, so they are good only during the call at the end.
bool CImageOptDlg::SendPictureForDecoding(const wxString& path) {
    if (!m_cmd || !m_cmd->Connection() || !m_output) return false;
    CQXDeviceDataStream* link = m_cmd->Connection();
    const bool network = link->IsNetwork();
    PictureReports reports;
    // On a network link the path stands in the first cell of each row, so no separate line
    // announces the file.
    reports.begin = [&](const wxString& file) {
        if (!network) m_output->AddTextLine(file);
    };
    reports.text = [&](const wxString& text) {
        if (network) AddResultRow(path, text, wxString());
        else m_output->AddTextLine(text);
    };
    // For data ABC of length 3 the log gets "Length = 3 Barcode:ABC", while a network row gets the
    // path, ABC and 3.
    reports.decoded = [&](const wxString& data, uint32_t length) {
        if (network) AddResultRow(path, data, wxString::Format(wxT("%d"), int(length)));
        else m_output->AddTextLine(wxString::Format(wxT("Length = %d Barcode:%s"), int(length), data));
    };
    reports.time = [&](uint32_t ms) {
        if (!network) m_output->AddTextLine(wxString::Format(wxT("Time = %d ms."), int(ms)));
    };
    reports.show = [this](const DevicePicture& picture, const wxString& file) {
        if (picture.bitsPerPixel != 8) return;
        std::vector<uint8_t> grey(size_t(picture.width) * size_t(picture.height));
        for (int y = 0; y < picture.height; ++y)
            std::copy_n(picture.pixels.begin() + long(size_t(y) * picture.stride), picture.width,
                        grey.begin() + long(size_t(y) * size_t(picture.width)));
        // Runs later from the event loop, when the picture passed by reference may be gone. The
        // pixels are therefore moved into the lambda and the sizes and name copied.
        CallAfter([this, grey = std::move(grey), w = picture.width, h = picture.height, file] {
            ShowPicture(grey.data(), grey.size(), w, h, file);
        });
    };
    // The whole picture under the exchange lock: the poll step cannot come between
    // its frames.
    std::lock_guard<std::recursive_mutex> exchange(m_cmd->ExchangeLock());
    // The leading :: is needed: without it the name would find this member function.
    return ::SendPictureForDecoding(*link, path, int(m_cmd->m_imageWidth), int(m_cmd->m_imageHeight), reports);
}
