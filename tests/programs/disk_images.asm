; A monitor ROM that writes one byte to the RAM disk, the last of bank 3, and one block of one
; byte to the quick disk, then halts.

        org 0000h
        di
        ld a,3                          ; bank 3
        out (0E9h),a
        ld bc,0FFEBh                    ; address FFFFh
        ld a,0FFh
        out (c),a
        ld a,42h
        out (0EAh),a
        ld a,5                          ; quick disk motor on
        out (0F7h),a
        ld a,80h
        out (0F7h),a
        ld a,55h
        out (0F4h),a
        ld a,5                          ; motor off: the block's trailer
        out (0F7h),a
        xor a
        out (0F7h),a
        halt
