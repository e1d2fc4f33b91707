#pragma once
// Downloaders that send a firmware file to a device's loader over any transport,
// with only its Write, Read and Clean: the package downloader for ".zfp" packages
// (firmware group, then expansion group) and the file downloader for every other
// firmware file (the image table in the file's trailer). The network transport
// uses them for every download; the package engine for the firmware inside an
// ".ifp" package on any link.
#include <wx/string.h>

#include <cstdint>
#include <string>
#include <vector>

#include "devicelink/include/QxDataStream.h"

class CRpcBaseSocket;

class CFirmwareDownloader {
public:
    // One image to send: where it lies in the file, its type and the number sent with it.
    struct Image {
        uint32_t type = 0;  // 1 boot, 2 kernel, 3 flash data, 4 application
        uint32_t offset = 0;
        uint32_t length = 0;
        uint32_t number = 0;
        bool expansion = false;  // expansion block of a package's second group
    };
    // Time-outs of the exchanges; tests shorten them.
    struct Timing {
        uint32_t replyMs = 3000;          // command replies, probe answer, erase bytes, mode switch
        uint32_t ackMs = 2000;            // '*' per frame, next-image answer, completion bytes
        uint32_t completionBaseMs = 300000;
        uint32_t probeGapMs = 10;
        uint32_t settleMs = 30;
    };

    virtual ~CFirmwareDownloader() = default;

    // A frame size of 1 to 99 KiB overrides the one chosen from the file size.
    void Setup(const wxString& path, CRpcBaseSocket* transport, qxds_update_status* status, uint32_t frameKiB);
    // A device's buffer size in bytes (the package engine's override).
    void SetFrameSizeOverride(uint32_t bytes) { m_frameOverride = bytes; }
    void SetTiming(const Timing& timing) { m_timing = timing; }
    // Reads the whole file and checks it; false when it is no file of this kind.
    bool Load();
    // Sends every image; 1 when all finished, else 0.
    int Run();

    uint32_t FrameSize() const { return m_frameSize; }
    const std::vector<Image>& Images() const { return m_images; }
    const qxds_kernel_info& KernelInfo() const { return m_info; }

protected:
    explicit CFirmwareDownloader(uint32_t fileKind) : m_fileKind(fileKind) {}
    virtual bool Accept() = 0;      // fills m_images from m_info
    virtual int RunImages() = 0;

    // Exchanges shared by both kinds.
    bool SwitchMode(const std::string_view& frame, bool judged);
    char Command(const std::string& text);
    bool NextImage(const char* command);
    bool StartImage(uint32_t index, const Image& image, const std::string& fileType);
    bool TransferImage(const Image& image);
    void Exit();
    // Sends images [first, end): from the second on, `nextCommand` asks for the next
    // one. False at the first failure (its step's percent then stands at 100).
    bool SendImages(uint32_t first, uint32_t end, const char* nextCommand);
    std::string FileTypeText(const Image& image) const;

    bool Write(const std::string& bytes);
    // Reads exactly `count` bytes within the time; fewer on time-out.
    std::string ReadBytes(uint32_t count, uint32_t timeoutMs);
    int ReadByte(uint32_t timeoutMs);

    void SetStep(uint32_t step);
    void SetStepPercent(uint32_t percent);
    uint32_t StepPercent() const;
    void SetImageIndex(uint32_t index);
    void SetImageType(uint32_t index, uint8_t type);

    const uint32_t m_fileKind;
    wxString m_path;
    CRpcBaseSocket* m_transport = nullptr;
    qxds_update_status* m_status = nullptr;
    uint32_t m_frameOverride = 0;
    uint32_t m_frameSize = 512;
    std::string m_file;
    qxds_kernel_info m_info{};
    std::vector<Image> m_images;
    Timing m_timing;
    uint32_t m_step = 0;
};

// ".zfp" packages: up to 16 images in two groups.
class CPackageDownloader final : public CFirmwareDownloader {
public:
    CPackageDownloader();

protected:
    bool Accept() override;
    int RunImages() override;
};

// Other firmware files: up to 4 images listed in the file's trailer; a boot image goes first.
class CFileDownloader final : public CFirmwareDownloader {
public:
    CFileDownloader();

protected:
    bool Accept() override;
    int RunImages() override;
};

// Downloads a firmware file over a transport with the downloader its extension
// asks for ("zfp": package, anything else: file). 1 when every image finished.
int DownloadFirmwareFile(CRpcBaseSocket* transport, const wxString& path, qxds_update_status* status,
                         uint32_t frameKiB, uint32_t frameOverrideBytes = 0);
