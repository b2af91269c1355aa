// The status calls seen from a caller built with -ffast-math
// (fast_math_caller.c): every refusal comes back as its code.
#include <gtest/gtest.h>

extern "C" int fast_math_failures(void);
extern "C" int fast_math_calls(void);

TEST(StatusCalls, AFastMathCallerSeesEveryRefusal) {
    EXPECT_EQ(fast_math_failures(), 0);
    EXPECT_GT(fast_math_calls(), 60);
}
