// A shell service object for the tests: an in-process COM server whose one
// class answers IOleCommandTarget. Each command of the shell-service-object
// group it gets is appended as a line "open" (2), "close" (3) or "command N"
// to serviceobject.txt beside the DLL. The test registers the class
// {5C0E1F4A-7B2D-4E61-9A83-2F6D0B1C7E45} with this file as its server.
#include <windows.h>
#include <docobj.h>

#include <atomic>
#include <string>

namespace {

const CLSID kClassId = {0x5c0e1f4a, 0x7b2d, 0x4e61, {0x9a, 0x83, 0x2f, 0x6d, 0x0b, 0x1c, 0x7e, 0x45}};
const GUID kServiceObjectGroup = {0x000214d2, 0x0000, 0x0000, {0xc0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

HMODULE g_module = nullptr;
// DllCanUnloadNow allows unloading only when both are zero. They are atomic because COM may call
// in from several threads.
std::atomic<long> g_objects{0}, g_locks{0};

// Swaps the DLL's extension for .txt, so serviceobject.dll writes to serviceobject.txt in the same
// folder. The file is opened and closed for each line, and shared for reading, so a test can look
// at it between calls. If it cannot be opened, the line is dropped without an error.
void Record(const std::string& text) {
  wchar_t dll[MAX_PATH];
  DWORD n = GetModuleFileNameW(g_module, dll, MAX_PATH);
  std::wstring path(dll, n);
  path = path.substr(0, path.find_last_of(L'.')) + L".txt";
  HANDLE f = CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) return;
  const std::string line = text + "\r\n";
  DWORD put;
  WriteFile(f, line.data(), DWORD(line.size()), &put, nullptr);
  CloseHandle(f);
}

class TServiceObject : public IOleCommandTarget {
public:
  TServiceObject() { ++g_objects; }
  virtual ~TServiceObject() { --g_objects; }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (iid != IID_IUnknown && iid != IID_IOleCommandTarget) return E_NOINTERFACE;
    *out = static_cast<IOleCommandTarget*>(this);
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ULONG(++refs_); }
  ULONG STDMETHODCALLTYPE Release() override {
    // The count is kept in a local because the member is gone after the delete. Only the call that
    // brings it to zero records "released" and destroys the object.
    long left = --refs_;
    if (left == 0) {
      Record("released");
      delete this;
    }
    return ULONG(left);
  }
  HRESULT STDMETHODCALLTYPE QueryStatus(const GUID*, ULONG, OLECMD*, OLECMDTEXT*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Exec(const GUID* group, DWORD id, DWORD, VARIANT*, VARIANT*) override {
    // A null group, which stands for the standard commands, is refused like a foreign one and
    // leaves no line in the file.
    if (!group || *group != kServiceObjectGroup) return OLECMDERR_E_UNKNOWNGROUP;
    Record(id == 2 ? "open" : id == 3 ? "close" : "command " + std::to_string(id));
    return S_OK;
  }

private:
  // Starts at one, the creator's own reference, which CreateInstance gives up again.
  std::atomic<long> refs_{1};
};

class TFactory : public IClassFactory {
public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (iid != IID_IUnknown && iid != IID_IClassFactory) return E_NOINTERFACE;
    *out = static_cast<IClassFactory*>(this);
    // No AddRef is needed: the factory is a static object whose counts are fixed numbers.
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; } // a static object
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    auto* object = new TServiceObject;
    HRESULT hr = object->QueryInterface(iid, out);
    // Drops the creator's reference. After a successful query the count goes from 2 to 1, the
    // caller's; after a failed one it goes from 1 to 0, which deletes the object and records
    // "released".
    object->Release();
    return hr;
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override {
    lock ? ++g_locks : --g_locks;
    return S_OK;
  }
};

TFactory g_factory;

} // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID) {
  // Record needs this handle to find the DLL's own path; a null handle would give the path of the
  // host program.
  if (reason == DLL_PROCESS_ATTACH) g_module = module;
  return TRUE;
}

extern "C" __declspec(dllexport) HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID clsid, REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (clsid != kClassId) return CLASS_E_CLASSNOTAVAILABLE;
  return g_factory.QueryInterface(iid, out);
}

extern "C" __declspec(dllexport) HRESULT STDAPICALLTYPE DllCanUnloadNow() {
  return g_objects == 0 && g_locks == 0 ? S_OK : S_FALSE;
}
