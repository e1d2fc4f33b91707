// The image panel's images: requests on the worker, the picture on the
// user-interface thread, kept thumbnails, saving, image settings and the region
// overlays with the values that dragged rectangles write.
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/mstream.h>

#include <cstdio>

#include "connection/ReplyFrames.h"
#include "connection/SaveCfg.h"
#include "imaging/ImageRegions.h"
#include "imaging/ui/ImageCfgDlg.h"
#include "imaging/ui/ImageControlPlayDlg.h"
#include "imaging/ui/ImageOptDlg.h"
#include "controls/SelfFocusTask.h"
#include "description/CadmriMnt.h"
#include "imaging/ui/ImgroiCutDlg.h"
#include "imaging/ui/QuickImageThumbCtrl.h"
#include "description/CmdNameXmlInfo.h"
#include "platform/Tick.h"
#include "shell/LanguageXmlInfo.h"
#include "shell/ToolSettings.h"
#include "shell/UiServices.h"
#include "shell/Utilities.h"
#include "shell/widgets/SaveFileDialog.h"

// Carries an image from the device to the screen and takes the user's rectangles back to the
// setting items. A capture call sends a request under the command object's exchange lock, copies
// the bytes out of the receive buffer and queues them as an owned record. The user-interface
// thread turns that record into a bitmap, saves it where asked, draws the overlays and adds a
// thumbnail. The two sides share the capture settings, guarded by their own lock, and atomic
// values such as the divisor and the auto-crop square. The auto-crop answer has to be in before
// crop modes 2 and 4 can show their box.
wxDEFINE_EVENT(wxEVT_IMAGE_READY, CImageReadyEvent);

// The event is the sole owner of the record, and its Clone returns an event without an image. It
// therefore has to be queued as the original object; posting it through a cloning call would
// deliver an empty event, which OnImageReady ignores.
CImageReadyEvent::CImageReadyEvent(std::unique_ptr<CapturedImage> image)
    : wxEvent(WM_IMAGE_READY, wxEVT_IMAGE_READY), m_image(std::move(image)) {}

namespace {

// The function is a static inside the accessor, so it exists from the first call on, and the
// setter assigns through the returned reference. While it is empty, SaveCurrentImage opens the
// normal file dialog.
std::function<wxString(wxWindow*, const wxString&, const wxString&)>& SaveChooser() {
    static std::function<wxString(wxWindow*, const wxString&, const wxString&)> chooser;
    return chooser;
}
std::function<void(wxWindow*, CCmdNameXmlInfo*, const wxBitmap*)>& CropRunner() {
    static std::function<void(wxWindow*, CCmdNameXmlInfo*, const wxBitmap*)> runner;
    return runner;
}
std::function<void(wxWindow*, CCmdNameXmlInfo*)>& FocusRunner() {
    static std::function<void(wxWindow*, CCmdNameXmlInfo*)> runner;
    return runner;
}
// An empty runner means that OpenImageSettings shows the dialog modally. A runner's return value
// is treated like that of ShowModal, so it must return wxID_OK for the edits to be kept.
std::function<int(wxDialog&)>& SettingsDialogRunner() {
    static std::function<int(wxDialog&)> runner;
    return runner;
}

// PNG and TIFF stand for the whole set: if either handler is missing, all are registered. Later
// calls end after the two lookups, so each entry point can call this without keeping a flag.
void EnsureImageHandlers() {
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG) || !wxImage::FindHandler(wxBITMAP_TYPE_TIFF)) wxInitAllImageHandlers();
}

// `grey` must hold exactly width * height samples, because the loop runs over the vector and not
// over the picture. The image is created uncleared since every pixel gets written. Sample 5, for
// example, fills bytes 15, 16 and 17.
wxImage GreyImage(const std::vector<uint8_t>& grey, int width, int height) {
    wxImage image(width, height, false);
    unsigned char* rgb = image.GetData();
    for (size_t i = 0; i < grey.size(); ++i) rgb[3 * i] = rgb[3 * i + 1] = rgb[3 * i + 2] = grey[i];
    return image;
}

