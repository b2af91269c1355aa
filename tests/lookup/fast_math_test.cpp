// The status calls seen from a caller built with -ffast-math
// (fast_math_caller.c): every refusal comes back as its code.
#include <gtest/gtest.h>

extern "C" int fast_math_failures(void);
extern "C" int fast_math_calls(void);

// Built twice: against the core as it is, and (FAST_MATH_CORE) against one
// built with -ffast-math itself.
#if defined(FAST_MATH_CORE)
#define FAST_MATH_SUITE FastMathCore
#else
#define FAST_MATH_SUITE StatusCalls
#endif

TEST(FAST_MATH_SUITE, AFastMathCallerSeesEveryRefusal) {
    EXPECT_EQ(fast_math_failures(), 0);
    EXPECT_GT(fast_math_calls(), 60);
}
