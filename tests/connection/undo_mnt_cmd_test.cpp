// The undo list of a command object: recording, dropping and previewing changes.
#include "connection/SaveCfg.h"
#include "connection/UndoMntCmd.h"
#include "description/CmdNameXmlInfo.h"
#include "description/PageMntXmlInfo.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

// Receives the previews and keeps them in the order they came, so a test can compare the exact
// texts and also see that nothing was sent.
class CQueue : public ICommandQueue {
public:
    void QueueCommand(const wxString& text) override { texts.push_back(text); }
    std::vector<wxString> texts;
};

// The command object as far as the undo list reaches it: the crop tracker and
// the page description in which Differ partners are found.
class CCropRecorder : public ICommandObject {
public:
    bool IsOnline() const override { return true; }
    wxString GetDeviceTypeName() const override { return wxT("HS-2400"); }
    bool IsRfidDevice() const override { return false; }
    // With no page description there are no partners to find, so the tests see only the items they
    // record themselves.
    CPageMntXmlInfo* GetPageDescription() override { return nullptr; }
    CDeviceCmdNameMntXmlInfo* GetDeviceCommands() override { return nullptr; }
    CEventAllCommandMnt* GetEventTable() override { return nullptr; }
    CCmdGetRangeLenMnt* GetLengthTable() override { return nullptr; }
    IChangeRecorder* GetUndoList() override { return &undo; }
    std::vector<wxString>& GetUnreadableCommands() override { return unreadable; }
    bool QueryValue(const wxString&, const wxString&, wxString&, const wxString&) override { return false; }
    bool SendCommand(const wxString&, const wxString&, std::vector<CommandReplyItem>&, bool) override { return false; }
    void ClearValueMap() override {}
    void SetValue(const wxString&, const wxString&) override {}
    // Logged as name=value, apart from the queue texts, because a change can be tracked without
    // being sent.
    void TrackCropSetting(const wxString& name, const wxString& value) override { tracked.push_back(name + wxT("=") + value); }

    CUndoMntCmd undo;
    std::vector<wxString> unreadable;
    std::vector<wxString> tracked;
};

// Builds an item tied to the given command object, which must outlive it: the item takes itself
// off that object's undo list when it is destroyed. The tests therefore declare the object first,
// since locals are destroyed in reverse order.
std::unique_ptr<CCmdNameXmlInfo> MakeItem(CCropRecorder& object, const wxChar* name, const wxChar* type,
                                          const wxChar* device) {
    auto item = std::make_unique<CCmdNameXmlInfo>();
    item->m_cmdObject = &object;
    item->m_commandName = name;
    item->m_controlType = type;
    // All three values start equal, so the item counts as unchanged until a test sets
    // m_currentValue.
    item->m_deviceValue = item->m_currentValue = item->m_savedValue = device;
    return item;
}

}  // namespace

TEST(UndoMntCmd, RecordsEachItemOnceInTheOrderOfItsFirstChange) {
    CCropRecorder object;
    CQueue panel;
    object.undo.SetImagePanel(&panel);
    auto volume = MakeItem(object, wxT("BEPVOL"), wxT("COMBOBOX"), wxT("1"));
    auto left = MakeItem(object, wxT("CADLEF"), wxT("RANGEEDIT"), wxT("0"));
    auto region = MakeItem(object, wxT("CADMRI"), wxT("CADMRI"), wxT(""));
    auto button = MakeItem(object, wxT("SYSRBT"), wxT("BUTTON"), wxT("0"));

    // RecordChange takes no value of its own but reads the item's current one, so the value has to
    // be set before the call.
    left->m_currentValue = wxT("10");
    object.undo.RecordChange(left.get(), true);
    volume->m_currentValue = wxT("2");
    object.undo.RecordChange(volume.get(), true);
    object.undo.RecordChange(left.get(), false);  // again: once in the list, nothing sent
    region->m_currentValue = wxT("X");
    object.undo.RecordChange(region.get(), true);
    object.undo.RecordChange(button.get(), true);  // action rows are never recorded

    // The list holds plain pointers to items the test owns, so the comparison is by identity and
    // not by name or value.
    const std::list<CCmdNameXmlInfo*> listed = object.undo.GetItems();
    std::vector<CCmdNameXmlInfo*> order(listed.begin(), listed.end());
    EXPECT_EQ(order, (std::vector<CCmdNameXmlInfo*>{left.get(), volume.get(), region.get()}));
    EXPECT_EQ(panel.texts, (std::vector<wxString>{wxT("#CADLEF10"), wxT("#BEPVOL2"), wxT("#CADMRIX")}));
    // The crop tracker follows every change but the region command's own.
    EXPECT_EQ(object.tracked, (std::vector<wxString>{wxT("CADLEF=10"), wxT("BEPVOL=2"), wxT("CADLEF=10")}));

    object.undo.Clear();
    EXPECT_EQ(object.undo.GetCount(), 0u);
}