// Writes `bytes` (or lets `write` fill) a file beside `path`, then puts it in
// place, so that a failed save leaves an older file whole.
bool ReplaceFile(const wxString& path, const std::function<bool(const wxString&)>& write) {
    // The temporary file sits in the target's own folder, so the later rename does not have to
    // move data between volumes. Its name ends in ".part", so a writer cannot tell the format from
    // the extension and must be given it.
    const wxString part = path + wxT(".part");
    if (!write(part)) {
        wxRemoveFile(part);
        return false;
    }
    // The last argument lets the rename replace an existing file. Until this point the old file
    // has not been touched.
    if (!wxRenameFile(part, path, true)) {
        wxRemoveFile(part);
        return false;
    }
    return true;
}

void SaveMessage(bool ok) {
    ShowMessageBox(ok ? TranslateText(wxT("ID_SAVE_OK"), wxString(L"保存成功!"))
                      : TranslateText(wxT("ID_SAVE_ERROR"), wxString(L"保存失败!")),
                   MB_OK | MB_ICONINFORMATION);
}

// CurrentImage returns a reference, so the "no image" case needs an object that outlives the call.
const wxBitmap kNoImage;

}  // namespace

void CImageOptDlg::SetImageSaveChooser(std::function<wxString(wxWindow*, const wxString&, const wxString&)> chooser) {
    SaveChooser() = std::move(chooser);
}
void CImageOptDlg::SetCropDialogRunner(std::function<void(wxWindow*, CCmdNameXmlInfo*, const wxBitmap*)> runner) {
    CropRunner() = std::move(runner);
}
void CImageOptDlg::SetSelfFocusRunner(std::function<void(wxWindow*, CCmdNameXmlInfo*)> runner) {
    FocusRunner() = std::move(runner);
}
void CImageOptDlg::SetSettingsDialogRunner(std::function<int(wxDialog&)> runner) { SettingsDialogRunner() = std::move(runner); }

wxWindow* CImageOptDlg::ImageView() const { return m_view; }
wxWindow* CImageOptDlg::ThumbnailStrip() const { return m_strip; }

// Returns a copy, so the caller works on one consistent set of values while another thread may
// store new ones.
ImageCaptureSettings CImageOptDlg::Settings() const {
    std::lock_guard<std::mutex> g(m_settingsLock);
    return m_settings;
}

void CImageOptDlg::SetSettings(const ImageCaptureSettings& s) {
    std::lock_guard<std::mutex> g(m_settingsLock);
    m_settings = s;
}

const wxBitmap& CImageOptDlg::CurrentImage() const { return m_view && m_view->HasImage() ? m_view->Image() : kNoImage; }

// ----------------------------------------------------------------------------- requests (any thread)

const uint8_t* CImageOptDlg::FetchImageData(int kind, CSaveCfg* command, uint32_t* length, int* width, int* height,
                                            PacketList* list) {
    // Null is the single failure answer: no command object or connection, a frame that cannot be
    // built, a failed write, no reply, or a reply that does not parse. Callers must test the
    // pointer before using the length or the size.
    if (!command || !command->Connection()) return nullptr;
    CQXDeviceDataStream* link = command->Connection();
    const ImageRequest request = BuildImageRequest(Settings(), kind);
    // Kept for CaptureImage, which puts the divisor into the record so that OnImageReady can work
    // out the size of the delivered picture.
    m_divisor = request.divisor;
    *width = int(command->m_imageWidth);
    *height = int(command->m_imageHeight);
    std::wstring frame;
    if (!BuildSingleCommandFrame(request.text.wc_str(), frame)) return nullptr;
    if (!link->WriteCommand(frame.c_str(), int(frame.size()), true)) return nullptr;
    // A failed-read image is a plain image: read as a trigger image of type 4 its
    // header never reads and every image would wait out the read timeout.
    if (!link->ReadImageReply(kImageTypeRealtime, request.area, request.withQuality, request.extraLength,
                              kind == kCaptureFailedRead ? &m_pageLeft : nullptr, list, nullptr))
        return nullptr;
    ImageReplyView view;
    if (!ParseImageReply(link->ReceivedBytes(), link->ReceivedLength(), request, view)) return nullptr;
    // Without an area the size stays the one known to the command object. With an area the reply
    // states its own size, which replaces it.
    if (request.area) {
        *width = view.width;
        *height = view.height;
    }
    *length = uint32_t(view.length);
    // Points into the connection's buffer, which the next exchange may overwrite. The caller has
    // to copy the bytes before it gives up the exchange lock.
    return link->ReceivedBytes() + view.offset;
}

