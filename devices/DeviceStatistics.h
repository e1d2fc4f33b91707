#pragma once
// Two small owner-drawn panels that show one device inside other windows: the
// read-statistics panel under a monitored device's image (picture, information
// line, the four counts and the "reset" and "view" links, reported to the parent
// as private messages 10255 and 10257), and the device tile of the configuration
// window (picture and one wrapped text).
#include "devices/StatisticsRules.h"

#include <wx/bitmap.h>
#include <wx/window.h>

class CDeviceStatistics : public wxWindow {
public:
    CDeviceStatistics(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                      const wxSize& size = wxDefaultSize);

    // The picture (from the image cache) and the information line; no repaint.
    void SetDevice(const wxString& picturePath, const wxString& information);
    // Takes new counts; `line` receives "total,success,rate,average" for the log.
    void SetCounts(uint32_t success, uint32_t total, uint32_t timeSum, wxString* line = nullptr);

    // Set by the host: the device is open; the counts are shown.
    int m_connected = 0;
    int m_statisticsShown = 0;

    const wxString& InformationLine() const { return m_information; }
    const StatisticsCountTexts& Counts() const { return m_counts; }
    const StatisticsLinks& Links() const { return m_links; }
    bool HasPicture() const { return m_picture != nullptr; }
    wxString NotConnectedText() const { return m_notConnected; }
    // Draws the panel into a context of the rectangle's size (the paint's back buffer).
    void Render(wxDC& dc, const wxRect& rect);

private:
    void OnPaint(wxPaintEvent& e);
    void OnLeftUp(wxMouseEvent& e);
    wxRect DrawLink(wxDC& dc, const wxRect& area, const wxString& text);

    wxString m_information;
    wxString m_totalLabel, m_successLabel, m_rateLabel, m_averageLabel;
    wxString m_notConnected, m_viewText, m_resetText;
    StatisticsCountTexts m_counts;
    const wxImage* m_picture = nullptr;
    StatisticsLinks m_links;
    wxBitmap m_back;
};

class CDeviceThumbnail : public wxWindow {
public:
    CDeviceThumbnail(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                     const wxSize& size = wxDefaultSize);
    // The picture (from the image cache) and the text; no repaint.
    void SetDevice(const wxString& picturePath, const wxString& text);
    const wxString& Text() const { return m_text; }
    bool HasPicture() const { return m_picture != nullptr; }

private:
    void OnPaint(wxPaintEvent& e);

    const wxImage* m_picture = nullptr;
    wxString m_text;

public:
    void Render(wxDC& dc, const wxRect& rect);
};

// The text broken into lines no wider than `width` on the context: at spaces
// where there are some, else between characters (Chinese text has no spaces).
std::vector<wxString> WrapText(wxDC& dc, const wxString& text, int width);
