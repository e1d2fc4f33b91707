#pragma once
// The picture area of a device's image panel: the last image, the outlines and
// labels of the codes the device decoded in it, the two indicators, the region
// overlays of the decode settings (moved and resized with the mouse) and, when
// zoomed, scroll thumbs with an overview. Its rules live in CImageViewModel;
// this window paints that state into two persistent bitmaps and forwards input.
#include <wx/bitmap.h>
#include <wx/timer.h>
#include <wx/window.h>

#include <functional>
#include <memory>

#include "description/CadmriMnt.h"
#include "imaging/ImageViewModel.h"

class CMenuEx;
class wxDialog;
class wxMouseEvent;

// What the view asks of its panel: its live flag, pending loaded files, and the
// setters that take a finished drag.
class IImageViewOwner {
public:
    virtual ~IImageViewOwner() = default;
    virtual bool LiveRunning() const = 0;
    virtual bool LoadedFilesPending() const { return false; }
    // Pictures from the computer for the device's decoder (the menu offers them
    // while the tool's test setting is on).
    virtual bool PictureTestOn() const { return false; }
    virtual void LoadImageFile() {}
    virtual void LoadImageFolder() {}
    virtual bool SetImageRoiFromArea(int left, int right, int top, int bottom) = 0;
    virtual bool SetCropFromRect(int left, int right, int top, int bottom) = 0;
    virtual bool SetDecodeAreaFromRect(int left, int right, int top, int bottom) = 0;
    virtual bool SetAimAreaFromRect(int left, int right, int top, int bottom) = 0;
    virtual bool SetRegionRect(int left, int right, int top, int bottom, void* overlay) = 0;
};

enum : int { WM_POINT_PICKED = 1158, kGettingImageTimer = 1202 };

class CImageDeviceBarCodeStatic : public wxWindow, private IImageViewHost, public IRegionView {
public:
    CImageDeviceBarCodeStatic(wxWindow* parent, wxWindowID id, IImageViewOwner* owner);
    ~CImageDeviceBarCodeStatic() override;

    CImageViewModel& Model() { return m_model; }
    const CImageViewModel& Model() const { return m_model; }

    // Image.
    void SetImage(const wxBitmap& bitmap, const wxString& caption, bool repaint);
    void ClearImage();
    bool HasImage() const { return m_image.IsOk(); }
    const wxBitmap& Image() const { return m_image; }
    const wxString& ImageName() const { return m_caption; }
    // Device image size (of the picture's records) and the command object's size
    // that overlays are drawn with.
    void SetImageSize(int width, int height);
    int ImageWidth() const { return m_model.imageWidth; }
    int ImageHeight() const { return m_model.imageHeight; }
    void SetOverlayImageSize(int width, int height);

    // Decoded codes and outlines: any thread.
    void AddDecodeOverlay(std::unique_ptr<CodeInfo> record, bool clearFirst) {
        m_model.AddDecodeOverlay(std::move(record), clearFirst);
    }
    void AddCodeOutline(std::unique_ptr<DbnnPolygon> record, bool clearFirst) {
        m_model.AddCodeOutline(std::move(record), clearFirst);
    }
    void ClearDecodeOverlays() { m_model.ClearDecodeOverlays(); }
    void ClearCodeOutlines() { m_model.ClearCodeOutlines(); }

    // Fixed overlays (indices 1 to 4) and the region overlays.
    void SetDecodeAreaOverlay(bool show, int l, int t, int r, int b) { m_model.SetDecodeAreaOverlay(show, l, t, r, b); }
    void SetCenterBoxOverlay(bool show, int l, int t, int r, int b) { m_model.SetCenterBoxOverlay(show, l, t, r, b); }
    void SetDecodeRectOverlay(bool show, int l, int t, int r, int b) { m_model.SetDecodeRectOverlay(show, l, t, r, b); }
    void SetAimBoxOverlay(bool show, int l, int t, int r, int b, int x, int y) {
        m_model.SetAimBoxOverlay(show, l, t, r, b, x, y);
    }
    void HideAllOverlays() { m_model.HideAllOverlays(); }
    void SetMultiRegionEditing(bool on) { m_model.multiRegionEditing = on ? 1 : 0; }
    bool MultiRegionEditing() const { return m_model.multiRegionEditing != 0; }

    // IRegionView: the multi-region model's shapes.
    void DeselectRegions() override { m_model.DeselectRegions(); }
    void* AddRegionOverlay(const RegionRect& r) override {
        return m_model.AddRegionOverlay(r.left, r.top, r.right, r.bottom);
    }
    void Repaint() override { Refresh(false); }
    void PostRegionAdded() override;

