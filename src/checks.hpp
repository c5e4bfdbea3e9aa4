// PRIMI_ASSERT: an invariant check that is on in test and debug builds and costs nothing in
// Release.
#pragma once

#if defined(PRIMI_CHECKS)
#include <cstdio>
#include <cstdlib>
#define PRIMI_ASSERT(cond)                                                              \
  do {                                                                                  \
    if (!(cond)) {                                                                      \
      std::fprintf(stderr, "%s:%d: invariant failed: %s\n", __FILE__, __LINE__, #cond); \
      std::abort();                                                                     \
    }                                                                                   \
  } while (0)
#else
#define PRIMI_ASSERT(cond) ((void)0)
#endif
