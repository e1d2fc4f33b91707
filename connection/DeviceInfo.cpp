#include "connection/DeviceInfo.h"

#include "connection/UpgradeTexts.h"

#include "shell/Globals.h"

#include <mutex>

namespace {

// The model-line prefix is not part of a model word.
wxString MatchText(const wxString& text) { return WithoutModelLinePrefix(text).Upper(); }

std::mutex g_loaderLock;
CataloguePictureLoader g_pictureLoader;

}  // namespace

void SetCataloguePictureLoader(CataloguePictureLoader loader) {
    std::lock_guard<std::mutex> hold(g_loaderLock);
    g_pictureLoader = std::move(loader);
}

const wxImage* LoadCataloguePicture(const wxString& path) {
    if (path.empty()) return nullptr;
    CataloguePictureLoader loader;
    {
        std::lock_guard<std::mutex> hold(g_loaderLock);
        loader = g_pictureLoader;
    }
    return loader ? loader(path) : nullptr;
}

wxString CataloguePicturePath(const wxString& fileName) { return ProgramFolder() + wxT("Images/") + fileName; }

bool CDeviceInfo::Matches(const wxString& name, bool bothWays) {
    if (name == m_key) return true;
    const wxString key = MatchText(m_key);
    const wxString probe = MatchText(name);
    if (probe.Contains(key)) {
        m_typeName = m_key;
        return true;
    }
    return bothWays && key.Contains(probe);
}

void CDeviceInfo::CopyFrom(const CDeviceInfo& model, bool fallbackPicture) {
    m_name = model.m_name;
    m_langId = model.m_langId;
    m_key = model.m_key;
    m_typeName = model.m_typeName;
    m_barcode = model.m_barcode;
    m_link = model.m_link;
    m_ctrlLink = model.m_ctrlLink;
    m_setupCommand = model.m_setupCommand;
    m_fixed = model.m_fixed;
    m_hide = model.m_hide;
    m_compareKey = model.m_compareKey;
    m_picturePath = fallbackPicture ? CataloguePicturePath(wxT("unknowndevice.png")) : model.m_picturePath;
    m_picture = LoadCataloguePicture(m_picturePath);
}