void CImageOptDlg::CaptureImageOnly() {
    // The decode results around the image belong to the connection's pool.
    std::unique_lock<std::recursive_mutex> exchange;
    // Held until the packets are back in the pool. CaptureImage takes the same lock again, which
    // works because the mutex is recursive. Without a command object the lock object stays empty.
    if (m_cmd) exchange = std::unique_lock<std::recursive_mutex>(m_cmd->ExchangeLock());
    PacketList list;
    CaptureImage(0, list);
    if (CQXDeviceDataStream* link = m_cmd ? m_cmd->Connection() : nullptr) link->ReturnPackets(list);
}

// Returns 1 once an image is queued for display and 0 when none came. The decode results that
// arrived around the image are left in `list` for the caller in both cases.
int CImageOptDlg::CaptureImage(int kind, PacketList& list) {
    // Empty lists remove the codes and outlines of the previous picture, so they are not drawn
    // over the next one.
    ApplyCodeOverlays({}, {});
    std::unique_ptr<CapturedImage> image;
    if (m_cmd) {
        std::lock_guard<std::recursive_mutex> exchange(m_cmd->ExchangeLock());
        uint32_t length = 0;
        int width = 0, height = 0;
        const uint8_t* bytes = FetchImageData(kind, m_cmd, &length, &width, &height, &list);
        // Set even when no image came back, because the step has still spent its time on the
        // device.
        m_worked = true;
        if (bytes && length) {
            image = std::make_unique<CapturedImage>();
            // Copies the bytes while the exchange lock is held; afterwards the record no longer
            // depends on the receive buffer.
            image->data.assign(bytes, bytes + length);
            image->width = width;
            image->height = height;
            image->format = Settings().format;
            image->divisor = m_divisor.load();
            // Marks images taken during a failed-read burst. OnImageReady saves those even when
            // automatic saving is off.
            image->failedRead = FailedReadBurst::Instance().Running() ? 1 : 0;
        }
    }
    if (!image) {
        // Captures run on the worker too, so the repaint is handed to the user-interface thread
        // instead of touching the window here.
        m_view->CallAfter([view = m_view] { view->Refresh(); });
        return 0;
    }
    // The queue takes over the event, and with it the image. The exchange lock is already
    // released, so the display never holds up the device link.
    wxQueueEvent(this, new CImageReadyEvent(std::move(image)));
    return 1;
}

int CImageOptDlg::CaptureSingleImage() {
    PacketList own;
    return CaptureImage(kCaptureNormal, own);
}

