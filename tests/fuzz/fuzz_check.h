// What the harnesses share: a check that stops the run at the first broken rule, and the text of
// an input.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

// A broken rule is a finding: say which, and abort so the fuzzer keeps the input.
#define FUZZ_CHECK(condition)                                                            \
  do {                                                                                   \
    if (!(condition)) {                                                                  \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                      \
    }                                                                                    \
  } while (false)

inline std::string InputText(const uint8_t* data, size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}
