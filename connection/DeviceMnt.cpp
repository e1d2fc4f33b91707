#include "connection/DeviceMnt.h"

#include "connection/DeviceRecord.h"
#include "shell/LanguageXmlInfo.h"

#include <wx/log.h>
#include <wx/xml/xml.h>

#include <cstdlib>

namespace {

wxString Attribute(const wxXmlNode* node, const char* name, const wxString& fallback = wxEmptyString) {
    return node->GetAttribute(wxString::FromUTF8(name), fallback);
}

int IntAttribute(const wxXmlNode* node, const char* name, int fallback) {
    wxString text;
    if (!node->GetAttribute(wxString::FromUTF8(name), &text)) return fallback;
    return static_cast<int>(std::wcstol(text.wc_str(), nullptr, 10));
}

bool FlagAttribute(const wxXmlNode* node, const char* name, bool fallback) {
    wxString text;
    if (!node->GetAttribute(wxString::FromUTF8(name), &text)) return fallback;
    return text == wxT("1");
}

std::unique_ptr<CDeviceInfo> ReadModel(const wxXmlNode* node, const wxString& language) {
    if (node->GetType() != wxXML_ELEMENT_NODE || node->GetName() != wxT("Device")) return nullptr;
    wxString lang;
    if (node->GetAttribute(wxT("lang"), &lang) && lang.CmpNoCase(language) != 0) return nullptr;
    wxString key;
    if (!node->GetAttribute(wxT("key"), &key)) return nullptr;
    auto model = std::make_unique<CDeviceInfo>();
    model->m_name = Attribute(node, "name");
    model->m_langId = Attribute(node, "langID");
    model->m_key = key;
    model->m_typeName = key;
    model->m_barcode = IntAttribute(node, "barcode", 1);
    model->m_link = Attribute(node, "link");
    model->m_ctrlLink = Attribute(node, "ctrllink");
    model->m_getImage = IntAttribute(node, "getimage", 0);
    model->m_setupCommand = Attribute(node, "SET", wxT("SETUPE"));
    model->m_offlineVersion = Attribute(node, "offlinever", wxT("V1.0.0"));
    model->m_compareKey = Attribute(node, "CmpKey", model->m_name);
    model->m_fixed = FlagAttribute(node, "Fixed", true);
    model->m_hide = FlagAttribute(node, "hide", false);
    model->m_picturePath = CataloguePicturePath(Attribute(node, "filename"));
    model->m_picture = LoadCataloguePicture(model->m_picturePath);
    return model;
}

std::unique_ptr<CDeviceCategory> ReadCategory(const wxXmlNode* node, const wxString& language) {
    auto category = std::make_unique<CDeviceCategory>();
    const wxString name = Attribute(node, "name");
    category->m_langId = Attribute(node, "langID");
    category->m_key = Attribute(node, "key");
    const wxString icon = Attribute(node, "icon");
    if (!icon.empty()) category->m_picturePath = CataloguePicturePath(icon);
    for (const wxXmlNode* child = node->GetChildren(); child; child = child->GetNext()) {
        std::unique_ptr<CDeviceInfo> model = ReadModel(child, language);
        if (!model) continue;
        const wxString key = model->m_key;
        category->m_devices.emplace(key, std::move(model));  // a later model with the same key is not kept
    }
    category->m_picture = LoadCataloguePicture(category->m_picturePath);
    category->m_name = TranslateText(category->m_langId, name);
    return category;
}

}  // namespace

CDeviceInfo* CDeviceCategory::FindDevice(const wxString& productName) {
    const wxString* best = nullptr;
    for (auto& [key, model] : m_devices) {
        if (!model->Matches(productName, false)) continue;
        if (!best || key.length() > best->length()) best = &key;
    }
    return best ? m_devices[*best].get() : nullptr;
}

CDeviceInfo* CDeviceCategory::FirstDevice() { return m_devices.empty() ? nullptr : m_devices.begin()->second.get(); }

CDeviceMnt* CDeviceMnt::Instance() {
    static CDeviceMnt instance;  // thread-safe creation on first use
    return &instance;
}

bool CDeviceMnt::Load(const wxString& path, const wxString& language) {
    wxXmlDocument doc;
    {
        wxLogNull quiet;
        if (!doc.Load(path, wxT("UTF-8"))) return false;
    }
    const wxXmlNode* root = doc.GetRoot();
    if (!root || root->GetName() != wxT("Devices") || !root->GetChildren()) return false;
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    Clear();
    for (const wxXmlNode* child = root->GetChildren(); child; child = child->GetNext()) {
        if (child->GetType() != wxXML_ELEMENT_NODE || child->GetName() != wxT("Category")) continue;
        m_categories.push_back(ReadCategory(child, language));
    }
    return true;
}

void CDeviceMnt::Clear() {
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    m_categories.clear();
}

bool CDeviceMnt::GetCompareKey(const wxString& productName, wxString& compareKey) {
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    for (auto& category : m_categories) {
        if (CDeviceInfo* model = category->FindDevice(productName)) {
            compareKey = model->m_compareKey;
            return true;
        }
    }
    return false;
}

CDeviceInfo* CDeviceMnt::AttachDeviceInfo(DeviceRecord* record) {
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    if (!record || m_categories.empty()) return nullptr;
    const wxString& product = record->productName;
    CDeviceInfo* first = nullptr;
    for (auto& category : m_categories) {
        if (category->m_devices.empty()) continue;
        if (!first) first = category->FirstDevice();
        CDeviceInfo* model = category->FindDevice(product);
        if (!model) continue;
        auto copy = std::make_unique<CDeviceInfo>();
        copy->CopyFrom(*model, false);
        copy->m_name = copy->m_key = copy->m_typeName = product;
        record->SetCatalogueModel(copy.release());
        return record->catalogueModel;
    }
    if (!first) return nullptr;
    auto copy = std::make_unique<CDeviceInfo>();
    copy->CopyFrom(*first, true);
    copy->m_name = copy->m_key = copy->m_typeName = copy->m_compareKey = product;
    record->SetCatalogueModel(copy.release());
    return record->catalogueModel;
}
