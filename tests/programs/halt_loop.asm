; A monitor ROM image that halts for good: interrupts off, the processor waits in HALT at 0001h
; and would halt again if anything woke it. The machine's devices keep running.

        org 0000h
        di
stay:   halt                            ; 0001h
        jr stay
