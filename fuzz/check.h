// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A check that stays on in every build: a broken property aborts, which
// libFuzzer reports as a crash and keeps the input.
#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(cond)                                                            \
  do {                                                                              \
    if (!(cond)) {                                                                  \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond); \
      std::abort();                                                                 \
    }                                                                               \
  } while (0)
