#pragma once
// One device model of the catalogue (devicesinfo.xml): its names, matching key
// and per-model options. Connected devices get a copy of their model; the command
// object takes the settings file's device type from it and matches files
// against it.
#include <wx/string.h>

#include <functional>

class wxImage;  // pictures are loaded by the window layer; this library only keeps them

// Loads a catalogue picture by its full path. The program installs the image
// cache's loader at start-up; without one, models keep only their picture paths.
// The loaded picture belongs to the loader (the image cache never frees it).
using CataloguePictureLoader = std::function<const wxImage*(const wxString& path)>;
void SetCataloguePictureLoader(CataloguePictureLoader loader);
// Null for an empty path or while no loader is installed.
const wxImage* LoadCataloguePicture(const wxString& path);
// The program folder's "Images" folder followed by the file name.
wxString CataloguePicturePath(const wxString& fileName);

class CDeviceInfo {
public:
    virtual ~CDeviceInfo() = default;

    // A name equal to the key matches. Otherwise both are upper-cased and lose
    // every "ZEPH-" and then every "ZEPH": a name that contains the key matches
    // (and the type name becomes the key); with `bothWays` a key that contains the
    // name matches too.
    bool Matches(const wxString& name, bool bothWays);
    // Names, key, options and flags of `model`; the offline version and the
    // getimage number keep a new model's defaults. With `fallbackPicture` the
    // picture is "unknowndevice.png" instead of the model's.
    void CopyFrom(const CDeviceInfo& model, bool fallbackPicture);

    wxString m_langId;
    int m_barcode = 1;
    wxString m_link;
    wxString m_ctrlLink;
    const wxImage* m_picture = nullptr;  // owned by the picture loader
    wxString m_setupCommand = wxT("SETUPE");
    wxString m_offlineVersion = wxT("V1.0.0");
    wxString m_compareKey;
    int m_getImage = 0;
    wxString m_picturePath;
    wxString m_name;
    wxString m_typeName;
    wxString m_key;
    bool m_fixed = true;
    bool m_hide = false;
};
