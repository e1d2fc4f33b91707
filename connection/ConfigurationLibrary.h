#pragma once
// What the command object needs of the on-device configuration library of the
// configuration window (the window owns the library; the command object only
// holds a pointer to it while the window lives).
#include <wx/string.h>

class CCmdNameXmlInfo;

class IConfigurationLibrary {
public:
    virtual ~IConfigurationLibrary() = default;
    // Set from the device's "MPCQL0" answer (value not 0); 1 when never asked.
    virtual bool IsEnabled() const = 0;
    virtual int GetCount() const = 0;
    virtual bool IsChanged(int index) const = 0;
    // The encoded record of one configuration from its current or device values.
    virtual wxString EncodeCurrent(int index) const = 0;
    virtual wxString EncodeOriginal(int index) const = 0;
    // When a configuration cannot be encoded: the command whose value cannot be
    // written, or "MPCADD" when the reason is elsewhere (its name).
    virtual wxString EncodeFailure(int /*index*/, bool /*useCurrent*/) const { return wxT("MPCADD"); }
    // Every configuration encoded with current values, joined with "|".
    virtual wxString EncodeAll() const = 0;
    virtual bool ParseLibraryReply(const wxString& text) = 0;
    // Current values become saved and device values.
    virtual void CommitValues(int index) = 0;
    // Whether the library keeps a value of the command per configuration, and how
    // a change of an item bound to a configuration is applied.
    virtual bool IsLibraryManaged(const wxString&) const { return false; }
    virtual void ApplyLibraryChange(CCmdNameXmlInfo&) {}
};
