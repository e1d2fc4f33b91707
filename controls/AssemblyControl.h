#pragma once
// The row of a command that carries a nested group of setting items (a
// GroupName inside the command): it has no value window of its own and hands
// its row to the nested group, whose items each have their own row. Showing,
// enabling, measuring and label widths and layout are passed on to that group.
#include "pages/ui/ControlBase.h"

class CAssemblyControl : public CControlBase {
public:
    static CControlBase* CreateInstance();

    bool Create() override;
    bool Show(bool shown) override;
    bool Enable(bool enabled) override;
    void ShowValue(int kind) override;
    // The parts carry the row's changed mark: clearing it (after a save or a
    // load) takes their values as saved.
    void SetChangedMark(bool changed) override;
    // The parts' captions share the page's label column: the widest of them, and
    // the row as high as the parts whose captions take more than one line.
    int MeasureLabel(const TextMeasurer& measure) override;
    void SetLabelWidth(int width) override;
    void Layout(const RowRect& rect) override;

private:
    CGroupNameXmlInfo* NestedGroup() const;
};