int CImageOptDlg::QueryAutoCropOnce() {
    if (m_autoCropAsked.load() || !m_cmd) return 0;
    // Set before the query, so a device that does not answer is asked once and not at every call.
    m_autoCropAsked = 1;
    std::lock_guard<std::recursive_mutex> exchange(m_cmd->ExchangeLock());
    // The timeout of 4000 applies to this query alone. The earlier value is put back before the
    // answer is evaluated, so the early return below cannot leave the changed one in place.
    const int32_t previous = m_cmd->SetReadTimeout(4000);
    int n = 0;
    bool got = false;
    const ReplyItem* items = m_cmd->SendCommand(L"ACDAUT*,RAN", L"*", &n, &got, true);
    std::vector<std::pair<wxString, wxString>> acked;
    for (int i = 0; items && i < n; ++i)
        if (items[i].Acked()) acked.emplace_back(wxString(items[i].name), wxString(items[i].ValueText()));
    if (previous > 0) m_cmd->SetReadTimeout(previous);
    m_worked = true;
    if (!got) return 0;
    const AutoCropSquare square = ReadAutoCropAnswer(acked);
    m_autoCropHalf = square.halfSize;
    m_autoCropX = square.centreX;
    m_autoCropY = square.centreY;
    // Stored last on purpose: RefreshRegionOverlays loads this flag first, so once it sees 1 the
    // half size and the centre are already in place.
    m_autoCropSupported = square.supported ? 1 : 0;
    return 1;
}

void CImageOptDlg::ShowBlankImage() {
    // The exchange takes the request and clears it in one step, so one request leads to at most
    // one blank picture.
    if (!m_blankRequest.exchange(0)) return;
    CallAfter([this] {
        // Checked on the user-interface thread at the moment of drawing, since a real image or the
        // live mode may have arrived after the request. The blank picture must not replace either.
        if (m_view->HasImage() || m_live.load() || !m_cmd) return;
        const int w = int(m_cmd->m_imageWidth), h = int(m_cmd->m_imageHeight);
        if (w < 1 || h < 1) return;
        wxImage blank(w, h, true);  // black
        m_view->SetImage(wxBitmap(blank), wxString(), true);
    });
}

// ----------------------------------------------------------------------------- pictures (user-interface thread)

void CImageOptDlg::OnImageReadyEvent(CImageReadyEvent& e) { OnImageReady(e.Take()); }

// Runs on the user-interface thread and owns the record from here on. An image that cannot be
// converted ends the method early: the shown picture stays, no thumbnail is added and the image is
// not counted.
void CImageOptDlg::OnImageReady(std::unique_ptr<CapturedImage> image) {
    if (!image) return;
    EnsureImageHandlers();
    m_view->SetImageSize(image->width, image->height);
    m_strip->SetImageSize(image->width, image->height);
    // The record holds the undivided size, while the delivered picture is smaller by the divisor:
    // 1280 x 960 with divisor 4 gives 320 x 240. The lower bound of 1 keeps a zero divisor from
    // causing a division by zero.
    const int divisor = std::max(image->divisor, 1);
    const int pictureWidth = image->width / divisor, pictureHeight = image->height / divisor;
    wxImage picture;
    if (image->format == kImageFormatRaw) {
        // Grey samples straight into the picture: no bitmap rows, so no row padding
        // to shear widths that are not a multiple of 4, and a length that does not
        // fit the picture is refused.
        std::vector<uint8_t> grey;
        if (!RawToGrey8(image->data.data(), image->data.size(), pictureWidth, pictureHeight, m_bits.load(), grey))
            return;
        picture = GreyImage(grey, pictureWidth, pictureHeight);
        // Live frames are not kept as the raw copy; it is meant for a single picture that the user
        // can save as RAW.
        if (!m_live.load()) {
            m_raw = image->data;
            m_rawValid = true;
        }
    } else {
        wxMemoryInputStream in(image->data.data(), image->data.size());
        // Suppresses the library's error messages for the rest of this block, so a damaged image
        // is dropped without a message box.
        wxLogNull quiet;
        if (!picture.LoadFile(in, wxBITMAP_TYPE_ANY) || !picture.IsOk()) return;
        // The picture now shown did not come as raw samples, so the older raw copy must no longer
        // be offered for saving.
        m_rawValid = false;
    }
    const wxBitmap bitmap(picture);
    wxString name;
    const ToolSettings tool = CurrentToolSettings();
    // Three separate reasons lead to a save: the toolbar's automatic saving, a failed-read image,
    // or the tool setting for barcode images when at least one code was decoded. The name filled
    // in here becomes the caption of the view and of the thumbnail; without a save it stays empty.
    if ((m_play && m_play->AutoSaveOn()) || image->failedRead || (tool.saveBarcodeImages != 0 && !image->codes.empty()))
        SaveImageFile(image->failedRead != 0, image->codes.empty() ? wxString() : image->codes[0]->dataText, &name,
                      picture, tool);
    m_view->SetImage(bitmap, name, false);
    RefreshRegionOverlays();
    m_redrawPending = 0;
    auto thumb = std::make_unique<ThumbnailEntry>();
    thumb->image = bitmap;
    thumb->caption = name;
    // Has to come before the lists are moved into the thumbnail below; after the move they would
    // be empty and the view would show no codes.
    ApplyCodeOverlays(image->codes, image->polygons);
    // The thumbnail keeps the records themselves, and the indicators.
    thumb->indicatorValue = m_view->Model().value;
    thumb->indicatorPercentage = m_view->Model().percentage;
    thumb->results = std::move(image->codes);
    thumb->outlines = std::move(image->polygons);
    m_view->Refresh();
    m_strip->AddThumbnail(std::move(thumb));
    ++m_imagesShown;
}

