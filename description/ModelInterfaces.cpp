/*
 * Default behaviour of the command object interface. The two lookups go through the tables the
 * implementation supplies and answer null when a table is absent; the remaining hooks do nothing
 * or answer false until overridden.
 */
#include "ModelInterfaces.h"

#include "DeviceCmdNameMntXmlInfo.h"
#include "EventAllCommandMnt.h"

std::atomic<int32_t> g_illuminationType{1};

CDeviceCmdNameXmlInfo* ICommandObject::FindDeviceCommand(const wxString& name) {
    CDeviceCmdNameMntXmlInfo* records = GetDeviceCommands();
    CDeviceCmdNameXmlInfo* record = records ? records->Find(name) : nullptr;
    // The lookup itself is the claim, so a caller that only wants to read the record changes it
    // too.
    if (record) record->m_notClaimed = false;
    return record;
}

CEventCommandMnt* ICommandObject::FindEventCommand(const wxString& name) {
    CEventAllCommandMnt* events = GetEventTable();
    return events ? events->Find(name) : nullptr;
}

void ICommandObject::TrackCropSetting(const wxString&, const wxString&) {}
bool ICommandObject::IsLibraryManaged(const wxString&) { return false; }
void ICommandObject::ApplyLibraryChange(CCmdNameXmlInfo&) {}
void ICommandObject::NotifyOwner(int, long, long) {}
bool ICommandObject::GetAimingGeometry(int&, int&, int&, int&) const { return false; }
