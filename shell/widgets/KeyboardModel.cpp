#include "shell/widgets/KeyboardModel.h"

#include <wx/filename.h>
#include <wx/xml/xml.h>

#include <algorithm>
#include <array>

namespace {

const wchar_t* const kControlNames[33] = {
    L"NULL", L"SOH", L"STX", L"ETX", L"EOT", L"ENQ", L"ACK", L"BEL", L"BS",  L"HT",  L"LF",
    L"VT",   L"FF",  L"CR",  L"SO",  L"SI",  L"DLE", L"DC1", L"DC2", L"DC3", L"DC4", L"NAK",
    L"SYN",  L"ETB", L"CAN", L"EM",  L"SUB", L"ESC", L"FS",  L"GS",  L"RS",  L"US",  L"SPC",
};

const std::array<AsciiKeyEntry, 256>& AsciiTable() {
    static const std::array<AsciiKeyEntry, 256> table = [] {
        std::array<AsciiKeyEntry, 256> t;
        for (int code = 0; code < 256; ++code) {
            AsciiKeyEntry& e = t[code];
            e.code = static_cast<std::uint8_t>(code);
            if (code <= 0x20) {
                e.name = kControlNames[code];
                e.label = wxT("[ ") + e.name + wxT("]");
            } else if (code < 0x7F) {
                e.label = wxString::Format(wxT("%c"), static_cast<wxChar>(code));
            } else if (code == 0x7F) {
                e.name = wxT("DEL");
                e.label = wxT("[ DEL]");
            } else {
                e.label = wxString::Format(wxT("[0x%0x]"), code);
            }
        }
        return t;
    }();
    return table;
}

int AttributeNumber(const wxXmlNode* node, const char* name, int base) {
    long v = 0;
    if (!node->GetAttribute(wxString::FromUTF8(name), wxT("0")).ToLong(&v, base)) return 0;
    return static_cast<int>(v);
}

}  // namespace

const AsciiKeyEntry& AsciiKeyOf(int code) { return AsciiTable()[static_cast<size_t>(code & 0xFF)]; }

wxString AsciiKeyLabel(int code) { return AsciiKeyOf(code).label; }

void FillAsciiLabelMap(std::map<wxString, int>& map) {
    map.clear();
    for (const AsciiKeyEntry& e : AsciiTable()) map[e.label] = e.code;
}

wxSize AsciiKeySize(const wxSize& client) {
    return wxSize((client.x - 34) / 16, (client.y - kKeyTabStrip - 18) / 8);
}

wxRect AsciiKeyRect(int index, const wxSize& keySize) {
    const int x = (index % 16) * (keySize.x + 2) + 2;
    const int y = kKeyTabStrip + (index / 16) * (keySize.y + 2) + 2;
    return wxRect(x, y, keySize.x, keySize.y);
}

int AsciiKeyIndexAt(const wxPoint& at, const wxSize& keySize) {
    if (keySize.x + 2 <= 0 || keySize.y + 2 <= 0) return -1;
    // A point in the margin right of the last column belongs to no key (it would
    // otherwise count as the first column of the next row).
    const int column = (at.x - 2) / (keySize.x + 2);
    if (column < 0 || column > 15) return -1;
    return ((at.y - 42) / (keySize.y + 2)) * 16 + column;
}

wxRect AsciiTabRect(int page) {
    return page == 0 ? wxRect(wxPoint(2, 2), wxPoint(119, 37)) : wxRect(wxPoint(122, 2), wxPoint(241, 37));
}

wxRect KeypadTabRect(int page) {
    return page == 0 ? wxRect(wxPoint(2, 2), wxPoint(179, 37)) : wxRect(wxPoint(182, 2), wxPoint(361, 37));
}

int KeypadModifierBit(const wxString& codeText) {
    static const std::pair<const wchar_t*, int> bits[] = {
        {L"2C", 0x01}, {L"39", 0x02}, {L"3C", 0x04}, {L"3E", 0x08}, {L"3A", 0x10}, {L"40", 0x20},
    };
    for (const auto& b : bits)
        if (codeText == b.first) return b.second;
    return 0;
}