void CImageOptDlg::OnShowStoredImage(int sequence) {
    // A stored picture would be replaced by the next live frame, so clicks on the strip have no
    // effect while the live image runs.
    if (m_live.load()) return;
    wxBitmap image;
    wxString caption;
    std::vector<std::shared_ptr<CodeInfo>> codes;
    std::vector<std::shared_ptr<DbnnPolygon>> polygons;
    // The entry may have been dropped since the click was posted: then nothing.
    if (!m_strip->WithEntry(sequence, [&](const ThumbnailEntry& e) {
            // Everything needed is copied out inside the callback. The shared pointers keep the
            // codes and outlines alive even if the strip drops the entry afterwards.
            image = e.image;
            caption = e.caption;
            codes = e.results;
            polygons = e.outlines;
            m_view->Model().value = e.indicatorValue;
            m_view->Model().percentage = e.indicatorPercentage;
        }))
        return;
    m_view->SetImage(image, caption, false);
    ApplyCodeOverlays(codes, polygons);
    m_view->Refresh();
}

// Expects 8-bit grey samples. When they do not fit the given size it returns false before the view
// or the strip has changed. The thumbnail gets no codes or outlines.
bool CImageOptDlg::ShowPicture(const uint8_t* pixels, size_t length, int width, int height, const wxString& name) {
    std::vector<uint8_t> grey;
    if (!RawToGrey8(pixels, length, width, height, 8, grey)) return false;
    const wxBitmap bitmap(GreyImage(grey, width, height));
    m_view->SetImage(bitmap, name, true);
    auto thumb = std::make_unique<ThumbnailEntry>();
    thumb->image = bitmap;
    thumb->caption = name;
    m_strip->AddThumbnail(std::move(thumb));
    return true;
}

