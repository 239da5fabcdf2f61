/*
 * Checks string-only path splitting and extension changes, then conversion between wide text and
 * UTF-8, including malformed bytes and exception messages.
 */
#include <gtest/gtest.h>

#include "startup/OsServices.h"
#include "base/PathNames.h"

// Only a dot after the last separator starts an extension, so my.folder\v_shell gains .ini. A
// drive root keeps its backslash, and C:v_shell.exe splits after the colon.
TEST(PathNames, ChangeFileExtAndExtractFileDir) {
  struct Case { const wchar_t* path; const wchar_t* ini; const wchar_t* dir; const wchar_t* name; };
  const Case cases[] = {
      {L"C:\\Shell\\v_shell.exe", L"C:\\Shell\\v_shell.ini", L"C:\\Shell", L"v_shell.exe"},
      {L"C:\\v_shell.exe", L"C:\\v_shell.ini", L"C:\\", L"v_shell.exe"},
      {L"C:\\my.folder\\v_shell", L"C:\\my.folder\\v_shell.ini", L"C:\\my.folder", L"v_shell"},
      {L"\\\\server\\share\\a.b.exe", L"\\\\server\\share\\a.b.ini", L"\\\\server\\share", L"a.b.exe"},
      {L"C:v_shell.exe", L"C:v_shell.ini", L"C:", L"v_shell.exe"},
      {L"v_shell", L"v_shell.ini", L"", L"v_shell"},
      {L"", L".ini", L"", L""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ChangeFileExt(c.path, L".ini"), c.ini) << c.path;
    EXPECT_EQ(ExtractFileDir(c.path), c.dir) << c.path;
    EXPECT_EQ(ExtractFileName(c.path), c.name) << c.path;
  }
}

// Each bad byte becomes its own U+FFFD, so the cut-off E4 B8 gives two. The input literal is split
// because b, c and d are hex digits and would extend the preceding \x escape.
TEST(Utf8, RoundTripsAndReplacesBadSequences) {
  const std::wstring text = L"Caf\u00e9 \u4e2d \U0001F600 end";
  EXPECT_EQ(Utf8FromWide(text), "Caf\xC3\xA9 \xE4\xB8\xAD \xF0\x9F\x98\x80 end");
  EXPECT_EQ(WideFromUtf8(Utf8FromWide(text)), text);
  // Stray continuation, overlong form, encoded surrogate, cut-off sequence.
  EXPECT_EQ(WideFromUtf8("a\x80" "b\xC0\xAF" "c\xED\xA0\x80" "d\xE4\xB8"),
            L"a\uFFFDb\uFFFD\uFFFDc\uFFFD\uFFFD\uFFFDd\uFFFD\uFFFD");
  // The accented letter must survive the trip through the exception.
  EXPECT_EQ(ExceptionMessage(EFileError(L"Cannot open file \"C:\\\u00e9.ini\"")), L"Cannot open file \"C:\\\u00e9.ini\"");
}
