#pragma once
// The multi-region list of image-based readers (command CADMRI): the permitted
// ranges of the region count and of each edge, the regions in a fixed number of
// slots, and one setting item of its own through which every change of CADMRI is
// recorded and saved like any other setting. One model for the whole program at a
// time; the configuration window deletes it when it closes.
#include "description/CmdNameXmlInfo.h"

#include <wx/string.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

// What the model needs of the command object its item is bound to: the crop
// mode (the CADENA value); in mode 3 the image view shows the regions.
class ICropModeSource {
public:
    virtual ~ICropModeSource() = default;
    virtual int GetCropMode() const = 0;
};

struct RegionRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool IsEmpty() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    bool operator==(const RegionRect&) const = default;
};

// The image view that draws the regions (the imaging layer implements it).
class IRegionView {
public:
    virtual ~IRegionView() = default;
    // Removes every region shape.
    virtual void DeselectRegions() = 0;
    // Creates a shape for the rectangle; the handle binds it to its slot.
    virtual void* AddRegionOverlay(const RegionRect& rect) = 0;
    virtual void Repaint() = 0;
    // Tells the view's parent window that a region was added (message 1495).
    virtual void PostRegionAdded() {}
};

class CCadmriMnt {
public:
    struct Slot {
        RegionRect rect;
        void* shape = nullptr;  // the view's shape, not owned
    };
    using Range = std::pair<int, int>;
    // More regions than any reader decodes at once.
    static constexpr int64_t kMaxSlots = 1024;

    static CCadmriMnt& Instance();
    // The configuration window is done with the model; the next use makes a new one.
    static void DeleteInstance();
    static bool HasInstance();

    CCadmriMnt();
    ~CCadmriMnt();
    CCadmriMnt(const CCadmriMnt&) = delete;
    CCadmriMnt& operator=(const CCadmriMnt&) = delete;

    // Only with a range text: ranges, then the current value into the slots; the
    // own item is bound to the command object and takes the value as read.
    void Load(ICommandObject* cmdObject);
    void ParseRanges(const wxString& text);
    void ParseValue(const wxString& text);
    wxString BuildValue();
    // The value the slots give, without touching the item.
    wxString ComposedValue() const { return ComposeValue(); }
    // The value text as the slots would compose it: two texts of the same regions
    // share it (a device's "4S..." and the model's "8S..." of the same regions).
    wxString NormalForm(const wxString& text) const;
    void SetValue(const wxString& text);
    int CountRegions() const;
    void CreateShapes();

    bool CanAddRegion() const { return CountRegions() < m_count.second; }
    bool CanDeleteRegion() const { return CountRegions() > m_count.first; }
    // Into the first free slot, each edge clamped into its range; nothing when no
    // slot is free. Neither the count limit is checked nor the value rebuilt.
    void AddRegion(int left, int top, int right, int bottom, void* shape);
    // Later slots move forward; refused outside the slots or at the minimum count.
    bool RemoveRegionAt(int index);
    // Removes the shape's region (may be refused at the minimum) and rebuilds the
    // value; false only when no slot is bound to the shape.
    bool DeleteRegionOfShape(void* shape);
    bool ClearRegions();
    // The region bound to the shape takes the rectangle and the value is rebuilt;
    // false when no slot holds that shape.
    bool UpdateRegionOfShape(void* shape, const RegionRect& rect);
    // 1-based positions 1 to the slot count; any other position counts as free.
    bool IsRegionSlotEmpty(int position) const;
    // The shape's region to the 1-based position (an occupied slot), the regions
    // between shifted towards its old place; the value is rebuilt.
    bool MoveRegion(void* shape, int position);
    // A grid of equal regions, filled column by column; false without a view or
    // when the count or the image size does not allow it.
    bool GenerateGrid(int columns, int rows, int xSpacing, int ySpacing);

    // The value a command object read from its device (any thread): taken only
    // from the command object the own item is bound to (the configuration
    // window's). Another one (a batch job's) reads another device, whose list
    // says nothing about what this window's device holds. Creates no model.
    static void TakeDeviceValue(const ICommandObject* source, const wxString& value);
    // Whether the model exists and its item is bound to this command object.
    static bool IsBoundTo(const ICommandObject* cmdObject);
    // The command object goes away: its item must not reach it any more.
    void DetachCommandObject(const ICommandObject* cmdObject);

    bool IsLoaded() const { return m_loaded; }
    CCmdNameXmlInfo& OwnItem() { return m_item; }
    const std::vector<Slot>& Slots() const { return m_slots; }
    void SetView(IRegionView* view) { m_view = view; }
    IRegionView* View() const { return m_view; }

    Range m_left{0, 0}, m_top{0, 0}, m_right{0, 0}, m_bottom{0, 0}, m_count{0, 0};
    wxString m_defaultText;
    wxString m_currentText;
    wxString m_rangeText;

private:
    // "%dS", then each region "%dI%dL%dT%dR%dB" numbered without gaps, then the
    // free indexes as "%dI0L0T0R0B"; empty with no slots.
    wxString ComposeValue() const;
    // What the own item takes for a composed value: the device's text when it
    // names the same regions, so that only a real change is recorded and sent;
    // else the composed value, which is what the device gets.
    wxString ItemValueFor(const wxString& composed);

    bool m_loaded = false;
    std::vector<Slot> m_slots;
    CCmdNameXmlInfo m_item;
    IRegionView* m_view = nullptr;
    std::mutex m_valueLock;
};
