#pragma once

// Expands CASE(n) for every opcode n from 0x00 to 0xFF, written as a literal (so that it can
// also be pasted into a label name), for switches that hand each opcode to a handler template
// decoding its fields at compile time.
// clang-format off
#define TAVELIN_CASES_ROW(CASE, high)                                                              \
    CASE(0x##high##0) CASE(0x##high##1) CASE(0x##high##2) CASE(0x##high##3)                        \
    CASE(0x##high##4) CASE(0x##high##5) CASE(0x##high##6) CASE(0x##high##7)                        \
    CASE(0x##high##8) CASE(0x##high##9) CASE(0x##high##A) CASE(0x##high##B)                        \
    CASE(0x##high##C) CASE(0x##high##D) CASE(0x##high##E) CASE(0x##high##F)
#define TAVELIN_CASES_256(CASE)                                                                    \
    TAVELIN_CASES_ROW(CASE, 0) TAVELIN_CASES_ROW(CASE, 1) TAVELIN_CASES_ROW(CASE, 2)               \
    TAVELIN_CASES_ROW(CASE, 3) TAVELIN_CASES_ROW(CASE, 4) TAVELIN_CASES_ROW(CASE, 5)               \
    TAVELIN_CASES_ROW(CASE, 6) TAVELIN_CASES_ROW(CASE, 7) TAVELIN_CASES_ROW(CASE, 8)               \
    TAVELIN_CASES_ROW(CASE, 9) TAVELIN_CASES_ROW(CASE, A) TAVELIN_CASES_ROW(CASE, B)               \
    TAVELIN_CASES_ROW(CASE, C) TAVELIN_CASES_ROW(CASE, D) TAVELIN_CASES_ROW(CASE, E)               \
    TAVELIN_CASES_ROW(CASE, F)
// clang-format on
