// The tools menu of the main window: the barcode calculators, each tab computing
// from what a user types; the stored image upload beside a reader that keeps the
// images of its reads, offered only while a configuration window is open; the
// server window's login page.
#include "Journey.h"
#include "JourneySteps.h"

#include "app/MainIds.h"
#include "common/TestEnvironment.h"
#include "devices/OnLineDeviceInfoStatic.h"
#include "devices/DeviceImageUploadDlg.h"
#include "devicewindow/DeviceMainDlg.h"
#include "server/OnlineDevicesMntDlg.h"
#include "server/UserLoginDlg.h"
#include "settingcodes/gui/BarcodeToolDlgs.h"

#include <wx/choice.h>
#include <wx/textctrl.h>
#include <wx/xml/xml.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <ctime>
#include <regex>
#include <set>

namespace fs = std::filesystem;

namespace journey {
namespace {

// The constants the calculators are specified with: π and the millimetres per
// mil in single precision, where the figures users compare with take them so.
constexpr double kPiSingle = 3.1415927410125732;
constexpr double kMmPerMilSingle = 0.02539999969303608;
constexpr double kMmPerMil = 0.0254;

std::string Fixed(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

class ToolsMenu : public Journey {
protected:
    // Opens the tools menu of the main window's top bar.
    void OpenToolsMenu() {
        ClickId(IDB_TOOLS_MENU);
        ASSERT_TRUE(WaitFor([] { return !FrontWindows().empty() && !ItemsOf(FrontWindows().front()).empty(); },
                            "the tools menu"));
    }
    std::vector<int> OfferedCommands() {
        return OnUi<std::vector<int>>([] {
            std::vector<int> ids;
            for (const ShownItem& item : ItemsOf(FrontWindows().front())) ids.push_back(item.id + kMenuItemIdBase);
            return ids;
        });
    }
    // The text an edit of the shown tool holds.
    wxString TextOf(int id) {
        return OnUi<wxString>([id] {
            const Spot spot = FindControlById(id);
            auto* edit = spot.found ? dynamic_cast<wxTextCtrl*>(spot.window) : nullptr;
            return edit ? edit->GetValue() : wxString(wxT("(no edit)"));
        });
    }
    // Picks an entry of a drop-down list as a user does: the list opened, the
    // arrow keys from the entry shown to the one wanted, Return.
    void ChooseEntry(int id, int wanted) {
        const int current = OnUi<int>([id] {
            const Spot spot = FindControlById(id);
            auto* choice = spot.found ? dynamic_cast<wxChoice*>(spot.window) : nullptr;
            return choice ? choice->GetSelection() : -1;
        });
        ASSERT_GE(current, 0) << "drop-down list " << id;
        ClickId(id);
        ASSERT_TRUE(WaitFor([] { return !NativeMenuItems().empty(); }, "the entries of drop-down list " + std::to_string(id)));
        for (int i = current; i < wanted; ++i) Key("Down");
        for (int i = current; i > wanted; --i) Key("Up");
        Key("Return");
        ASSERT_TRUE(WaitFor(
            [id, wanted] {
                const Spot spot = FindControlById(id);
                auto* choice = spot.found ? dynamic_cast<wxChoice*>(spot.window) : nullptr;
                return NativeMenuItems().empty() && choice && choice->GetSelection() == wanted;
            },
            "entry " + std::to_string(wanted) + " chosen in drop-down list " + std::to_string(id)));
    }
    int EntryCount(int id) {
        return OnUi<int>([id] {
            const Spot spot = FindControlById(id);
            auto* choice = spot.found ? dynamic_cast<wxChoice*>(spot.window) : nullptr;
            return choice ? static_cast<int>(choice->GetCount()) : 0;
        });
    }
    // The caption/value rows a result table of the shown tool draws.
    std::vector<std::pair<std::string, std::string>> TableRows(int id) {
        return OnUi<std::vector<std::pair<std::string, std::string>>>([id] {
            std::vector<std::pair<std::string, std::string>> rows;
            const Spot spot = FindControlById(id);
            auto* table = spot.found ? dynamic_cast<COnLineDeviceInfoStatic*>(spot.window) : nullptr;
            if (table)
                for (size_t i = 0; i < table->Rows().Count(); ++i)
                    rows.emplace_back(Utf8(table->Rows().Row(i).caption), Utf8(table->Rows().Row(i).value));
            return rows;
        });
    }
    // What a part of the screen shows: how many pixels are near white (a light
    // face), dark grey (text), or a deep blue (a title's text, or a blue band).
    struct Pixels {
        int light = 0, grey = 0, blue = 0;
    };
    Pixels ScreenPixels(const wxRect& r) {
        Pixels out;
        Display* display = Input().Raw();
        XImage* shot = XGetImage(display, DefaultRootWindow(display), r.x, r.y, static_cast<unsigned>(r.width),
                                 static_cast<unsigned>(r.height), AllPlanes, ZPixmap);
        if (!shot) return out;
        for (int y = 0; y < r.height; ++y)
            for (int x = 0; x < r.width; ++x) {
                const unsigned long p = XGetPixel(shot, x, y);
                const int red = static_cast<int>((p & shot->red_mask) >> 16),
                          green = static_cast<int>((p & shot->green_mask) >> 8), blue = static_cast<int>(p & shot->blue_mask);
                const int high = std::max({red, green, blue}), low = std::min({red, green, blue});
                out.light += low > 235;
                out.grey += high < 110 && high - low < 24;
                out.blue += blue - red > 60 && red < 110;
            }
        XDestroyImage(shot);
        return out;
    }
    void ShowTab(int tab) {
        ClickId(tab);
        ASSERT_TRUE(WaitFor(
            [tab] {
                auto* dlg = dynamic_cast<CBarcodeToolMainDlg*>(ModalDialog());
                return dlg && dlg->Current() == dlg->ToolOf(tab) && dlg->Current()->IsShownOnScreen();
            },
            "the tool of tab " + std::to_string(tab)));
    }
};

// One reading range of the device table, as the maker's file gives it.
struct TableNode {
    std::string device;
    double hfov = 0, vfov = 0;
    double nearest = 0, farthest = 0;
};

std::vector<TableNode> ShippedDeviceTable() {
    std::vector<TableNode> nodes;
    wxXmlDocument doc;
    if (!doc.Load(wxString::FromUTF8(testenv::ProgramDir() + "/Config/deviceTool.xml")) || !doc.GetRoot()) return nodes;
    for (wxXmlNode* d = doc.GetRoot()->GetChildren(); d; d = d->GetNext()) {
        if (d->GetName() != wxT("device")) continue;
        for (wxXmlNode* n = d->GetChildren(); n; n = n->GetNext()) {
            if (n->GetName() != wxT("node")) continue;
            TableNode node;
            node.device = Utf8(d->GetAttribute(wxT("name")));
            node.hfov = std::atof(Utf8(d->GetAttribute(wxT("hfov"))).c_str());
            node.vfov = std::atof(Utf8(d->GetAttribute(wxT("vfov"))).c_str());
            node.nearest = std::atof(Utf8(n->GetAttribute(wxT("distance1"))).c_str());
            node.farthest = std::atof(Utf8(n->GetAttribute(wxT("distance2"))).c_str());
            nodes.push_back(node);
        }
    }
    return nodes;
}

TEST_F(ToolsMenu, BarcodeToolComputesOnEachTabFromTypedInput) {
    Start({});
    OpenToolsMenu();
    ClickMenuId(ID_CMD_BARCODE_TOOL - kMenuItemIdBase);
    ASSERT_TRUE(WaitFor([] { return dynamic_cast<CBarcodeToolMainDlg*>(ModalDialog()) != nullptr; }, "the barcode tool"));
    // It opens on the device selection.
    ASSERT_TRUE(OnUi<bool>([] {
        auto* dlg = dynamic_cast<CBarcodeToolMainDlg*>(ModalDialog());
        return dlg->Current() == dlg->ToolOf(CBarcodeToolMainDlg::kTabDevice);
    }));

    {
        SCOPED_TRACE("device selection");
        // Every reading range of the table that covers the nearest to the farthest
        // distance, in table order, with the device's field width at the farthest.
        auto expected = [](double nearest, double farthest) {
            std::vector<std::pair<std::string, std::string>> rows;
            for (const TableNode& n : ShippedDeviceTable())
                if (nearest >= n.nearest && n.farthest >= farthest)
                    rows.emplace_back(n.device, Fixed(2 * farthest * std::tan(n.hfov * kPiSingle / 360), 7));
            return rows;
        };
        auto shown = [this] {
            return OnUi<std::vector<std::pair<std::string, std::string>>>([] {
                std::vector<std::pair<std::string, std::string>> rows;
                auto* list = dynamic_cast<CToolDeviceList*>(FindControlById(CBarcodeToolDeviceTypeDlg::kListId).window);
                if (list)
                    for (long i = 0; i < list->GetItemCount(); ++i)
                        rows.emplace_back(Utf8(list->OnGetItemText(i, 1)), Utf8(list->OnGetItemText(i, 9)));
                return rows;
            });
        };
        // It opens with 100 to 200 mm.
        const auto opening = shown();
        EXPECT_EQ(opening, expected(100, 200));
        ASSERT_FALSE(opening.empty());
        EXPECT_EQ(opening.front(), std::make_pair(std::string("FM-12"), std::string("145.5880981")));
        TypeInto(CBarcodeToolDeviceTypeDlg::kNearEditId, "60");
        TypeInto(CBarcodeToolDeviceTypeDlg::kFarEditId, "220");
        ClickId(CBarcodeToolDeviceTypeDlg::kSelectId);
        ASSERT_FALSE(expected(60, 220).empty());
        EXPECT_EQ(shown(), expected(60, 220));
        Shot("device-selection");
    }
    {
        SCOPED_TRACE("code density");
        ShowTab(CBarcodeToolMainDlg::kTabMil);
        auto legend = [this] {
            return OnUi<std::string>([] {
                auto* panel = dynamic_cast<CImageCalcMilStatic*>(FindControlById(CBarcodeToolMilDlg::kLegendId).window);
                return panel ? Fixed(panel->Mil(), 8) : std::string("(no legend)");
            });
        };
        // Code 128 is chosen first: 30 mm with 16 black elements.
        TypeInto(CBarcodeToolMilDlg::kLengthId, "30");
        TypeInto(CBarcodeToolMilDlg::kCountId, "16");
        ClickId(CBarcodeToolMilDlg::kCalculateId);
        EXPECT_EQ(legend(), Fixed(30 / (((16 - 1) * 11.0 / 3 + 2) * kMmPerMil), 8));
        EXPECT_EQ(legend(), "20.72109407");
        Shot("code-density-code128");
        // QR Code: 10 mm with 25 modules a side.
        ChooseEntry(CBarcodeToolMilDlg::kKindListId, 3);
        TypeInto(CBarcodeToolMilDlg::kLengthId, "10");
        TypeInto(CBarcodeToolMilDlg::kCountId, "25");
        ClickId(CBarcodeToolMilDlg::kCalculateId);
        EXPECT_EQ(legend(), Fixed(10.0 / 25 / kMmPerMil, 8));
    }
    {
        SCOPED_TRACE("reading-distance limit");
        ShowTab(CBarcodeToolMainDlg::kTabDistance);
        // The optics typed by hand: the custom entry, last in the list.
        ChooseEntry(CBarcodeToolDistanceDlg::kDeviceListId, EntryCount(CBarcodeToolDistanceDlg::kDeviceListId) - 1);
        TypeInto(CBarcodeToolDistanceDlg::kResolutionId, "1280");
        TypeInto(CBarcodeToolDistanceDlg::kAngleId, "40");
        TypeInto(CBarcodeToolDistanceDlg::kMilId, "10");
        ClickId(CBarcodeToolDistanceDlg::kCalculateId);
        const double oneD = 1280 * 10 * kMmPerMilSingle / (std::tan(40 * kPiSingle * 0.5 / 180) * 2);
        EXPECT_EQ(Utf8(TextOf(CBarcodeToolDistanceDlg::kResultId)), Utf8(wxString::Format(wxT("%.15g"), oneD)));
        EXPECT_EQ(Utf8(TextOf(CBarcodeToolDistanceDlg::kResultId)), "446.62991041022");
        // Two pixels a module for 2-D codes: half the distance.
        ChooseEntry(CBarcodeToolDistanceDlg::kPpmListId, 1);
        ClickId(CBarcodeToolDistanceDlg::kCalculateId);
        EXPECT_EQ(Utf8(TextOf(CBarcodeToolDistanceDlg::kResultId)), Utf8(wxString::Format(wxT("%.15g"), oneD / 2)));
        Shot("reading-distance");
    }
    {
        SCOPED_TRACE("pixels per module");
        ShowTab(CBarcodeToolMainDlg::kTabPpm);
        ChooseEntry(CBarcodeToolPPMDlg::kDeviceListId, EntryCount(CBarcodeToolPPMDlg::kDeviceListId) - 1);
        TypeInto(CBarcodeToolPPMDlg::kResolutionId, "1280");
        TypeInto(CBarcodeToolPPMDlg::kAngleId, "40");
        TypeInto(CBarcodeToolPPMDlg::kMilId, "10");
        TypeInto(CBarcodeToolPPMDlg::kDistanceId, "100");
        TypeInto(CBarcodeToolPPMDlg::kIntervalId, "10");
        ClickId(CBarcodeToolPPMDlg::kCalculateId);
        const auto rows = TableRows(CBarcodeToolPPMDlg::kTableId);
        ASSERT_EQ(rows.size(), 31u);  // the heading and 30 distances
        const double t = std::tan(40 * kPiSingle * 0.5 / 180), k = 1280 * 10 * kMmPerMilSingle;
        for (int i = 0; i < 30; ++i) {
            const double d = i * 10.0 + 100;
            char caption[32];
            std::snprintf(caption, sizeof caption, "[%2d]   %.02f", i + 1, d);
            EXPECT_EQ(rows[static_cast<size_t>(i) + 1], std::make_pair(std::string(caption), Fixed(k / ((d + d) * t), 6)));
        }
        EXPECT_EQ(rows[1], std::make_pair(std::string("[ 1]   100.00"), std::string("4.466299")));
        Shot("pixels-per-module");
    }
    {
        SCOPED_TRACE("field size and exposure time");
        ShowTab(CBarcodeToolMainDlg::kTabTm);
        ChooseEntry(CBarcodeToolTmDlg::kDeviceListId, EntryCount(CBarcodeToolTmDlg::kDeviceListId) - 1);
        TypeInto(CBarcodeToolTmDlg::kDistanceId, "500");
        TypeInto(CBarcodeToolTmDlg::kHfovId, "40");
        TypeInto(CBarcodeToolTmDlg::kVfovId, "30");
        TypeInto(CBarcodeToolTmDlg::kResolutionId, "1280");
        TypeInto(CBarcodeToolTmDlg::kSpeedId, "1000");
        TypeInto(CBarcodeToolTmDlg::kCov2Id, "1");
        ClickId(CBarcodeToolTmDlg::kCalculateId);
        const auto rows = TableRows(CBarcodeToolTmDlg::kTableId);
        ASSERT_EQ(rows.size(), 3u);
        const double h = std::tan(40 * kPiSingle / 360) * 1000, v = std::tan(30 * kPiSingle / 360) * 1000;
        EXPECT_EQ(rows[0].second, Fixed(h, 6));
        EXPECT_EQ(rows[1].second, Fixed(v, 6));
        EXPECT_EQ(rows[2].second, Fixed(1 * h / 1280 / 1000 * 1000 * 1000, 1));
        EXPECT_EQ(rows[0].second, "363.970245");
        EXPECT_EQ(rows[1].second, "267.949200");
        EXPECT_EQ(rows[2].second, "284.4");
        Shot("exposure-time");
    }
    EXPECT_EQ(MessageBoxText(), wxString());
    CloseFront();
    EXPECT_TRUE(WaitFor([] { return dynamic_cast<CBarcodeToolMainDlg*>(ModalDialog()) == nullptr; }, "the tool closed"));
}

// The reader keeps three images of its reads (results OK, NG and ROM); the upload,
// offered in the tools menu only while a configuration window is open, saves each
// as an 8-bit grey BMP named by result, date and tick, pixels as the reader sent them.
TEST_F(ToolsMenu, StoredImageUploadSavesTheReadersImagesOnlyBesideAConfigurationWindow) {
    Start({.serialScanner = true});
    ASSERT_FALSE(HasFatalFailure());
    Scanner()->HoldStoredImages(3);
    OpenToolsMenu();
    {
        const std::vector<int> offered = OfferedCommands();
        EXPECT_EQ(std::count(offered.begin(), offered.end(), ID_CMD_BARCODE_TOOL), 1);
        EXPECT_EQ(std::count(offered.begin(), offered.end(), ID_CMD_DEVICE_IMAGE_UPLOAD), 0)
            << "the upload offered without a configuration window";
    }
    DismissMenus();

    ChooseDevice(wxT("ZEPH-HS100"));
    ClickId(1355);  // the home page's 参数配置
    ASSERT_TRUE(WaitFor([] { return FindWindowWhere([](wxWindow* w) { return dynamic_cast<CDeviceMainDlg*>(w) != nullptr; }).found; },
                        "the configuration window", 60000));
    OpenToolsMenu();
    {
        const std::vector<int> offered = OfferedCommands();
        EXPECT_EQ(std::count(offered.begin(), offered.end(), ID_CMD_DEVICE_IMAGE_UPLOAD), 1);
    }
    ClickMenuId(ID_CMD_DEVICE_IMAGE_UPLOAD - kMenuItemIdBase);
    ASSERT_TRUE(WaitFor([] { return dynamic_cast<CDeviceImageUploadDlg*>(ModalDialog()) != nullptr; },
                        "the stored image upload"));
    Shot("upload-dialog");
    // A folder two levels below one that exists.
    const std::string folder = testenv::MakeTempDir("stored") + "/reads/line 1";
    const size_t before = Frames(Scanner()).size();
    TypeInto(CDeviceImageUploadDlg::IDC_PATH, folder);
    ClickId(CDeviceImageUploadDlg::IDC_OK);
    // The wait dialog runs the fetch; the upload closes when it is done.
    ASSERT_TRUE(WaitFor(
        [] {
            return !FindWindowWhere([](wxWindow* w) { return dynamic_cast<CDeviceImageUploadDlg*>(w) != nullptr; },
                                    ShownTopWindows())
                        .found &&
                   dynamic_cast<CDeviceMainDlg*>(FindWindowWhere([](wxWindow* w) {
                                                     return dynamic_cast<CDeviceMainDlg*>(w) != nullptr;
                                                 }).window) != nullptr;
        },
        "the upload finished", 30000));
    EXPECT_TRUE(Received(Scanner(), "UIMQTS", before));

    const std::regex name(R"((OK|NG|ROM)_(\d{4})-(\d{2})-(\d{2})_\d+\.bmp)");
    std::multiset<std::string> results;
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) files.push_back(entry.path());
    ASSERT_EQ(files.size(), 3u) << "files in " << folder;
    const std::time_t now = std::time(nullptr);
    char today[16];
    std::strftime(today, sizeof today, "%Y-%m-%d", std::localtime(&now));
    const int w = sim::ScannerSim::kStoredImageWidth, h = sim::ScannerSim::kStoredImageHeight;
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.string());
        std::smatch m;
        const std::string base = file.filename().string();
        ASSERT_TRUE(std::regex_match(base, m, name));
        results.insert(m[1]);
        EXPECT_EQ(m[2].str() + "-" + m[3].str() + "-" + m[4].str(), today);
        std::ifstream in(file, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_EQ(bytes.size(), 1078u + static_cast<size_t>(w * h));
        auto le = [&](size_t at, int size) {
            uint32_t v = 0;
            for (int i = size - 1; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(bytes[at + static_cast<size_t>(i)]);
            return v;
        };
        EXPECT_EQ(bytes.substr(0, 2), "BM");
        EXPECT_EQ(le(10, 4), 1078u);                 // pixels after the 256-entry palette
        EXPECT_EQ(le(18, 4), static_cast<uint32_t>(w));
        EXPECT_EQ(le(22, 4), static_cast<uint32_t>(h));
        EXPECT_EQ(le(28, 2), 8u);                    // bits per pixel
        for (uint32_t i = 0; i < 256; i += 51)       // grey palette
            EXPECT_EQ(le(54 + 4 * i, 3), i * 0x010101u);
        // The reader's pixels unchanged: a two-pixel black frame around a gradient.
        std::string expected(static_cast<size_t>(w * h), '\0');
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (!(x < 2 || y < 2 || x >= w - 2 || y >= h - 2))
                    expected[static_cast<size_t>(y * w + x)] = static_cast<char>(64 + (x + y) * 2);
        EXPECT_TRUE(bytes.substr(1078) == expected);
    }
    EXPECT_EQ(results, (std::multiset<std::string>{"OK", "NG", "ROM"}));
    size_t requests = 0;
    const auto frames = Frames(Scanner());
    for (size_t i = before; i < frames.size(); ++i) requests += frames[i].find("UIMTAN") != std::string::npos;
    EXPECT_EQ(requests, 3u);
}

// The server window opens on its login page: the login box with its title and the
// captions of the two edits, drawn left of them, and the login button.
TEST_F(ToolsMenu, LoginPageShowsItsCaptions) {
    Start({});
    OpenToolsMenu();
    ClickMenuId(ID_CMD_LOGIN - kMenuItemIdBase);
    ASSERT_TRUE(WaitFor([] { return dynamic_cast<COnlineDevicesMntDlg*>(ModalDialog()) != nullptr; }, "the server window"));
    struct Edits {
        wxRect user, password;
    };
    // Once the window manager has put the window on the screen.
    Edits edits;
    WaitFor([&] {
        edits = Edits{FindControlById(CUserLoginDlg::ID_USER).rect, FindControlById(CUserLoginDlg::ID_PASSWORD).rect};
        return !edits.user.IsEmpty() && !edits.password.IsEmpty();
    }, "the login's edits shown");
    ASSERT_FALSE(edits.user.IsEmpty());
    ASSERT_FALSE(edits.password.IsEmpty());
    // The login button says what it does: 登录.
    EXPECT_EQ(Utf8(OnUi<wxString>([] { return FindControlById(CUserLoginDlg::ID_LOGIN).text; })), "登录");
    // Each caption stands in the 72 pixels left of its edit, over the edit's height;
    // the box's title above the user edit.
    const wxRect userCaption(edits.user.x - 72, edits.user.y, 70, edits.user.height);
    const wxRect passwordCaption(edits.password.x - 72, edits.password.y, 70, edits.password.height);
    const wxRect title(edits.user.x, edits.user.y - 80, edits.user.width, 40);
    // Dark grey words on the box's white face; the title in blue on it.
    auto caption = [this](const wxRect& r) {
        const Pixels p = ScreenPixels(r);
        return p.light > r.width * r.height / 2 && p.grey > 30;
    };
    EXPECT_TRUE(WaitFor([&] { return caption(userCaption); }, "the user name's caption drawn", 5000));
    EXPECT_TRUE(WaitFor([&] { return caption(passwordCaption); }, "the password's caption drawn", 5000));
    EXPECT_TRUE(WaitFor(
        [&] {
            const Pixels p = ScreenPixels(title);
            return p.light > title.width * title.height / 2 && p.blue > 30;
        },
        "the login box's title drawn", 5000));
    Shot("login-page");
    CloseFront();
    EXPECT_TRUE(WaitFor([] { return dynamic_cast<COnlineDevicesMntDlg*>(ModalDialog()) == nullptr; }, "the server window closed"));
}

}  // namespace
}  // namespace journey
