#pragma once
// The group attributes of a group's master (group mode and synchronisation
// values) on a settings page built from Config/GroupCfg.xml. The values are
// only kept in the record: they go out with the next save of the group.
#include "connection/QXDataStreamMnt.h"
#include "shell/widgets/HalvorBaseDlg.h"

#include <map>
#include <memory>

class CCancelButton;
class COKButton;
class CPageDlg;
class CPageXmlInfo;
class CSaveCfg;

class CGroupDeviceAttributeDlg : public CHalvorBaseDlg {
public:
    enum : int { kTemplate = 464 };

    // `records`: the manager whose record this is (written under its lock), or null.
    CGroupDeviceAttributeDlg(wxWindow* parent, const DeviceRecordPtr& record, CQXDataStreamMnt* records = nullptr);
    ~CGroupDeviceAttributeDlg() override;

    // OK: the page's values into the record (also driven by tests).
    void OnOK();
    // The page's current values of the group commands that it holds.
    std::map<wxString, wxString> PageValues() const;

    CSaveCfg& Command() { return *m_cfg; }
    CPageXmlInfo* Page() const { return m_page; }
    CPageDlg* PageWindow() const { return m_pageDlg; }

private:
    void PlacePage(bool initial);
    void Finish(int result);

    DeviceRecordPtr m_record;
    CQXDataStreamMnt* m_records;
    std::unique_ptr<CSaveCfg> m_cfg;
    CPageXmlInfo* m_page = nullptr;
    CPageDlg* m_pageDlg = nullptr;
    COKButton* m_ok = nullptr;
    CCancelButton* m_cancel = nullptr;
};
