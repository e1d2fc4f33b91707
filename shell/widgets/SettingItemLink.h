#pragma once
// A widget's link to a setting item of the device pages. The item's class belongs
// to a higher layer, so it comes in as a template argument: the item is expected to
// offer the value setter SetValue(value, display), GetCaption(), ApplyEvents(),
// NotifyDependents() and the fields m_commandName, m_currentValue, m_linkMax,
// m_linkMin and m_isCopy. What only the owning layer knows (finding another item
// of the page, the row's hot mark, device work) is handed in as functions.
#include "shell/widgets/SettingLink.h"

#include <functional>
#include <map>
#include <memory>

template <class Item>
class CSettingItemLink : public ISettingLink {
public:
    struct Hooks {
        std::function<Item*(Item* from, const wxString& command)> findCommand;
        std::function<void(Item*)> setHot;
        std::function<void(Item*)> clearHot;
        std::function<bool(Item*)> isOnline;
        std::function<wxString(Item*)> deviceTypeName;
        std::function<bool(Item*, int value)> imageResolutionTask;
        std::function<bool(Item*, int value)> cropModeTask;
        std::function<void(Item*)> trackCropSetting;
    };

    explicit CSettingItemLink(Item* item, Hooks hooks = Hooks()) : m_item(item), m_hooks(std::move(hooks)) {}

    Item* GetItem() const { return m_item; }

    wxString GetCommandName() const override { return m_item->m_commandName; }
    wxString GetCurrentValue() const override { return m_item->m_currentValue; }
    int SetValue(const wxString& value, const wxString* display = nullptr) override {
        return m_item->SetValue(value, display);
    }
    wxString GetCaption() const override { return m_item->GetCaption(); }
    wxString GetLinkMax() const override { return m_item->m_linkMax; }
    wxString GetLinkMin() const override { return m_item->m_linkMin; }
    bool IsCopy() const override { return m_item->m_isCopy; }
    void ApplyEvents() override { m_item->ApplyEvents(); }
    void NotifyDependents() override { m_item->NotifyDependents(); }

    ISettingLink* FindCommand(const wxString& name) override {
        if (!m_hooks.findCommand) return nullptr;
        Item* other = m_hooks.findCommand(m_item, name);
        if (!other) return nullptr;
        auto& link = m_partners[other];
        if (!link) link = std::make_unique<CSettingItemLink>(other, m_hooks);
        return link.get();
    }
    void SetHot() override {
        if (m_hooks.setHot) m_hooks.setHot(m_item);
    }
    void ClearHot() override {
        if (m_hooks.clearHot) m_hooks.clearHot(m_item);
    }
    bool IsOnline() const override { return m_hooks.isOnline && m_hooks.isOnline(m_item); }
    wxString GetDeviceTypeName() const override {
        return m_hooks.deviceTypeName ? m_hooks.deviceTypeName(m_item) : wxString();
    }
    bool RunImageResolutionTask(int value) override {
        return m_hooks.imageResolutionTask && m_hooks.imageResolutionTask(m_item, value);
    }
    bool RunCropModeTask(int value) override { return m_hooks.cropModeTask && m_hooks.cropModeTask(m_item, value); }
    void TrackCropSetting() override {
        if (m_hooks.trackCropSetting) m_hooks.trackCropSetting(m_item);
    }

private:
    Item* m_item;
    Hooks m_hooks;
    std::map<Item*, std::unique_ptr<CSettingItemLink>> m_partners;
};
