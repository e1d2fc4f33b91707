#pragma once
// The device image view without a window: the layout of one paint (scroll
// tracks and thumbs, the fitted image, the overview and the visible part), the
// decoded-code records and their label blocks, the indicator rules, the overlay
// array and the mouse state machine that selects, moves and resizes overlays and
// draws new regions, the cursor and the content of the context menu. The window
// draws this state and forwards input.
#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include <wx/string.h>

#include "imaging/CodeInfo.h"
#include "imaging/OverlayShapes.h"

// The label items drawn under a decoded code.
enum LabelItem : int {
    kLabelType, kLabelPpm, kLabelTime, kLabelContrast, kLabelSignal, kLabelDefinition, kLabelDefaced,
    kLabelQuality, kLabelContent, kLabelCount
};
struct LabelItemInfo {
    const char* key;  // [Barcode] key of zeph.ini
    int shownByDefault;
    const wchar_t* nameKey;
    const wchar_t* nameDefault;
    const char* label;  // drawn on the image
};
const LabelItemInfo& LabelItemAt(int index);

struct LabelOptions {
    std::array<int16_t, kLabelCount> shown{};
    std::array<int16_t, kLabelCount> supported{};
    LabelOptions();
    // Supported when the reply contains 'A' + index; unsupported items are switched off.
    void SetSupportedInfoItems(const wxString& reply);
    void Load(const wxString& iniPath);
    void Save(const wxString& iniPath) const;
};

struct LabelLine {
    wxString label, value;
    int top = 0;
};
struct LabelBlock {
    ViewRect outlineArea;  // the extent: scaled bounds left to right
    int top = 0, countedHeight = 0;
    std::vector<LabelLine> lines;
};
// Corners scaled from device pixels into the image rectangle.
OverlayPoint ScaleToView(const OverlayPoint& p, const ViewRect& imageRect, int imageWidth, int imageHeight);
LabelBlock ComputeLabelBlock(const CodeInfo& code, const LabelOptions& options, const ViewRect& imageRect,
                             int imageWidth, int imageHeight, int lineHeight);

// Colours of the value bar: 0 good, 1 medium, 2 low.
int ValueBarColour(int value, int largest);
// Hollow dot diameter of the dot grid for a cell size and a percentage.
int DotSize(int cell, int percentage);
// "text" plus six characters: a dot for each position below the counter.
wxString GettingImageText(const wxString& text, int counter);

struct ViewLayout {
    ViewRect client, vTrack, hTrack, vThumb, hThumb, image, overview, zoomed, source, highlight;
    bool zoomed_ = false;
};

// The region model behind the region overlays (the multi-region setting).
class IRegionModel {
public:
    virtual ~IRegionModel() = default;
    virtual bool CanAddRegion() const = 0;
    virtual bool CanDeleteRegion() const = 0;
    virtual void AddRegion(int left, int top, int right, int bottom, void* shape) = 0;
    virtual void BuildValue() = 0;
    virtual bool DeleteRegionOfShape(void* shape) = 0;
    virtual bool ClearRegions() = 0;
    virtual bool IsRegionSlotEmpty(int position) const = 0;
    virtual bool MoveRegion(void* shape, int position) = 0;
    // 1-based position of the shape's region; 0 when none holds it.
    virtual int RegionNumber(const void* shape) const = 0;
};

// What the view needs from its panel and window.
class IImageViewHost {
public:
    virtual ~IImageViewHost() = default;
    virtual bool LiveRunning() const = 0;
    // Loaded image files still waiting to be sent: no context menu meanwhile.
    virtual bool LoadedFilesPending() const { return false; }
    // Drag ends, with the overlay's rectangle in its own units.
    virtual bool SetCropFromRect(int left, int right, int top, int bottom) = 0;
    virtual bool SetDecodeAreaFromRect(int left, int right, int top, int bottom) = 0;
    virtual bool SetAimAreaFromRect(int left, int right, int top, int bottom) = 0;
    virtual bool SetRegionRect(int left, int right, int top, int bottom, void* overlay) = 0;
    virtual bool SetImageRoiFromArea(int left, int right, int top, int bottom) = 0;
    // Window services.
    virtual void Repaint() = 0;
    virtual void ShowCompanions(bool show) = 0;
    // Capture the mouse (and keep the pointer near the window) or let it go.
    virtual void HoldMouse(bool on) = 0;
    virtual void TakeFocus() {}
    virtual void PointPicked() = 0;
};

