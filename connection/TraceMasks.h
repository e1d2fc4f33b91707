#pragma once
// The wxLogTrace masks of the connection layer: "connection" for device streams and
// sockets, "discovery" for the network search, "savecfg" for the configuration files.
#include <wx/defs.h>

inline constexpr const wxChar* kConnectionTrace = wxT("connection");
inline constexpr const wxChar* kDiscoveryTrace = wxT("discovery");
inline constexpr const wxChar* kSaveCfgTrace = wxT("savecfg");
