#pragma once
// Runs the check script of a firmware package. The script comes from a downloaded
// package, so it runs in a closed environment: the basic functions, string,
// table and math, and the JSON module; no os, io, loading of code or debug
// access, a memory ceiling and an instruction budget, so a script can neither
// reach the machine nor hang the program.
#include <wx/string.h>

#include <cstddef>
#include <cstdint>

struct lua_State;

class CLuaFn {
public:
    // Results of CallCheckUpGrade beside the script's own codes.
    enum : int { kNoState = 201, kLoadFailed = 202, kRunFailed = 203, kNoNumber = 204 };

    CLuaFn();
    virtual ~CLuaFn();
    CLuaFn(const CLuaFn&) = delete;
    CLuaFn& operator=(const CLuaFn&) = delete;

    // Creates the state (false when Lua could not allocate it).
    bool Open();
    void Close();
    bool IsOpen() const { return m_state != nullptr; }

    // Loads the script, calls its CheckUpGrade(QRYSYS, BASQSY, IFPCHK, cfg) and
    // returns the number it gave, or one of the codes above.
    int CallCheckUpGrade(const wxString& scriptPath, const wxString& qrysys, const wxString& basqsy,
                         const wxString& ifpchk, const wxString& configuration);

    // Text of the last load or run error, for the log of the caller (no secrets).
    const wxString& LastError() const { return m_lastError; }

    // Limits; the defaults suit any honest check script by a wide margin.
    void SetInstructionLimit(uint64_t instructions) { m_instructionLimit = instructions; }
    void SetMemoryLimit(size_t bytes) { m_memoryLimit = bytes; }
    void SetTimeLimitMs(uint32_t ms) { m_timeLimitMs = ms; }

    // Sets LUA_CPATH once per process so that the JSON module beside the program
    // is found; returns the value it set (empty when it was set before).
    static wxString PrepareModulePath();

private:
    static void* Allocate(void* ud, void* ptr, size_t osize, size_t nsize);
    static void CountHook(lua_State* L, struct lua_Debug* ar);
    static int ExceededCheck(lua_State* L);
    bool BuildSandbox();

    lua_State* m_state = nullptr;
    size_t m_memoryUsed = 0;
    size_t m_memoryLimit = 64u * 1024 * 1024;
    uint64_t m_instructionLimit = 50000000;
    uint64_t m_instructionsRun = 0;
    // Library functions run without the instruction count; the clock bounds them.
    uint32_t m_timeLimitMs = 10000;
    uint64_t m_startTick = 0;
    wxString m_lastError;
};
