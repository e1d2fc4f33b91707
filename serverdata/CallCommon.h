#pragma once
// The course every server call shares: send, judge the reply, read members.
#include "HttpClient.h"
#include "PackValue.h"
#include "Session.h"

#include <cstdint>
#include <string>

namespace serverdata {

// GET of the action with the parameters added so far; true when the reply is a
// success ("error" read otherwise).
bool GetAction(const char* action, CPackValue& value);
// Form POST of the action; true when the request went through and the reply is JSON.
bool PostAction(const char* action, CPackValue& value);
// True when the parsed reply's "result" is Y ("error" read otherwise).
bool ReplySucceeded(CPackValue& value);

// The member read as a decimal integer; false when it is missing.
bool ReadCount(const CPackValue& value, const char* member, int32_t* out);

// Paging indexes below 1 travel as 1.
inline int32_t AtLeastOne(int32_t index) { return index < 1 ? 1 : index; }

}  // namespace serverdata