enum ViewCursor : int { kCursorDefault, kCursorCross, kCursorArrow, kCursorMoveAll, kCursorSizeWE, kCursorSizeNS,
                        kCursorSizeNWSE, kCursorSizeNESW };

struct ViewMenuItem {
    int id;
    const wchar_t* textKey;
    const wchar_t* defaultText;
};

enum : int {
    ID_DELETE_AREA = 32858, ID_DELETE_ALL_AREAS = 32859, ID_ADD_MULTI_AREAS = 32862, ID_AREA_NUMBERING = 32863,
    ID_LABEL_ITEMS = 32889, ID_FULL_SCREEN = 32869, ID_LOAD_IMAGE = 32808, ID_LOAD_IMAGE_FOLDER = 32809
};

class CImageViewModel {
public:
    static constexpr int kBar = 4;
    static constexpr int kFixedOverlays = 5;
    static constexpr int kSpareRegions = 10;
    static constexpr std::array<int16_t, 11> kZoomFactors{10, 12, 15, 17, 20, 30, 40, 50, 60, 70, 80};
    enum : int { kOverlayHidden = 0, kOverlayDecodeArea = 1, kOverlayCenterBox = 2, kOverlayDecodeRect = 3,
                 kOverlayAimBox = 4 };
    enum : int { kThumbNone = 0, kThumbHorizontal = 3, kThumbVertical = 5 };

    CImageViewModel();

    void SetHost(IImageViewHost* host) { m_host = host; }
    void SetRegionModel(IRegionModel* model) { m_regions = model; }

    // --- layout
    // Recomputes the layout for a client size; the thumbs keep their place.
    const ViewLayout& Layout(int clientWidth, int clientHeight);
    const ViewLayout& CurrentLayout() const { return m_layout; }
    bool HasImage() const { return m_hasImage; }
    void SetHasImage(bool on) { m_hasImage = on; }
    int ZoomIndex() const { return m_zoom; }
    void SetZoomIndex(int index);
    int ZoomFactor() const { return kZoomFactors[size_t(m_zoom)]; }
    bool Zoomed() const { return m_zoom > 0; }
    // Both thumbs back at the start.
    void ResetThumbs() { m_vThumbTop = m_hThumbLeft = kBar; }

    // --- image size (device pixels) and overlays
    int imageWidth = 960, imageHeight = 480;
    // The command object's image size that overlays are drawn and mapped with.
    int overlayImageWidth = 752, overlayImageHeight = 480;
    bool hasCommandObject = false;
    // Overlays may be dragged, renumbered and deleted; the menu may open.
    bool editingEnabled = true;
    bool contextMenuEnabled = true;
    bool leftCorners = false;
    uint8_t multiRegionEditing = 0;
    int gridColumns = 3, gridRows = 3, gridXSpacing = 10, gridYSpacing = 10;

    std::vector<std::unique_ptr<CDrawBarCodeArea>>& Overlays() { return m_overlays; }
    CDrawBarCodeArea* Overlay(size_t index) const { return index < m_overlays.size() ? m_overlays[index].get() : nullptr; }
    int IndexOf(const CDrawBarCodeArea* shape) const;
    void SetDecodeAreaOverlay(bool show, int l, int t, int r, int b);
    void SetCenterBoxOverlay(bool show, int l, int t, int r, int b);
    void SetDecodeRectOverlay(bool show, int l, int t, int r, int b);
    void SetAimBoxOverlay(bool show, int l, int t, int r, int b, int aimX, int aimY);
    void HideAllOverlays();
    CDrawBarCodeArea* AddRegionOverlay(int l, int t, int r, int b);
    void DeselectRegions();
    // The first selected overlay, or null.
    CDrawBarCodeArea* FirstSelected() const;
    bool CanEditOverlays() const;
    // Number drawn in a region overlay (its 1-based place in the model, 0 none).
    int RegionNumber(const CDrawBarCodeArea* shape) const;