bool CKeypadModel::LoadKeypad(const wxString& path, KeypadKey* keys, int& count) {
    const int most = count;
    count = 0;
    if (!wxFileName::FileExists(path)) return false;
    wxXmlDocument doc;
    {
        wxLogNull quiet;  // a malformed file leaves the page empty, without a message
        if (!doc.Load(path, wxT("UTF-8")) || !doc.GetRoot() || doc.GetRoot()->GetName() != wxT("KeyPadData"))
            return false;
    }
    for (wxXmlNode* n = doc.GetRoot()->GetChildren(); n && count < most; n = n->GetNext()) {
        if (n->GetType() != wxXML_ELEMENT_NODE || n->GetName() != wxT("Data")) continue;
        KeypadKey& k = keys[count++];
        k.left = AttributeNumber(n, "left", 10);
        k.top = AttributeNumber(n, "top", 10) + kKeyTabStrip;
        k.right = k.left + AttributeNumber(n, "width", 10);
        k.bottom = k.top + AttributeNumber(n, "height", 10);
        k.keyValue = AttributeNumber(n, "keyValue", 16);
        k.bottomText = n->GetAttribute(wxT("bottomtext"), wxString());
        k.keyText = k.codeText = wxString::Format(wxT("%02X"), k.keyValue & 0xFF);
        m_layoutWidth = std::max(m_layoutWidth, k.right + 2);
        m_layoutHeight = std::max(m_layoutHeight, k.bottom + 2);
    }
    return true;
}

void CKeypadModel::LoadKeypads(const wxString& folder) {
    const wxString base = folder.EndsWith(wxFILE_SEP_PATH) ? folder : folder + wxFILE_SEP_PATH;
    m_count[0] = kUsKeyCount;
    LoadKeypad(base + wxT("keypad_us.xml"), m_us, m_count[0]);
    m_count[1] = kEuropeanKeyCount;
    LoadKeypad(base + wxT("keypad_European.xml"), m_european, m_count[1]);
    m_page = 0;
}

wxRect CKeypadModel::ScreenRect(const KeypadKey& key, const wxSize& client) const {
    if (m_layoutWidth <= 0 || m_layoutHeight <= 0) return wxRect();
    const int l = key.left * client.x / m_layoutWidth, t = key.top * client.y / m_layoutHeight;
    const int r = key.right * client.x / m_layoutWidth, b = key.bottom * client.y / m_layoutHeight;
    return wxRect(l, t, r - l, b - t);
}

KeypadKey* CKeypadModel::HitTestKey(const wxPoint& at, const wxSize& client) {
    KeypadKey* keys = Keys(m_page);
    for (int i = 0; i < KeyCount(m_page); ++i) {
        KeypadKey& k = keys[i];
        if (!ScreenRect(k, client).Contains(at)) continue;
        if (const int bit = KeypadModifierBit(k.codeText)) {
            m_modifiers = static_cast<std::uint8_t>(m_modifiers | bit);
            return m_page == 0 ? &k : nullptr;
        }
        k.codeText = wxString::Format(wxT("%02X%s"), m_modifiers, k.keyText);
        m_modifiers = 0;
        return &k;
    }
    return nullptr;
}

CKeypadModel::Press CKeypadModel::PressAt(const wxPoint& at, const wxSize& client) {
    Press p;
    for (int tab = 0; tab < 2; ++tab) {
        if (!KeypadTabRect(tab).Contains(at)) continue;
        if (tab != m_page) {
            m_page = tab;
            p.pageChanged = true;
        }
        return p;
    }
    p.key = HitTestKey(at, client);
    p.send = true;
    p.sent = m_modifiers != 0 ? nullptr : p.key;
    return p;
}

void CKeypadModel::FillLabelMap(std::map<wxString, int>& map) const {
    map.clear();
    for (int page = 0; page < 2; ++page)
        for (int i = 0; i < KeyCount(page); ++i) map[Keys(page)[i].codeText] = Keys(page)[i].keyValue;
}
