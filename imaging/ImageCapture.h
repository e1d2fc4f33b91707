#pragma once
// Image requests without windows: the image settings of an image panel with their
// ini values, the offers a device describes and the rules of the image-settings
// dialog's boxes, the request texts, the reading of an image reply and the
// turning of raw grey samples into 8-bit pixels.
#include <cstddef>
#include <cstdint>
#include <vector>

#include <wx/string.h>

enum : int { kImageTypeRealtime = 0, kImageTypeDecoded = 1, kImageTypePreprocessed = 3, kImageTypeArea = 65535 };
enum : int { kImageFormatRaw = 0, kImageFormatBmp = 1, kImageFormatJpeg = 2, kImageFormatTiff = 3 };
// Request kinds: the image of the live view or of one capture, and the failed-read capture.
enum : int { kCaptureNormal = 0, kCaptureFailedRead = 4 };

struct ImageCaptureSettings {
    int type = 0;
    int format = 2;
    int ratio = 1;
    int quality = 0;
    int interval = 500;
    int preprocessing = 0;

    // [ImageCfg] "ration" (0..2, else 0) and "Interval" (at least 50).
    bool Load(const wxString& iniPath);
    bool Save(const wxString& iniPath) const;
};

// What the device offers, as texts of numbers (read from its descriptors).
struct ImageOffers {
    std::vector<wxString> types, ratios, formats, qualities, preprocessing, areaFormats, areaQualities;
};
// `getDescriptor` like 0|1|3T0-2R0-3F0-3Q0-2I; `areaDescriptor` like 1-3F0-3Q.
ImageOffers ReadImageOffers(const wxString& getDescriptor, const wxString& areaDescriptor);

// One box of the image-settings dialog: entry texts with their values and the
// selected position (-1 none).
struct ChoiceBox {
    std::vector<wxString> texts;
    std::vector<int> values;
    int selection = -1;
    bool Empty() const { return values.empty(); }
    // The selected entry's value, or `keep` when nothing is selected: a box
    // without selection never puts -1 into the record, which would end up in a
    // request text and break the reading of the reply.
    int SelectedValue(int keep) const { return selection >= 0 && selection < int(values.size()) ? values[selection] : keep; }
};

// The dialog's boxes and their rules; the window only shows this state.
class ImageSettingsForm {
public:
    ImageSettingsForm(const ImageOffers& offers, bool areaSupported, ImageCaptureSettings& record);
    // Fills ratio, type and pre-processing and runs the type change.
    void Init();
    void SelectType(int position);
    void SelectFormat(int position);
    void SelectRatio(int position) { ratio.selection = position; }
    void SelectQuality(int position) { quality.selection = position; }
    void SelectPreprocessing(int position) { preprocessing.selection = position; }
    // OK: the record takes the selections; an empty interval text gives 1000.
    void Apply(const wxString& intervalText);

    bool AreaTypeSelected() const;
    bool QualityShown() const { return m_qualityShown; }
    bool PreprocessingShown() const { return m_preprocessingShown; }

    ChoiceBox ratio, type, format, quality, preprocessing;

private:
    void ChangeType();
    void FillFormats(const std::vector<wxString>& list);
    void FillQualities(const std::vector<wxString>& list);

    ImageOffers m_offers;
    bool m_area = false;
    ImageCaptureSettings& m_record;
    bool m_jpegOffered = false;
    bool m_qualityShown = false;
    bool m_preprocessingShown = false;
};

// The request of one image and what reading its reply needs.
struct ImageRequest {
    wxString text;              // IMGGET0T1R2F3Q, IMGBGT1F
    int divisor = 1;            // horizontal and vertical scale divisor
    bool area = false;          // barcode-area image: W and H precede the length
    bool withQuality = false;   // "%dQ" was appended
    int extraLength = 0;        // what the echo holds beyond the connection's fixed length
};
ImageRequest BuildImageRequest(const ImageCaptureSettings& settings, int kind);

// Where the image lies in a reply held from its first byte (STX).
struct ImageReplyView {
    size_t offset = 0;
    size_t length = 0;
    int width = 0, height = 0;  // from the reply of an area image; else unchanged
};
// False for a short reply, an echo that is not the request, a missing or bad
// W/H description, bad length digits or an image beyond the received bytes.
bool ParseImageReply(const uint8_t* bytes, size_t count, const ImageRequest& request, ImageReplyView& view);

// Raw samples (8-bit, or two bytes low first carrying 10 bits when bits > 8) of
// a picture width x height into one byte per pixel, top row first. False when the
// length is not that of the picture.
bool RawToGrey8(const uint8_t* bytes, size_t length, int width, int height, int bits, std::vector<uint8_t>& grey);