TEST(UndoMntCmd, RebootItemIsRecordedWithoutPreview) {
    CCropRecorder object;
    CQueue panel;
    object.undo.SetImagePanel(&panel);
    auto interf = MakeItem(object, wxT("INTERF"), wxT("COMBOBOX"), wxT("0"));
    interf->m_noPreview = true;
    interf->m_currentValue = wxT("1");
    object.undo.RecordChange(interf.get(), true);
    EXPECT_TRUE(object.undo.Contains(interf.get()));
    // These arguments would send the value of an ordinary item, even an unchanged one; m_noPreview
    // overrides them here as it did when recording.
    object.undo.RemoveChange(interf.get(), true, false);
    EXPECT_FALSE(object.undo.Contains(interf.get()));
    EXPECT_TRUE(panel.texts.empty());
}

TEST(UndoMntCmd, RemoveChangeSendsTheValueUnlessAskedToSkipAnUnchangedOne) {
    // The device value is 1 in each case, so a current value of 1 is unchanged and 2 is changed.
    // Skip matters only for the unchanged value: 1 with resend is sent without skip and left out
    // with it, while 2 is sent either way. Without resend nothing goes out.
    struct Case { const wchar_t* current; bool resend, skip; std::vector<wxString> sent; } cases[] = {
        {L"2", true, false, {wxT("#BEPVOL2")}},
        {L"1", true, false, {wxT("#BEPVOL1")}},
        {L"1", true, true, {}},
        {L"2", true, true, {wxT("#BEPVOL2")}},
        {L"2", false, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(wxString(c.current).utf8_string() + (c.resend ? " resend" : "") + (c.skip ? " skip" : ""));
        CCropRecorder object;
        CQueue panel;
        object.undo.SetImagePanel(&panel);
        auto volume = MakeItem(object, wxT("BEPVOL"), wxT("COMBOBOX"), wxT("1"));
        // Recorded without a preview, so whatever the panel holds afterwards came from
        // RemoveChange.
        object.undo.RecordChange(volume.get(), false);
        volume->m_currentValue = c.current;
        object.undo.RemoveChange(volume.get(), c.resend, c.skip);
        EXPECT_FALSE(object.undo.Contains(volume.get()));
        EXPECT_EQ(panel.texts, c.sent);
        // The tracker gets the current value in all five cases, including those that send nothing.
        EXPECT_EQ(object.tracked.back(), wxT("BEPVOL=") + wxString(c.current));
    }
}

// The values of a settings file are recorded as changes and wait for a save; a
// change taken back still puts the device's own value back (a preview of before
// may stand on the device).
TEST(UndoMntCmd, HeldPreviewsRecordWithoutTryingTheValue) {
    CCropRecorder object;
    CQueue panel;
    object.undo.SetImagePanel(&panel);
    auto volume = MakeItem(object, wxT("BEPVOL"), wxT("COMBOBOX"), wxT("1"));
    auto tone = MakeItem(object, wxT("BEPFQ1"), wxT("RANGEEDIT"), wxT("2700"));
    {
        CUndoMntCmd::PreviewHold file(object.undo);
        {
            // Each hold lasts as long as its scope. When this inner one ends the outer one is
            // still in force, so previews may resume only after the last hold is gone.
            CUndoMntCmd::PreviewHold library(object.undo);  // holds nest
            tone->m_currentValue = wxT("3100");
            object.undo.RecordChange(tone.get(), true);
        }
        EXPECT_TRUE(object.undo.PreviewsHeld());
        volume->m_currentValue = wxT("2");
        object.undo.RecordChange(volume.get(), true);
        EXPECT_TRUE(panel.texts.empty());
        EXPECT_EQ(object.undo.GetCount(), 2u);
        volume->m_currentValue = wxT("1");
        // Taking the change back is not held: with the value at 1 again, this sends #BEPVOL1 while
        // the outer hold is still active.
        object.undo.RemoveChange(volume.get(), true, false);
    }
    EXPECT_FALSE(object.undo.PreviewsHeld());
    // The end of the hold does not catch up on what it kept back: the tone is still listed with
    // 3100, but #BEPFQ13100 was never sent.
    EXPECT_EQ(panel.texts, std::vector<wxString>{wxT("#BEPVOL1")});
    EXPECT_EQ(object.undo.GetItems(), std::list<CCmdNameXmlInfo*>{tone.get()});
    // Typed again once the hold is over: tried as before.
    tone->m_currentValue = wxT("3200");
    object.undo.RecordChange(tone.get(), true);
    // Name and value are joined without a separator, so this is BEPFQ1 followed by 3200.
    EXPECT_EQ(panel.texts.back(), wxT("#BEPFQ13200"));
}

TEST(UndoMntCmd, TemporaryCommandsReachTheDeviceWindowOnlyWhileItsQueueIsOn) {
    CUndoMntCmd undo;
    undo.SendTemporaryValue(wxT("BEPVOL"), wxT("2"));  // no target: nothing happens
    CQueue panel, window;
    undo.SetDeviceWindow(&window);
    undo.SendTemporaryValue(wxT("BEPVOL"), wxT("2"));
    // The value is dropped and not kept for later: once the queue is switched on, the window gets
    // only the ILLSCN command. The image panel needs no such switch.
    EXPECT_TRUE(window.texts.empty());
    undo.SetDeviceQueueEnabled(true);
    undo.SetImagePanel(&panel);
    undo.SendTemporaryValue(wxT("ILLSCN"), wxT("0"));
    EXPECT_EQ(window.texts, std::vector<wxString>{wxT("#ILLSCN0")});
    EXPECT_EQ(panel.texts, std::vector<wxString>{wxT("#ILLSCN0")});
}

// A command object's undo list tries no value that its save would refuse: one
// that would add commands of its own or end the frame.
TEST(UndoMntCmd, ValuesTheSaveRefusesAreNotTried) {
    CSaveCfg cfg(nullptr);
    CQueue panel;
    cfg.UndoList().SetImagePanel(&panel);
    // The semicolon would close the prefix command and let FACDEF follow as a command of its own.
    // The comma in the next value could likewise bring in DEF, and character 3 is the byte that
    // ends a frame. A plain space does no harm, so the last value goes through.
    cfg.UndoList().SendTemporaryValue(wxT("PFXTXT"), wxT("1;FACDEF"));
    cfg.UndoList().SendTemporaryValue(wxT("SUFTXT"), wxT("x,DEF"));
    cfg.UndoList().SendTemporaryValue(wxT("PFXTXT"), wxString(wxT("A")) + wxUniChar(3));
    cfg.UndoList().SendTemporaryValue(wxT("PFXTXT"), wxT("A B"));
    EXPECT_EQ(panel.texts, std::vector<wxString>{wxT("#PFXTXTA B")});
    // The panel was declared after cfg and is destroyed before it, so the undo list is made to let
    // go of the pointer while the panel still exists.
    cfg.UndoList().SetImagePanel(nullptr);
}

TEST(UndoMntCmd, AnItemLeavesTheListWhenItIsDestroyed) {
    CCropRecorder object;
    auto volume = MakeItem(object, wxT("BEPVOL"), wxT("COMBOBOX"), wxT("1"));
    volume->m_currentValue = wxT("2");
    object.undo.RecordChange(volume.get(), false);
    ASSERT_EQ(object.undo.GetCount(), 1u);
    // The list does not own its items. If the destructor left the entry in place, the list would
    // keep a pointer to freed memory and later use of it would be undefined.
    volume.reset();
    EXPECT_EQ(object.undo.GetCount(), 0u);
}
