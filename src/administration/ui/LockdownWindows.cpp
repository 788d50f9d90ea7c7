// The Windows lock: the session policies (no Task Manager, no password
// change, no lock, no log off, no shut down from the shell), the StickyKeys
// shortcut, the task keys swallowed by a keyboard hook of our own, and the task
// bar disabled. Earlier policy values are saved and put back, never deleted.
#ifdef _WIN32

#include <windows.h>

#include "administration/ui/LockdownPlatform.h"

namespace torv::ui::lockplatform {

namespace {

struct PolicyValue {
    const wchar_t* key;
    const wchar_t* name;
    const char* setting;  // where the earlier value waits while locked
};

constexpr wchar_t kSystemPolicies[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\System";
constexpr wchar_t kExplorerPolicies[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Explorer";

const PolicyValue kPolicies[] = {
    {kSystemPolicies, L"DisableTaskMgr", "LockdownSavedDisableTaskMgr"},
    {kSystemPolicies, L"DisableChangePassword", "LockdownSavedDisableChangePassword"},
    {kSystemPolicies, L"DisableLockWorkstation", "LockdownSavedDisableLockWorkstation"},
    {kExplorerPolicies, L"NoLogOff", "LockdownSavedNoLogOff"},
    {kExplorerPolicies, L"NoClose", "LockdownSavedNoClose"},
};
constexpr char kSavedStickyKeysSetting[] = "LockdownSavedStickyKeys";
constexpr int kAbsent = -1;

// The earlier value of one policy: kAbsent when there was none. A value that
// is not a 32-bit number is taken as absent and replaced.
int readPolicy(const PolicyValue& policy) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, policy.key, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return kAbsent;
    DWORD type = 0, value = 0, size = sizeof value;
    const LONG status = RegQueryValueExW(key, policy.name, nullptr, &type,
                                         reinterpret_cast<BYTE*>(&value), &size);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS || type != REG_DWORD) return kAbsent;
    return static_cast<int>(value);
}

void writePolicy(const PolicyValue& policy, int value) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, policy.key, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return;
    if (value == kAbsent) {
        RegDeleteValueW(key, policy.name);
    } else {
        const DWORD data = static_cast<DWORD>(value);
        RegSetValueExW(key, policy.name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data), sizeof data);
    }
    RegCloseKey(key);
}

// The task-key layer: a low-level keyboard hook that swallows the key
// combinations that switch away from the test.
HHOOK taskKeyHook = nullptr;

LRESULT CALLBACK swallowTaskKeys(int code, WPARAM message, LPARAM data) {
    if (code == HC_ACTION) {
        const auto* key = reinterpret_cast<const KBDLLHOOKSTRUCT*>(data);
        const bool alt = (key->flags & LLKHF_ALTDOWN) != 0;
        const bool ctrl = (GetAsyncKeyState(VK_CONTROL) & 0x8000) != 0;
        const bool swallow = (key->vkCode == VK_TAB && alt) || (key->vkCode == VK_ESCAPE && alt) ||
                             (key->vkCode == VK_ESCAPE && ctrl) || key->vkCode == VK_LWIN ||
                             key->vkCode == VK_RWIN;
        if (swallow) return 1;
    }
    return CallNextHookEx(taskKeyHook, code, message, data);
}

void enableTaskBar(bool enable) {
    if (HWND bar = FindWindowW(L"Shell_traywnd", nullptr)) EnableWindow(bar, enable ? TRUE : FALSE);
}

void restoreStickyKeys(Settings& settings) {
    const int flags = settings.readInt(kSavedStickyKeysSetting, kAbsent);
    if (flags == kAbsent) return;
    STICKYKEYS sticky{sizeof(STICKYKEYS), 0};
    if (SystemParametersInfoW(SPI_GETSTICKYKEYS, sizeof sticky, &sticky, 0)) {
        sticky.dwFlags = (sticky.dwFlags & ~SKF_HOTKEYACTIVE) | (static_cast<DWORD>(flags) & SKF_HOTKEYACTIVE);
        SystemParametersInfoW(SPI_SETSTICKYKEYS, sizeof sticky, &sticky, 0);
    }
    settings.writeInt(kSavedStickyKeysSetting, kAbsent);
}

void restorePolicies(Settings& settings) {
    for (const PolicyValue& policy : kPolicies) {
        writePolicy(policy, settings.readInt(policy.setting, kAbsent));
        settings.writeInt(policy.setting, kAbsent);
    }
}

}  // namespace

bool available() { return true; }
bool reachable() { return true; }

void save(Settings& settings) {
    for (const PolicyValue& policy : kPolicies) settings.writeInt(policy.setting, readPolicy(policy));
    STICKYKEYS sticky{sizeof(STICKYKEYS), 0};
    const bool haveSticky = SystemParametersInfoW(SPI_GETSTICKYKEYS, sizeof sticky, &sticky, 0) != 0;
    settings.writeInt(kSavedStickyKeysSetting, haveSticky ? static_cast<int>(sticky.dwFlags) : kAbsent);
}

void engage() {
    for (const PolicyValue& policy : kPolicies) writePolicy(policy, 1);
    STICKYKEYS sticky{sizeof(STICKYKEYS), 0};
    if (SystemParametersInfoW(SPI_GETSTICKYKEYS, sizeof sticky, &sticky, 0)) {
        sticky.dwFlags &= ~SKF_HOTKEYACTIVE;
        SystemParametersInfoW(SPI_SETSTICKYKEYS, sizeof sticky, &sticky, 0);
    }
    if (!taskKeyHook)
        taskKeyHook = SetWindowsHookExW(WH_KEYBOARD_LL, swallowTaskKeys, GetModuleHandleW(nullptr), 0);
    enableTaskBar(false);
}

void disengage() {
    if (taskKeyHook) {
        UnhookWindowsHookEx(taskKeyHook);
        taskKeyHook = nullptr;
    }
    enableTaskBar(true);
}

void restore(Settings& settings) {
    restorePolicies(settings);
    restoreStickyKeys(settings);
    enableTaskBar(true);
}

bool grabsWindows() { return false; }
bool grab(unsigned long) { return false; }
void ungrab() {}

}  // namespace torv::ui::lockplatform

#endif