    // Zoom of the panel's toolbar: up to the last factor and down only with an image.
    void ZoomIn();
    void ZoomOut();
    void RestoreZoom();
    int ZoomStep() const { return m_model.ZoomIndex(); }

    // Getting-image dots: the flag, its dot counter and timer 1202.
    void SetBusy(bool on);
    bool IsBusy() const { return m_model.gettingImage; }

    // Companion windows, hidden while the user drags in the view.
    void SetToolbar(wxWindow* w) { m_toolbar = w; }
    void SetBrightnessPanel(wxWindow* w) { m_brightness = w; }
    wxWindow* BrightnessPanel() const { return m_brightness; }

    // Point picking for the quick pane: message 1158 goes to the target.
    void SetPointPickTarget(wxEvtHandler* target) { m_pickTarget = target; }
    void StartPointSelection() { m_model.StartPointSelection(); }
    bool GetSelectedPoint(int& x, int& y) const { return m_model.GetSelectedPoint(x, y); }
    // From the device's IMGCIQ reply.
    void SetSupportedInfoItems(const wxString* reply);

    // Label items from and to [Barcode] of zeph.ini.
    void LoadLabelOptions();
    void SaveLabelOptions();

    // The context menu's commands (also reached from the menu's events).
    void RunCommand(int id);
    // The menu's entries for the current state: (id, translated text).
    std::vector<std::pair<int, wxString>> ContextMenuEntries() const;
    // How the label-items dialog and the grid dialog run (tests answer them).
    static void SetDialogRunner(std::function<int(wxDialog&)> runner);

    // The finished picture (the output bitmap) of the last paint.
    const wxBitmap& Output() const { return m_output; }
    // Paints the current state into the output bitmap without a paint event.
    void Render();

private:
    // IImageViewHost
    bool LiveRunning() const override { return m_owner && m_owner->LiveRunning(); }
    bool LoadedFilesPending() const override { return m_owner && m_owner->LoadedFilesPending(); }
    bool SetCropFromRect(int l, int r, int t, int b) override { return m_owner && m_owner->SetCropFromRect(l, r, t, b); }
    bool SetDecodeAreaFromRect(int l, int r, int t, int b) override {
        return m_owner && m_owner->SetDecodeAreaFromRect(l, r, t, b);
    }
    bool SetAimAreaFromRect(int l, int r, int t, int b) override {
        return m_owner && m_owner->SetAimAreaFromRect(l, r, t, b);
    }
    bool SetRegionRect(int l, int r, int t, int b, void* o) override {
        return m_owner && m_owner->SetRegionRect(l, r, t, b, o);
    }
    bool SetImageRoiFromArea(int l, int r, int t, int b) override {
        return m_owner && m_owner->SetImageRoiFromArea(l, r, t, b);
    }
    void ShowCompanions(bool show) override;
    void HoldMouse(bool on) override;
    void TakeFocus() override { SetFocus(); }
    void PointPicked() override;

    void OnPaint(wxPaintEvent&);
    void OnMouse(wxMouseEvent& e);
    void OnSetCursor(wxSetCursorEvent& e);
    void OnCaptureLost(wxMouseCaptureLostEvent&);
    void OnTimer(wxTimerEvent&);
    void OnContextMenu(wxMouseEvent& e);
    void OnKeyUp(wxKeyEvent& e);
    void OnKillFocus(wxFocusEvent& e);
    void PaintPicture(wxDC& dc, const ViewLayout& l);
    void PaintResults(wxDC& dc, const ViewLayout& l);
    void PaintIndicators(wxDC& dc, const ViewLayout& l);
    void PaintOverviewAndExtras(const ViewLayout& l);
    void OpenLabelItems();
    // Keeps a captured pointer within the window enlarged by 16 pixels.
    wxPoint Confined(wxPoint p) const;

    CImageViewModel m_model;
    class CCadmriRegionModel;
    std::unique_ptr<IRegionModel> m_regions;
    IImageViewOwner* m_owner;
    wxBitmap m_image;
    wxString m_caption;
    wxBitmap m_picture, m_output;
    wxTimer m_timer;
    wxWindow* m_toolbar = nullptr;
    wxWindow* m_brightness = nullptr;
    wxEvtHandler* m_pickTarget = nullptr;
    wxString m_supportedReply;
    bool m_captured = false;
    std::unique_ptr<CMenuEx> m_menu;
};