void CImageOptDlg::SaveCurrentImage() {
    if (!m_view->HasImage()) return;
    EnsureImageHandlers();
    // The raw copy belongs to the last single raw image only, so RAW is offered just while no live
    // image runs and the strip's selection is 0.
    const bool rawOffered = m_rawValid && !m_live.load() && m_strip->Selection() == 0;
    const wxString filter = rawOffered ? wxT("*.bmp|*.bmp|*.RAW|*.RAW|*.jpg|*.jpg|*.tif|*.tif|*.png|*.png||")
                                       : wxT("*.bmp|*.bmp|*.jpg|*.jpg|*.tif|*.tif|*.png|*.png||");
    // Months count from 0 in wxDateTime, hence the added 1: January gives "01". The name holds no
    // colons, which Windows does not allow in file names.
    const wxDateTime now = wxDateTime::Now();
    const wxString name = wxString::Format(wxT("image%04d-%02d-%02d_%02d-%02d-%02d"), now.GetYear(),
                                           int(now.GetMonth()) + 1, now.GetDay(), now.GetHour(), now.GetMinute(),
                                           now.GetSecond());
    wxString path;
    if (SaveChooser()) {
        path = SaveChooser()(this, filter, name);
    } else {
        wxString wxFilter = filter;
        // wxWidgets filters have no closing "||", so it is removed for the built-in dialog. A
        // chooser that was set receives the text unchanged.
        wxFilter.Replace(wxT("||"), wxString());
        path = ChooseFileToSave(this, wxFilter, SaveFileType::ByExtension, name);
    }
    // Cancelling ends here without any message; from this point on the user is told the outcome.
    if (path.empty()) return;
    // In lower case, so "JPG" and "jpg" are treated alike. An extension outside the five known
    // ones leaves `ok` false and leads to the failure message.
    const wxString ext = wxFileName(path).GetExt().Lower();
    const wxImage image = m_view->Image().ConvertToImage();
    bool ok = false;
    if (ext == wxT("raw")) {
        // Writes the samples as they came from the device, not the converted bitmap. If RAW was
        // not offered but the name was typed with that extension, the save fails without creating
        // a file.
        ok = rawOffered && ReplaceFile(path, [this](const wxString& part) {
                 FILE* f = std::fopen(part.utf8_str(), "wb");
                 if (!f) return false;
                 const bool written = std::fwrite(m_raw.data(), 1, m_raw.size(), f) == m_raw.size();
                 // The close comes first in the expression, so the file is closed even after a
                 // short write, and an error while flushing also counts as a failure.
                 return std::fclose(f) == 0 && written;
             });
    } else if (ext == wxT("bmp") || ext == wxT("jpg") || ext == wxT("tif") || ext == wxT("png")) {
        wxImage out = image;
        wxBitmapType type = wxBITMAP_TYPE_PNG;
        if (ext == wxT("bmp")) {
            // 8-bit grey with its 256-entry palette: 1078 bytes before the pixels.
            out.SetOption(wxIMAGE_OPTION_BMP_FORMAT, wxBMP_8BPP_GREY);
            type = wxBITMAP_TYPE_BMP;
        } else if (ext == wxT("jpg")) {
            out.SetOption(wxIMAGE_OPTION_QUALITY, 100);
            type = wxBITMAP_TYPE_JPEG;
        } else if (ext == wxT("tif")) {
            type = wxBITMAP_TYPE_TIFF;
        }
        wxLogNull quiet;
        // The type is given explicitly because the temporary name ends in ".part". PNG is the
        // preset and needs no branch above.
        ok = ReplaceFile(path, [&](const wxString& part) { return out.SaveFile(part, type); });
        if (ok && type == wxBITMAP_TYPE_BMP) {
            // The image-size field: what follows the 1078-byte header and palette.
            if (FILE* f = std::fopen(path.utf8_str(), "r+b")) {
                std::fseek(f, 0, SEEK_END);
                // 1078 is 14 bytes of file header, 40 of info header and 256 palette entries of 4
                // bytes. A 640 x 480 picture leaves 307200 bytes, written low byte first as 00 B0
                // 04 00 at offset 34.
                const long size = std::ftell(f) - 1078;
                const uint8_t field[4] = {uint8_t(size), uint8_t(size >> 8), uint8_t(size >> 16), uint8_t(size >> 24)};
                if (size >= 0 && std::fseek(f, 34, SEEK_SET) == 0) std::fwrite(field, 1, 4, f);
                std::fclose(f);
            }
        }
    }
    if (ok) {
        // The thumbnail is looked up by its image, and both it and the view then show the full
        // path as caption.
        m_strip->SetCaptionForImage(m_view->Image(), path);
        m_view->SetImage(m_view->Image(), path, true);
    }
    SaveMessage(ok);
}

