#pragma once
// What a firmware file says about itself, as the upgrade dialogs and the file
// chooser show and compare it: the texts of the package record by meaning, the
// chooser's information lines and its file filter.
//
// The package record keeps its texts by position; their meaning by package kind:
//   version       text 1 (every kind)
//   hardware      text 2: the hardware version of a pak/pk2 package, the hardware
//                 name of a bin image, the product name of a zfp package
//   decoder       text 3 of a pak/pk2 package
//   date          text 3 of a bin image or a zfp/efp package
//   special info  text 4 of a bin image
//   product info  text 5 of a bin image (its product name)
#include "devicelink/include/QxDataStream.h"

#include <wx/string.h>

// Kinds of file the chooser shows information for.
enum : int { kKernelInfoNone = 0, kKernelInfoPackage = 1, kKernelInfoImage = 2 };

// Texts of a filled record as 8-bit texts (empty where the kind has none).
std::string KernelVersionText(const qxds_kernel_info& info);
std::string KernelHardwareText(const qxds_kernel_info& info);
std::string KernelDecoderText(const qxds_kernel_info& info);
std::string KernelDateText(const qxds_kernel_info& info);
std::string KernelSpecialText(const qxds_kernel_info& info);
std::string KernelProductText(const qxds_kernel_info& info);

// The device a package is made for, in the ANSI code page: the product
// information of a bin image, the hardware text of a zfp package; empty for the
// other kinds and for a name longer than 400 characters.
wxString PackageDeviceName(const qxds_kernel_info& info);

// Zeroes the record and reads the file into it; true on success.
bool ReadKernelInfo(const wxString& path, qxds_kernel_info* info);

// The kind of information shown for a file, by its extension without regard to
// case: bin, bin2, bin3 → image; pak, pk2 → package; anything else → none.
int KernelInfoKindForPath(const wxString& path);

// The chooser's information text for a file of the given kind: three lines for a
// package, five for an image, lines ended by "\r\n"; empty for kind none, an
// empty file name or a file the library cannot read.
wxString ShowKernelInfo(const wxString& file, int kind);

// The filter of every firmware file chooser: all firmware kinds, then each
// family, then every file.
wxString FirmwareFileFilter();

// Which file's information the chooser's panel shows as the selection moves:
// a new file is read once, selecting it again reads nothing, and a folder, no
// selection or a file without information empties the panel.
class CKernelInfoSelection {
public:
    // The selected path (empty when nothing is selected); true when the panel's
    // text changes.
    bool Select(const wxString& path);
    const wxString& Text() const { return m_text; }
    const wxString& ShownFile() const { return m_shownFile; }
    int ReadCount() const { return m_reads; }

private:
    bool Clear();
    wxString m_shownFile;
    wxString m_text;
    int m_reads = 0;
};
