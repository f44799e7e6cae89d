#pragma once

// Expands CASE(n) for every opcode n from 0 to 255, so that a page's switch can hand each
// opcode to a handler template that decodes its fields at compile time.
#define TAVELIN_CASES_4(CASE, n) CASE(n) CASE(n + 1) CASE(n + 2) CASE(n + 3)
#define TAVELIN_CASES_16(CASE, n)                                                                  \
    TAVELIN_CASES_4(CASE, n)                                                                       \
    TAVELIN_CASES_4(CASE, n + 4) TAVELIN_CASES_4(CASE, n + 8) TAVELIN_CASES_4(CASE, n + 12)
#define TAVELIN_CASES_64(CASE, n)                                                                  \
    TAVELIN_CASES_16(CASE, n)                                                                      \
    TAVELIN_CASES_16(CASE, n + 16) TAVELIN_CASES_16(CASE, n + 32) TAVELIN_CASES_16(CASE, n + 48)
#define TAVELIN_CASES_256(CASE)                                                                    \
    TAVELIN_CASES_64(CASE, 0)                                                                      \
    TAVELIN_CASES_64(CASE, 64) TAVELIN_CASES_64(CASE, 128) TAVELIN_CASES_64(CASE, 192)
