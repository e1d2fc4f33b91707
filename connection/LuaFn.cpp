#include "LuaFn.h"

#include "platform/CodePage.h"
#include "platform/Paths.h"
#include "platform/Tick.h"

#include <lua5.1/lauxlib.h>
#include <lua5.1/lua.h>
#include <lua5.1/lualib.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <string>

namespace {

constexpr int kHookEvery = 1000;

std::string ToOem(const wxString& text) {
    return platform::WideToCodePage(text.ToStdWstring(), platform::OemCodePage());
}

// Builds the closed environment. Runs with the full libraries before the script
// is loaded; the script then sees only the table this returns. `require` knows
// the JSON module alone and loads it through the module path.
const char* const kSandboxBuilder = R"LUA(
local loadlib, cpath = package.loadlib, package.cpath
local exceeded = __vendrix_exceeded
__vendrix_exceeded = nil
local allowed = {
  "assert", "error", "ipairs", "next", "pairs", "pcall", "rawequal", "rawget", "rawset",
  "select", "tonumber", "tostring", "type", "unpack", "xpcall", "_VERSION",
}
local env = {}
for _, name in ipairs(allowed) do env[name] = _G[name] end
local function copy(lib)
  local t = {}
  for k, v in pairs(lib) do t[k] = v end
  return t
end
-- A script must not swallow the budget error with its own protected calls.
local function pack(...) return { n = select("#", ...), ... } end
local function guarded(call)
  return function(...)
    local r = pack(call(...))
    if exceeded() then error("script ran past its instruction limit", 0) end
    return unpack(r, 1, r.n)
  end
end
env.pcall = guarded(pcall)
env.xpcall = guarded(xpcall)
env.string = copy(string)
env.string.dump = nil
env.table = copy(table)
env.math = copy(math)
env.print = function() end
env._G = env
local loaded = {}
local function findModule(name)
  for template in string.gmatch(cpath, "[^;]+") do
    local path = string.gsub(template, "%?", name)
    local f = loadlib(path, "luaopen_" .. string.gsub(name, "%.", "_"))
    if f then return f end
  end
  return nil
end
env.require = function(name)
  if name ~= "cjson" and name ~= "cjson.safe" then
    error("module '" .. tostring(name) .. "' is not available to package scripts", 2)
  end
  if loaded[name] == nil then
    local open = findModule(name)
    if not open then error("module '" .. name .. "' not found", 2) end
    local m = open(name)
    if type(m) ~= "table" then m = package.loaded[name] end
    loaded[name] = m
  end
  return loaded[name]
end
return env
)LUA";

std::once_flag g_cpathOnce;

}  // namespace

CLuaFn::CLuaFn() { PrepareModulePath(); }

CLuaFn::~CLuaFn() { Close(); }

wxString CLuaFn::PrepareModulePath() {
    wxString assigned;
    std::call_once(g_cpathOnce, [&] {
        // The module sits beside the program as cjson.so; the path goes out in the
        // OEM code page, bounded as the environment takes it.
        std::string folder = ToOem(wxString::FromUTF8(platform::ProgramDir()));
        if (folder.size() > 2048) folder.resize(2048);
        if (!folder.empty() && folder.back() != '/') folder += '/';
        std::string module = folder + "cjson.so";
        const char* old = std::getenv("LUA_CPATH");
        std::string value = (old && *old) ? std::string(old) + ";" + module : module;
        if (::setenv("LUA_CPATH", value.c_str(), 1) == 0) assigned = wxString::FromUTF8(value);
    });
    return assigned;
}

void* CLuaFn::Allocate(void* ud, void* ptr, size_t osize, size_t nsize) {
    auto* self = static_cast<CLuaFn*>(ud);
    if (nsize == 0) {
        std::free(ptr);
        self->m_memoryUsed -= osize;
        return nullptr;
    }
    if (nsize > osize && self->m_memoryUsed + (nsize - osize) > self->m_memoryLimit) return nullptr;
    void* p = std::realloc(ptr, nsize);
    if (p) self->m_memoryUsed = self->m_memoryUsed - osize + nsize;
    return p;
}