void CImageOptDlg::OpenImageSettings() {
    // The dialog edits a local copy. Only OK stores it, so cancelling leaves the settings of
    // running captures untouched.
    ImageCaptureSettings edited = Settings();
    CImageCfgDlg dialog(this, m_cmd, &edited, ToolSettingsPath());
    const int result = SettingsDialogRunner() ? SettingsDialogRunner()(dialog) : dialog.ShowModal();
    if (result == wxID_OK) SetSettings(edited);
}

void CImageOptDlg::OpenCropDialog() {
    CCmdNameXmlInfo* item = SettingItem(wxT("IMGROI"));
    const wxBitmap* image = m_view->HasImage() ? &m_view->Image() : nullptr;
    // A runner is called even when the item or the image is null and has to handle both. The
    // built-in dialog below opens only when the item exists.
    if (CropRunner()) {
        CropRunner()(this, item, image);
        return;
    }
    if (!item) return;
    CImgroiCutDlg dialog(this, item, image);
    dialog.ShowModal();
}

void CImageOptDlg::RunAutoFocus() {
    CCmdNameXmlInfo* item = SettingItem(wxT("FOCAUT"));
    // Unlike the crop dialog, nothing happens here without the setting item, not even when a
    // runner is set.
    if (!item) return;
    if (FocusRunner()) FocusRunner()(GetParent(), item);
    else RunSelfFocus(GetParent(), item);
}

// ----------------------------------------------------------------------------- regions

void CImageOptDlg::RefreshRegionOverlays() {
    if (!m_cmd || !m_view) return;
    const int mode = m_cmd->GetCropMode();
    m_view->SetOverlayImageSize(int(m_cmd->m_imageWidth), int(m_cmd->m_imageHeight));
    // Switched off for every mode first; only mode 3 turns it on again. Leaving the multi-region
    // mode thus ends the editing of its regions.
    m_view->SetMultiRegionEditing(false);
    switch (mode) {
    case 1: {
        // The crop rectangle is kept in percent of the image (overlay 1).
        const bool all = m_cmd->m_cropCounters[0] >= 5;
        m_view->SetDecodeAreaOverlay(all, m_cmd->m_crop[1], m_cmd->m_crop[3], m_cmd->m_crop[2], m_cmd->m_crop[4]);
        break;
    }
    case 2:
    case 4: {
        AutoCropSquare square;
        // Read before the other three values, matching the order in which QueryAutoCropOnce stores
        // them. Until that query has succeeded the flag is 0.
        square.supported = m_autoCropSupported.load() != 0;
        square.halfSize = m_autoCropHalf.load();
        square.centreX = m_autoCropX.load();
        square.centreY = m_autoCropY.load();
        OverlayRect r;
        const bool shown = AutoCropRect(square, int(m_cmd->m_imageWidth), int(m_cmd->m_imageHeight), r);
        m_view->SetCenterBoxOverlay(shown, r.left, r.top, r.right, r.bottom);
        break;
    }
    case 3: {
        m_view->HideAllOverlays();
        // The regions of the multi-region setting, editable when the model holds
        // one; they belong to the configuration window's panel alone.
        if (m_setup.statisticsMode) break;
        CCadmriMnt& regions = CCadmriMnt::Instance();
        m_view->SetMultiRegionEditing(regions.IsLoaded());
        regions.SetView(m_view);
        regions.CreateShapes();
        break;
    }
    case 5: {
        const bool all = m_cmd->m_cropCounters[2] >= 4;
        const int32_t* d = m_cmd->m_furtherDistances;  // top, bottom, left, right
        m_view->SetDecodeRectOverlay(all, d[2], d[0], d[3], d[1]);
        break;
    }
    case 6:
        // Until the aiming position has been asked for, the overlay is left as it is.
        // ForgetAimingPosition clears this flag again when the region changes.
        if (m_aimAsked.load()) {
            CropPoint centre;
            CropRect rect;
            const bool shown = m_cmd->GetCropRectangle(centre, rect);
            m_view->SetAimBoxOverlay(shown, rect.left, rect.top, rect.right, rect.bottom, centre.x, centre.y);
        }
        break;
    default: m_view->HideAllOverlays(); break;
    }
    // Whatever the mode, the image-region overlay ends up hidden, unselected and without a grabbed
    // handle, so a new picture does not continue an earlier drag.
    CDrawBarCodeArea* area = m_view->Model().Overlay(0);
    area->visible = area->selected = false;
    area->dragHandle = kHandleNone;
    m_view->Refresh(true);
}

