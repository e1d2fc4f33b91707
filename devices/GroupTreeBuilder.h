#pragma once
// Turns the networked records that report group settings into a group tree: one
// top-level node per group with its master and members, members that the master
// lists but that are not online as offline member nodes, and on request one more
// top-level node holding the devices in no group. Networked readers keep their
// groups themselves; no other list of groups exists, so the tree is rebuilt from
// their announcement blocks every time.
//
// The build writes group marks and default group names into the records: run it
// under the device manager's lock when the records are the manager's.
#include "connection/QXDataStreamMnt.h"

class CGroupCtrlNodeMntInfo;
class CDeviceGroupNodeXmlInfo;

// The description of a device node for a record: kind device, the model's name
// and picture, the record's addresses and names, and the master mark.
CDeviceGroupNodeXmlInfo GroupDeviceDescription(const DeviceRecordPtr& record, bool master);

void BuildGroupTree(const DeviceRecordList& records, CGroupCtrlNodeMntInfo& tree, bool addUngrouped);
