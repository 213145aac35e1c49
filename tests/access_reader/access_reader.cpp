// Tells, in the Windows end-to-end tests, who may use a file or folder:
// "access_reader PATH" prints the access list of PATH in the system's string
// form and the SID of the user it runs as, a line each; exit status 1 when
// either cannot be read.
#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

#include <cwchar>

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) return 2;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  PACL access = nullptr;
  if (GetNamedSecurityInfoW(argv[1], SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &access, nullptr,
                            &descriptor) != ERROR_SUCCESS) {
    return 1;
  }
  wchar_t* text = nullptr;
  if (!ConvertSecurityDescriptorToStringSecurityDescriptorW(descriptor, SDDL_REVISION_1, DACL_SECURITY_INFORMATION,
                                                            &text, nullptr)) {
    return 1;
  }
  HANDLE token = nullptr;
  char user[256];
  DWORD size = 0;
  wchar_t* sid = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token) ||
      !GetTokenInformation(token, TokenUser, user, sizeof user, &size) ||
      !ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(user)->User.Sid, &sid)) {
    return 1;
  }
  std::wprintf(L"%ls\n%ls\n", text, sid);
  return 0;
}