bool CImageOptDlg::SetImageRoiFromArea(int left, int right, int top, int bottom) {
    CCmdNameXmlInfo* item = SettingItem(wxT("IMGROI"));
    if (!item || !m_cmd) return false;
    ImageRoiInput in;
    in.width = int(m_cmd->m_imageWidth), in.height = int(m_cmd->m_imageHeight);
    in.originX = m_cmd->m_roiX, in.originY = m_cmd->m_roiY;
    in.sensorWidth = m_cmd->m_sensorWidth, in.sensorHeight = m_cmd->m_sensorHeight;
    // The current value only: the region-of-interest row records it when applied.
    item->m_currentValue = ImageRoiFromArea(left, right, top, bottom, in);
    // The item may have no control at the moment; the value is stored in either case.
    if (item->m_control) item->m_control->ShowCurrentValue();
    return true;
}

bool CImageOptDlg::SetRectItems(const wchar_t* const names[4], const int values[4]) {
    CCmdNameXmlInfo* items[4];
    // All four items are looked up before the first is written, so a missing one leaves the others
    // unchanged instead of storing half a rectangle.
    for (int i = 0; i < 4; ++i)
        if (!(items[i] = SettingItem(names[i]))) return false;
    for (int i = 0; i < 4; ++i) items[i]->SetValueAndShow(RegionValueText(values[i]));
    return true;
}

bool CImageOptDlg::SetCropFromRect(int left, int right, int top, int bottom) {
    static const wchar_t* const names[4] = {L"CADTOP", L"CADBOT", L"CADLEF", L"CADRIG"};
    // The drag delivers left, right, top, bottom, while the names above start with top and bottom.
    // A call with 10, 90, 20, 80 writes CADTOP 20, CADBOT 80, CADLEF 10 and CADRIG 90. Names and
    // values must keep the same order.
    const int values[4] = {top, bottom, left, right};
    return SetRectItems(names, values);
}

bool CImageOptDlg::SetDecodeAreaFromRect(int left, int right, int top, int bottom) {
    static const wchar_t* const names[4] = {L"CADDTP", L"CADDBT", L"CADDLF", L"CADDRG"};
    const int values[4] = {top, bottom, left, right};
    return SetRectItems(names, values);
}

bool CImageOptDlg::SetAimAreaFromRect(int left, int right, int top, int bottom) {
    static const wchar_t* const names[4] = {L"CADATP", L"CADABT", L"CADALF", L"CADARG"};
    const int values[4] = {top, bottom, left, right};
    return SetRectItems(names, values);
}

bool CImageOptDlg::SetRegionRect(int left, int right, int top, int bottom, void* overlay) {
    // Tested first so that a drag does not bring the region model into being when nobody has used
    // it yet.
    if (!CCadmriMnt::HasInstance()) return false;
    // The overlay pointer identifies the region whose shape was dragged. RegionRect takes left,
    // top, right, bottom, so the arguments change places: 10, 90, 20, 80 becomes {10, 20, 90, 80}.
    return CCadmriMnt::Instance().UpdateRegionOfShape(overlay, RegionRect{left, top, right, bottom});
}