void CLuaFn::CountHook(lua_State* L, lua_Debug*) {
    CLuaFn* self = nullptr;
    lua_getallocf(L, reinterpret_cast<void**>(&self));
    if (!self) return;
    self->m_instructionsRun += kHookEvery;
    if (self->m_instructionsRun <= self->m_instructionLimit &&
        platform::GetTickMs64() - self->m_startTick > self->m_timeLimitMs)
        self->m_instructionsRun = self->m_instructionLimit + 1;  // out of time counts as out of budget
    if (self->m_instructionsRun > self->m_instructionLimit) luaL_error(L, "script ran past its instruction limit");
}

bool CLuaFn::Open() {
    Close();
    m_memoryUsed = 0;
    m_instructionsRun = 0;
    m_state = lua_newstate(&CLuaFn::Allocate, this);
    if (!m_state) return false;
    luaL_openlibs(m_state);
    return true;
}

void CLuaFn::Close() {
    if (m_state) {
        lua_close(m_state);
        m_state = nullptr;
    }
}

int CLuaFn::ExceededCheck(lua_State* L) {
    CLuaFn* self = nullptr;
    lua_getallocf(L, reinterpret_cast<void**>(&self));
    lua_pushboolean(L, self && self->m_instructionsRun > self->m_instructionLimit);
    return 1;
}

bool CLuaFn::BuildSandbox() {
    lua_pushcfunction(m_state, &CLuaFn::ExceededCheck);
    lua_setglobal(m_state, "__vendrix_exceeded");
    if (luaL_loadstring(m_state, kSandboxBuilder) != 0 || lua_pcall(m_state, 0, 1, 0) != 0 ||
        !lua_istable(m_state, -1)) {
        m_lastError = wxString::FromUTF8(lua_tostring(m_state, -1) ? lua_tostring(m_state, -1) : "sandbox");
        lua_pop(m_state, 1);
        return false;
    }
    return true;  // environment table left on the stack
}

int CLuaFn::CallCheckUpGrade(const wxString& scriptPath, const wxString& qrysys, const wxString& basqsy,
                             const wxString& ifpchk, const wxString& configuration) {
    m_lastError.clear();
    if (!m_state) return kNoState;
    lua_State* L = m_state;
    const int base = lua_gettop(L);
    auto finish = [&](int result) {
        lua_sethook(L, nullptr, 0, 0);
        lua_settop(L, base);
        return result;
    };

    if (!BuildSandbox()) return finish(kLoadFailed);
    const int env = lua_gettop(L);

    // The path is the file system's (UTF-8); only texts for the script use the OEM page.
    if (luaL_loadfile(L, scriptPath.utf8_str().data()) != 0) {
        m_lastError = wxString::FromUTF8(lua_tostring(L, -1) ? lua_tostring(L, -1) : "load");
        return finish(kLoadFailed);
    }
    lua_pushvalue(L, env);
    lua_setfenv(L, -2);
    m_startTick = platform::GetTickMs64();
    lua_sethook(L, &CLuaFn::CountHook, LUA_MASKCOUNT, kHookEvery);
    // Errors of the chunk itself are ignored; what counts is whether it defined the function.
    if (lua_pcall(L, 0, 0, 0) != 0) {
        m_lastError = wxString::FromUTF8(lua_tostring(L, -1) ? lua_tostring(L, -1) : "chunk");
        lua_pop(L, 1);
    }
    lua_getfield(L, env, "CheckUpGrade");
    if (!lua_isfunction(L, -1)) return finish(kLoadFailed);
    for (const wxString* text : {&qrysys, &basqsy, &ifpchk, &configuration}) {
        std::string bytes = ToOem(*text);
        lua_pushlstring(L, bytes.data(), bytes.size());
    }
    if (lua_pcall(L, 4, 1, 0) != 0) {
        m_lastError = wxString::FromUTF8(lua_tostring(L, -1) ? lua_tostring(L, -1) : "run");
        return finish(kRunFailed);
    }
    if (!lua_isnumber(L, -1)) return finish(kNoNumber);
    return finish(static_cast<int>(lua_tointeger(L, -1)));
}
