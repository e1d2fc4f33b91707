#pragma once
// What the navigation lists' tests hand them instead of windows: a host that
// records the messages, a widget that counts repaints and a painter that records
// what is drawn, with fixed picture sizes and 10 pixels per character.
#include "PagesTestSupport.h"
#include "description/ModelInterfaces.h"
#include "description/NavigationModel.h"

#include <map>
#include <string>
#include <vector>

struct NavMessage {
    int message;
    void* node;
    intptr_t lParam;
    bool operator==(const NavMessage&) const = default;
};

class CRecordingNotify : public INavigationNotify {
public:
    void SendNavigationMessage(int message, void* node, intptr_t lParam) override {
        messages.push_back({message, node, lParam});
    }
    void PreparePageWindow(CTabPageNodeXmlInfo&) override { ++preparedPages; }
    std::vector<NavMessage> messages;
    int preparedPages = 0;
};

class CRecordingWindow : public INavigationWindow {
public:
    void Repaint(bool erase) override { (erase ? erasedRepaints : repaints)++; }
    int repaints = 0;
    int erasedRepaints = 0;
};

class CRecordingPainter : public INavPainter {
public:
    struct Drawn {
        std::string what;  // "fill", "round", "picture", "stretch", "text"
        wxString name;     // picture file or text
        RowRect rect;
        std::uint32_t rgb = 0;
    };
    // Every picture the widgets ask for, unless a test removes one.
    std::map<wxString, std::pair<int, int>> pictures = {
        {wxT("on.png"), {18, 18}},          {wxT("off.png"), {18, 18}},
        {wxT("cancelnorm.png"), {40, 24}},  {wxT("cancelselect.png"), {40, 24}},
        {wxT("right.png"), {16, 16}},       {wxT("down.png"), {16, 16}},
        {wxT("tabScorll.png"), {10, 44}},   {wxT("btn_normal.png"), {40, 24}},
        {wxT("btn_selected.png"), {40, 24}}, {wxT("icon0.png"), {24, 24}},
        {wxT("icon1.png"), {24, 24}},       {wxT("lefttop.png"), {7, 7}},
        {wxT("leftbottom.png"), {7, 7}},    {wxT("righttop.png"), {7, 7}},
        {wxT("rightbottom.png"), {7, 7}},   {wxT("row.png"), {4, 1}},
        {wxT("column.png"), {1, 4}},
    };
    int charWidth = 10;
    int lineHeight = 20;
    std::vector<Drawn> drawn;

    void FillRect(const RowRect& r, std::uint32_t rgb) override { drawn.push_back({"fill", wxString(), r, rgb}); }
    void RoundRect(const RowRect& r, int, std::uint32_t fill, std::uint32_t) override {
        drawn.push_back({"round", wxString(), r, fill});
    }
    bool PictureSize(const wxString& file, int& width, int& height) override {
        auto it = pictures.find(file);
        width = it == pictures.end() ? 0 : it->second.first;
        height = it == pictures.end() ? 0 : it->second.second;
        return it != pictures.end();
    }
    void DrawPicture(const wxString& file, int x, int y) override {
        int w = 0, h = 0;
        PictureSize(file, w, h);
        drawn.push_back({"picture", file, {x, y, x + w, y + h}});
    }
    void StretchPicture(const wxString& file, const RowRect&, const RowRect& target) override {
        drawn.push_back({"stretch", file, target});
    }
    TextExtent MeasureText(const wxString& text, int width, int flags) override {
        const int total = static_cast<int>(text.length()) * charWidth;
        if (!(flags & kWrap) || width <= 0) return {total, lineHeight};
        const int lines = std::max(1, (total + width - 1) / width);
        return {std::min(total, width), lines * lineHeight};
    }
    void DrawText(const wxString& text, const RowRect& r, std::uint32_t rgb, int) override {
        drawn.push_back({"text", text, r, rgb});
    }
    // The last drawing of a picture or text of that name.
    const Drawn* Find(const wxString& name) const {
        for (auto it = drawn.rbegin(); it != drawn.rend(); ++it)
            if (it->name == name) return &*it;
        return nullptr;
    }
    int Count(const std::string& what, const wxString& name) const {
        int n = 0;
        for (const Drawn& d : drawn) n += d.what == what && d.name == name;
        return n;
    }
};

// A one-line measurer of 10 pixels per character that remembers what it measured.
struct RecordingMeasurer {
    std::vector<wxString> texts;
    TextMeasurer Get() {
        return [this](const wxString& text) {
            texts.push_back(text);
            return TextExtent{static_cast<int>(text.length()) * 10, 20};
        };
    }
};

// The centre of a rectangle, as a click would hit it.
inline std::pair<int, int> Centre(const RowRect& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// Sets a layout metric for one test and puts it back afterwards.
class ScopedMetric {
public:
    ScopedMetric(int& metric, int value) : m_metric(metric), m_saved(metric) { metric = value; }
    ~ScopedMetric() { m_metric = m_saved; }

private:
    int& m_metric;
    int m_saved;
};

// An XML file's text with its declaration, as the Config folder holds it.
inline std::string XmlText(const std::string& body) { return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + body; }

// A tab container with no window: the tests override what they watch.
class CIdleTabContainer : public IGroupTabContainer {
public:
    void DestroyContainer() override { delete this; }
    void Place(int, int, int, int) override {}
    int GetPreferredHeight() override { return 0; }
    int GetHeight() const override { return 0; }
    int GetLabelWidth(const TextMeasurer&) override { return 0; }
    int GetInnerPageWidth() override { return 0; }
    void Show(bool) override {}
    void Enable(bool) override {}
    bool OnPageEnter() override { return true; }
    bool OnPageLeave() override { return true; }
};