    // --- decoded codes and outlines (any thread; painting holds the lock)
    void AddDecodeOverlay(std::unique_ptr<CodeInfo> record, bool clearFirst);
    void AddCodeOutline(std::unique_ptr<DbnnPolygon> record, bool clearFirst);
    void ClearDecodeOverlays();
    void ClearCodeOutlines();
    bool ResultsPresent() const { return m_resultsPresent; }
    std::mutex& ListLock() const { return m_listLock; }
    const std::vector<std::unique_ptr<CodeInfo>>& Results() const { return m_results; }
    const std::vector<std::unique_ptr<DbnnPolygon>>& Outlines() const { return m_outlines; }

    // --- indicators
    int value = -1, largestValue = 0, percentage = -1;
    bool gettingImage = false;
    int dotCounter = 0;
    LabelOptions labels;

    // --- point picking
    void StartPointSelection();
    bool PointPicking() const { return m_picking; }
    bool GetSelectedPoint(int& x, int& y) const;

    // --- mouse (view pixels)
    void LeftDown(int x, int y);
    void MouseMove(int x, int y);
    void LeftUp(int x, int y);
    // Wheel: positive towards the user. True when it was used.
    bool Wheel(int rotation);
    void FocusLost();
    void DeleteKeyUp();
    ViewCursor CursorAt(int x, int y) const;

    // --- context menu and commands
    bool ContextMenuAllowed() const;
    // `pictureTest`: the tool's test setting is on, so pictures may be sent to the decoder.
    std::vector<ViewMenuItem> MenuItems(bool fullScreen, bool pictureTest = false) const;
    void DeleteSelectedRegion();
    void DeleteAllRegions();
    void ToggleNumbering();
    bool Numbering() const { return m_numbering; }
    int NextNumber() const { return m_nextNumber; }
    // A rectangle between two view positions becomes a new region.
    void AddRegionFromRect(int x0, int y0, int x1, int y1);

    // Drag state, for drawing.
    bool RubberBand() const { return m_band; }
    ViewRect BandRect(bool& dotted) const;
    int ThumbDrag() const { return m_thumbDrag; }
    bool OverviewDrag() const { return m_overviewDrag; }
    bool ButtonDown() const { return m_buttonDown; }

private:
    void AddRegionFromRect(int x0, int y0, int x1, int y1, CDrawBarCodeArea** added);
    CDrawBarCodeArea* OverlayUnder(int x, int y, bool interior);
    OverlayPoint Mapped(const CDrawBarCodeArea& shape, int x, int y) const;
    void ShowFixed(int index, bool show, bool select, int l, int t, int r, int b);
    void SelectOnly(CDrawBarCodeArea* shape);
    void ClampThumbs();
    OverlayPoint ClampToImage(int x, int y) const;
    void Repaint() { if (m_host) m_host->Repaint(); }

    IImageViewHost* m_host = nullptr;
    IRegionModel* m_regions = nullptr;
    ViewLayout m_layout;
    bool m_hasImage = false;
    int m_zoom = 0;
    int m_vThumbTop = kBar, m_hThumbLeft = kBar;
    std::vector<std::unique_ptr<CDrawBarCodeArea>> m_overlays;

    mutable std::mutex m_listLock;
    std::vector<std::unique_ptr<CodeInfo>> m_results;
    std::vector<std::unique_ptr<DbnnPolygon>> m_outlines;
    bool m_resultsPresent = false;

    OverlayPoint m_last;
    bool m_buttonDown = false, m_band = false;
    OverlayPoint m_bandStart, m_bandEnd;
    bool m_numbering = false;
    int m_nextNumber = 1;
    bool m_picking = false, m_picked = false;
    OverlayPoint m_pickedAt;
    int m_thumbDrag = kThumbNone;
    bool m_overviewDrag = false;
};
