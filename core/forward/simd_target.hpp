#pragma once
// Compiles the functions between TELVOR_TARGET_BEGIN(isa) and TELVOR_TARGET_END
// for an instruction set chosen at run time; gcc and clang spell it differently.

#define TELVOR_PRAGMA(x) _Pragma(#x)
#if defined(__clang__)
#define TELVOR_TARGET_BEGIN(isa) \
    TELVOR_PRAGMA(clang attribute push(__attribute__((target(isa))), apply_to = function))
#define TELVOR_TARGET_END TELVOR_PRAGMA(clang attribute pop)
#else
#define TELVOR_TARGET_BEGIN(isa) TELVOR_PRAGMA(GCC push_options) TELVOR_PRAGMA(GCC target(isa))
#define TELVOR_TARGET_END TELVOR_PRAGMA(GCC pop_options)
#endif
