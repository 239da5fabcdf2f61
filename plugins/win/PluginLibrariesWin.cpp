#include "plugins/win/PluginLibrariesWin.h"

#include <windows.h>
#include <malloc.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "base/PathNames.h"

#include "startup/win/OsServicesWin.h"

// The guard: GCC has no __try/__except, so a small assembly routine calls the
// guarded function with a frame-based exception handler of its own. Only an
// exception that the plug-in does not handle itself reaches that handler (a
// vectored handler would also see the ones it handles); the handler unwinds
// the plug-in's frames and resumes the routine at its landing point, which
// returns 1 instead of 0.
extern "C" {
int vshell_guarded_invoke(void (*fn)(void*), void* arg);
void vshell_guard_landing();
}

namespace {

// What the last fault was; guards run on the user-interface thread only.
struct TFaultInfo {
  DWORD Code = 0;
  const void* Address = nullptr;
  DWORD Parameters = 0;
  ULONG_PTR Information[2] = {};
} g_fault;

void RecordFault(const EXCEPTION_RECORD* rec) {
  g_fault.Code = rec->ExceptionCode;
  g_fault.Address = rec->ExceptionAddress;
  g_fault.Parameters = rec->NumberParameters;
  for (DWORD i = 0; i < 2; ++i) g_fault.Information[i] = i < rec->NumberParameters ? rec->ExceptionInformation[i] : 0;
}

void InvokeFunction(void* p) { (*static_cast<const std::function<void()>*>(p))(); }

// The stack kept for handling a plug-in's stack overflow.
constexpr ULONG kOverflowStackGuarantee = 64 * 1024;

} // namespace

#if defined(__x86_64__)

extern "C" EXCEPTION_DISPOSITION vshell_guard_handler(EXCEPTION_RECORD* rec, void* frame, CONTEXT* context,
                                                       DISPATCHER_CONTEXT* dispatch) {
  if (rec->ExceptionFlags & (EXCEPTION_UNWINDING | EXCEPTION_EXIT_UNWIND)) return ExceptionContinueSearch;
  RecordFault(rec);
  // Runs the plug-in frames' own unwind handlers, then continues at the
  // landing point in the guard's frame with 1 in rax.
  RtlUnwindEx(frame, reinterpret_cast<void*>(&vshell_guard_landing), rec, reinterpret_cast<void*>(1), context,
              dispatch->HistoryTable);
  return ExceptionContinueSearch; // not reached
}

asm(R"(
    .text
    .globl vshell_guarded_invoke
    .globl vshell_guard_landing
    .def vshell_guarded_invoke; .scl 2; .type 32; .endef
    .seh_proc vshell_guarded_invoke
vshell_guarded_invoke:
    subq $40, %rsp
    .seh_stackalloc 40
    .seh_endprologue
    movq %rcx, %rax
    movq %rdx, %rcx
    callq *%rax
    nop
    xorl %eax, %eax
    addq $40, %rsp
    ret
vshell_guard_landing:
    addq $40, %rsp
    ret
    .seh_handler vshell_guard_handler, @except
    .seh_endproc
)");

#elif defined(__i386__)

extern "C" EXCEPTION_DISPOSITION __cdecl vshell_guard_handler(EXCEPTION_RECORD* rec, void* frame, CONTEXT* context,
                                                               void*) {
  if (rec->ExceptionFlags & (EXCEPTION_UNWINDING | EXCEPTION_EXIT_UNWIND)) return ExceptionContinueSearch;
  RecordFault(rec);
  // Lets the handlers registered above ours (the plug-in's) unwind and makes
  // ours the head of the chain again, then resumes at the landing point with
  // the guard routine's stack: the registration record sits at frame, the
  // saved ebx, esi, edi above it and then the routine's ebp.
  RtlUnwind(frame, nullptr, rec, nullptr);
  const DWORD base = reinterpret_cast<DWORD>(frame);
  context->Esp = base;
  context->Ebp = base + 20;
  context->Eip = reinterpret_cast<DWORD>(&vshell_guard_landing);
  context->Eax = 1;
  return ExceptionContinueExecution;
}

asm(R"(
    .text
    .globl _vshell_guarded_invoke
    .globl _vshell_guard_landing
    .def _vshell_guarded_invoke; .scl 2; .type 32; .endef
_vshell_guarded_invoke:
    pushl %ebp
    movl %esp, %ebp
    pushl %ebx
    pushl %esi
    pushl %edi
    pushl $_vshell_guard_handler
    pushl %fs:0
    movl %esp, %fs:0
    pushl 12(%ebp)
    call *8(%ebp)
    addl $4, %esp
    xorl %eax, %eax
1:
    movl (%esp), %ecx
    movl %ecx, %fs:0
    addl $8, %esp
    popl %edi
    popl %esi
    popl %ebx
    popl %ebp
    ret
_vshell_guard_landing:
    movl $1, %eax
    jmp 1b
)");

