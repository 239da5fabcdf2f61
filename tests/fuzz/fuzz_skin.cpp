#include <cstddef>
#include <cstdint>
#include <string>

#include "ui/Skin.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TSkinData skin;
  try {
    skin.LoadFromText(std::string(reinterpret_cast<const char*>(data), size));
    (void)skin.Look("button");
  } catch (const ESkinError&) {
  }
  return 0;
}
