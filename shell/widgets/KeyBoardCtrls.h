#pragma once
// The two painted on-screen keyboards. CAsciiKeyBoardCtrl: two pages of 128
// character keys ("ASCII", "Extended ASCII"); a click sends the key's
// AsciiKeyEntry to the parent (message 1325). CKeyBoardCtrl: the keypad of US and
// European key positions from the Config/keyboard files, with six modifier keys;
// a click sends the KeypadKey, or 0 (message 1326). Both paint into a back
// buffer, never erase their background separately and share one colour scheme.
#include "shell/widgets/KeyboardModel.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/font.h>
#include <wx/window.h>

// Back buffer, fonts, colours and tab strip shared by the two keyboards.
class CKeyboardWindowBase : public wxWindow {
public:
    CKeyboardWindowBase(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size);
    ~CKeyboardWindowBase() override;

    // The whole keyboard as it is painted (also into a test's picture).
    virtual void Render(wxDC& dc, const wxRect& rect) = 0;
    // Press and release at a client point, as the mouse does.
    virtual void PointerDown(const wxPoint& at) = 0;
    void PointerUp();

    static const wxColour kBackground, kKey, kSelected, kSelectedText;

protected:
    // Creates the back buffer of the client size once, fills and paints it.
    void PrepareBuffer();
    void Redraw();
    void DrawTabs(wxDC& dc, const wxRect tabs[2], const wxString titles[2], int current);
    // Button up: no key is pressed any more.
    virtual void ClearPressed() = 0;
    wxFont m_keyFont, m_tabFont;
    bool m_buttonDown = false;

private:
    void OnPaint(wxPaintEvent&);
    wxMemoryDC m_memory;
    wxBitmap m_buffer;
};

class CAsciiKeyBoardCtrl : public CKeyboardWindowBase {
public:
    CAsciiKeyBoardCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                       const wxSize& size = wxDefaultSize);

    // Called by the owning dialog once the window has its size: key size, back buffer.
    void InitLayout();
    // The entry at an index of the current page; null above 127.
    const AsciiKeyEntry* GetKeyEntry(int index) const;
    static wxString GetKeyLabel(int code) { return AsciiKeyLabel(code); }
    static void FillLabelMap(std::map<wxString, int>& map) { FillAsciiLabelMap(map); }

    void Render(wxDC& dc, const wxRect& rect) override;
    void PointerDown(const wxPoint& at) override;
    int GetPage() const { return m_page; }
    wxSize GetKeySize() const { return m_keySize; }
    wxRect GetKeyRect(int index) const { return AsciiKeyRect(index, m_keySize); }

private:
    void ClearPressed() override { m_pressed = -1; }
    wxSize m_keySize;
    int m_pressed = -1;
    int m_page = 0;
    wxRect m_tabs[2];
    wxString m_titles[2];
};

class CKeyBoardCtrl : public CKeyboardWindowBase {
public:
    // `keypadFolder`: where keypad_us.xml and keypad_European.xml are (the
    // program's Config/keyboard folder when empty).
    CKeyBoardCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                  const wxSize& size = wxDefaultSize, const wxString& keypadFolder = wxString());

    void InitLayout();
    void LoadKeypads(const wxString& folder) { m_model.LoadKeypads(folder); }
    bool LoadKeypad(const wxString& path, KeypadKey* keys, int& count) { return m_model.LoadKeypad(path, keys, count); }
    void FillLabelMap(std::map<wxString, int>& map) const { m_model.FillLabelMap(map); }
    KeypadKey* HitTestKey(const wxPoint& at) { return m_model.HitTestKey(at, GetClientSize()); }

    void Render(wxDC& dc, const wxRect& rect) override;
    void PointerDown(const wxPoint& at) override;
    CKeypadModel& Model() { return m_model; }
    // The key's rectangle in this window.
    wxRect GetKeyRect(const KeypadKey& key) const { return m_model.ScreenRect(key, GetClientSize()); }

private:
    void ClearPressed() override { m_pressed = nullptr; }
    CKeypadModel m_model;
    KeypadKey* m_pressed = nullptr;
    wxRect m_tabs[2];
    wxString m_titles[2];
};

// The folder of the keypad files under the program folder.
wxString KeypadFolder();
