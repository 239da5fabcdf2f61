// Cost of configuration access against the bare file access under it: one
// ReadString, ReadSection and WriteString on a file of a few hundred lines,
// each as a ratio to a raw read (or read and write) of the same file.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "startup/IniFile.h"

namespace {

// Writes a generated INI text to disk, then times four operations on it, 3000 calls each: a raw
// read, a single key lookup, a section read, and a raw read plus write, followed by an integer
// write through TIniFile. TIniFile reaches the disk through the same store object that the raw
// timings use, so the ratios show what the INI layer adds. The integer write runs last because it
// is the step that changes the file's content.
class TDiskStore : public IFileStore {
public:
  bool Exists(const std::wstring& path) override { return std::ifstream(Narrow(path)).good(); }
  std::optional<std::string> Read(const std::wstring& path) override {
    // Binary mode keeps the \r\n pairs and the byte count as stored. An empty file gives an empty
    // string; nullopt means the file could not be opened.
    std::ifstream in(Narrow(path), std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void Write(const std::wstring& path, const std::string& bytes) override {
    std::ofstream out(Narrow(path), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    if (!out) throw EFileError(L"Cannot write file");
  }
  // As the shell does it: a temporary file beside it, renamed over it.
  void Replace(const std::wstring& path, const std::string& bytes) override {
    // The temporary name stays in the target's folder because rename cannot cross file systems.
    Write(path + L".tmp", bytes);
    if (std::rename(Narrow(path + L".tmp").c_str(), Narrow(path).c_str()) != 0) throw EFileError(L"Cannot replace file");
  }
  // Cuts each wide character to one char, which is right only for ASCII paths such as the one used
  // here.
  static std::string Narrow(const std::wstring& s) { return std::string(s.begin(), s.end()); }
};

class TAsciiCodePage : public ICodePage {
public:
  std::string ToAnsi(const std::wstring& t) override { return std::string(t.begin(), t.end()); }
  std::wstring FromAnsi(const std::string& b) override { return std::wstring(b.begin(), b.end()); }
};

template <typename F>
double Seconds(int n, F&& f) {
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < n; ++i) f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main() {
  const std::wstring path = L"/tmp/vshell_bench_ini_file.ini";
  std::ostringstream text;
  for (int s = 0; s < 20; ++s) {
    text << "[Section" << s << "]\r\n";
    for (int k = 0; k < 15; ++k) text << "Key" << k << "=some value of section " << s << " key " << k << "\r\n";
    text << "\r\n";
  }
  TDiskStore store;
  TAsciiCodePage codePage;
  store.Write(path, text.str());
  TIniFile ini(path, store, codePage);

  const int n = 3000;
  // Summing the sizes and printing them keeps the results in use, so the optimizer cannot drop the
  // reads.
  std::size_t sink = 0;
  double raw = Seconds(n, [&] { sink += store.Read(path)->size(); });
  // The last key of the last section, so a search from the top passes nearly all 340 lines.
  double readString = Seconds(n, [&] { sink += ini.ReadString(L"Section19", L"Key14", L"").size(); });
  double readSection = Seconds(n, [&] { sink += ini.ReadSectionValues(L"section10").size(); });
  double rawWrite = Seconds(n, [&] { store.Write(path, *store.Read(path)); });
  int v = 0;
  // The value grows with each call, so no write repeats the value before it.
  double writeString = Seconds(n, [&] { ini.WriteInteger(L"Section10", L"Key3", ++v); });
  std::remove(TDiskStore::Narrow(path).c_str());

  std::printf("ini_file: %zu bytes, %d calls each (checksum %zu)\n", text.str().size(), n, sink);
  std::printf("  raw read: %.1f us per call\n", raw / n * 1e6);
  std::printf("  ReadString / raw read:           %.2f\n", readString / raw);
  std::printf("  ReadSectionValues / raw read:    %.2f\n", readSection / raw);
  std::printf("  WriteString / raw read+write:    %.2f\n", writeString / rawWrite);
  return 0;
}
