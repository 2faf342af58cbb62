/*
 * Turns a path's Windows access list into a mode that tests can compare with the Unix one.
 * WindowsMode reads the list, gets the SID of the process's own user from CurrentUser, and looks
 * for an allow entry that names anyone besides that user and the system. Calls that fail are
 * reported as GoogleTest failures, so it belongs inside a running test.
 */
#include "owner_only_access_check.h"

#include <windows.h>

#include <aclapi.h>
#include <gtest/gtest.h>

#include <QFileInfo>
#include <memory>
#include <string>
#include <vector>

namespace quillsum::testing {

namespace {

struct LocalFreer {
    void operator()(void* p) const { LocalFree(p); }
};

std::vector<unsigned char> CurrentUser() {
    HANDLE token = nullptr;
    EXPECT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token));
    DWORD size = 0;
    // With no buffer this call fails and just reports the size needed, so its result is not
    // checked.
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<unsigned char> buffer(size);
    EXPECT_TRUE(GetTokenInformation(token, TokenUser, buffer.data(), size, &size));
    CloseHandle(token);
    // TOKEN_USER holds a pointer to a SID inside this same buffer, so the caller must keep the
    // vector while it uses the SID.
    return buffer;
}

}  // namespace

unsigned WindowsMode(const QString& path) {
    std::wstring native = QString(path).replace(u'/', u'\\').toStdWString();
    PACL acl = nullptr;
    PSECURITY_DESCRIPTOR raw = nullptr;
    const DWORD status =
        GetNamedSecurityInfoW(native.data(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                              nullptr, &acl, nullptr, &raw);
    EXPECT_EQ(status, static_cast<DWORD>(ERROR_SUCCESS))
        << "no access list for " << path.toStdString();
    // acl points into this descriptor, so the descriptor must outlive the loop over the entries.
    const std::unique_ptr<void, LocalFreer> descriptor(raw);
    if (status != ERROR_SUCCESS || acl == nullptr) {
        return 0777;  // no list at all lets everyone in
    }
    std::vector<unsigned char> user = CurrentUser();
    PSID self = reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid;
    bool onlySelf = acl->AceCount > 0;
    for (DWORD i = 0; i < acl->AceCount; ++i) {
        void* entry = nullptr;
        EXPECT_TRUE(GetAce(acl, i, &entry));
        const auto* header = static_cast<const ACE_HEADER*>(entry);
        if (header->AceType == ACCESS_ALLOWED_ACE_TYPE) {
            auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(entry);
            const PSID who = reinterpret_cast<PSID>(&allowed->SidStart);
            // The system itself (as root on Linux) may use every file.
            if (!EqualSid(who, self) && !IsWellKnownSid(who, WinLocalSystemSid)) {
                onlySelf = false;
            }
        }
    }
    if (!onlySelf) {
        return 0777;
    }
    return QFileInfo(path).isDir() ? 0700 : 0600;
}

}  // namespace quillsum::testing
