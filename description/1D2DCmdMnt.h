#pragma once
// The enable lists (MulCfg1D.xml, MulCfg2D.xml): the setting items that switch the
// reading of one 1-D or one 2-D code type on or off, in file order.
#include <wx/string.h>

#include <vector>

class CCmdNameXmlInfo;
class ICommandObject;

class C1D2DCmdMnt {
public:
    virtual ~C1D2DCmdMnt() = default;

    // Sets the owner and reads both lists again from its page description; the
    // result is that of the 2-D file. The lists point into the page description,
    // so this runs again whenever that description is loaded again.
    bool Load(ICommandObject* owner);

    ICommandObject* m_owner = nullptr;
    std::vector<CCmdNameXmlInfo*> m_1DList;
    std::vector<CCmdNameXmlInfo*> m_2DList;

private:
    bool ReadList(const wxString& fileName, std::vector<CCmdNameXmlInfo*>& list);
};
