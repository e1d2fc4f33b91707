#pragma once
// Marks the innermost loops of the encoders (mask scores, Reed-Solomon, module
// placement) whose comparisons steer nothing but the loop itself. The fuzzing
// build traces every comparison to guide its search; in these loops, which run
// once per module or check word, the tracing made each input several times
// slower and told the fuzzer nothing. Memory and undefined-behaviour checks
// stay on them.
#if defined(__clang__)
#define GLYPHOR_UNTRACED __attribute__((no_sanitize("coverage")))
#else
#define GLYPHOR_UNTRACED
#endif