#else
#error "the plug-in guard knows x86_64 and i386 only"
#endif

std::wstring DescribeFault(unsigned long code, const void* address, unsigned long parameters,
                           const unsigned long long* information) {
  wchar_t module[MAX_PATH] = L"?";
  HMODULE owner = nullptr;
  if (GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                         static_cast<const wchar_t*>(address), &owner)) {
    wchar_t path[MAX_PATH];
    DWORD n = GetModuleFileNameW(owner, path, MAX_PATH);
    if (n && n < MAX_PATH) lstrcpynW(module, ExtractFileName(path).c_str(), MAX_PATH);
  }
  const int digits = int(sizeof(void*) * 2);
  wchar_t text[512];
  if (code == EXCEPTION_ACCESS_VIOLATION && parameters >= 2) {
    const wchar_t* kind = information[0] == 1 ? L"Write of" : information[0] == 8 ? L"Execution of" : L"Read of";
    swprintf(text, 512, L"Access violation at address %0*llX in module '%ls'. %ls address %0*llX", digits,
             static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(address)), module, kind, digits,
             information[1]);
  } else {
    const wchar_t* name = L"Exception";
    switch (code) {
    case EXCEPTION_INT_DIVIDE_BY_ZERO: name = L"Division by zero"; break;
    case EXCEPTION_STACK_OVERFLOW: name = L"Stack overflow"; break;
    case EXCEPTION_ILLEGAL_INSTRUCTION: name = L"Illegal instruction"; break;
    case EXCEPTION_PRIV_INSTRUCTION: name = L"Privileged instruction"; break;
    case 0xE06D7363: name = L"C++ exception"; break;
    case 0x20474343: name = L"C++ exception"; break;
    default: break;
    }
    swprintf(text, 512, L"%ls (code %08lX) at address %0*llX in module '%ls'", name, code, digits,
             static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(address)), module);
  }
  return text;
}

bool TWinPluginLibraries::FileExists(const std::wstring& path) {
  DWORD attr = GetFileAttributesW(path.c_str());
  return attr != INVALID_FILE_ATTRIBUTES && !(attr & FILE_ATTRIBUTE_DIRECTORY);
}

void* TWinPluginLibraries::Load(const std::wstring& path, unsigned long& errorCode) {
  // No error boxes for a missing dependency, and dependencies from the
  // plug-in's own folder and the system's, never the current folder.
  UINT oldMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  TModule module(LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS));
  if (!module && GetLastError() == ERROR_INVALID_PARAMETER) // a system without the safe search flags
    module.reset(LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
  errorCode = module ? 0 : GetLastError();
  SetErrorMode(oldMode);
  if (!module) return nullptr;
  void* handle = module.get();
  modules_.push_back(std::move(module));
  return handle;
}

void TWinPluginLibraries::Free(void* module) {
  // One load of it: a library loaded twice returns the same handle twice.
  auto it = std::find_if(modules_.begin(), modules_.end(),
                         [module](const TModule& m) { return m.get() == static_cast<HMODULE>(module); });
  if (it != modules_.end()) modules_.erase(it);
}

void* TWinPluginLibraries::Find(void* module, const char* name) {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(module), name));
}

std::wstring TWinPluginLibraries::ErrorText(unsigned long code) { return SystemErrorMessage(code); }

std::optional<std::wstring> TWinPluginLibraries::Guard(const std::function<void()>& call) {
  // A plug-in's stack overflow is handled on what is left of the stack.
  // Room for that is kept below the guard page once per thread: without it
  // the handling runs off the stack's end, which ends the process. Under
  // Wine the main thread's stack is committed whole with its only guard
  // page at the very bottom, so the guard is put back above the kept room
  // here too.
  static thread_local bool armed = false;
  if (!armed) {
    ULONG size = kOverflowStackGuarantee;
    SetThreadStackGuarantee(&size);
    _resetstkoflw();
    armed = true;
  }
  if (!vshell_guarded_invoke(&InvokeFunction, const_cast<std::function<void()>*>(&call))) return std::nullopt;
  // A stack overflow used up the guard page; put it back for the next one.
  if (g_fault.Code == EXCEPTION_STACK_OVERFLOW) _resetstkoflw();
  unsigned long long info[2] = {g_fault.Information[0], g_fault.Information[1]};
  return DescribeFault(g_fault.Code, g_fault.Address, g_fault.Parameters, info);
}
