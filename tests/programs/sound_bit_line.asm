; The 1-bit sound line, port C bit 0 written through E002 while E008 bit 0 is clear: after 20 ms
; at rest, 316 changes 3371 T-states apart (10.48 samples at 11025 Hz, so 10 samples of each
; level), about 300 ms in all, ending at level 0; then the line rests.

        org 0000h
        di
        ld sp,8000h
        ld bc,2728                      ; 2728 passes of 26 T-states: 70,928, 20 ms
rested: dec bc
        ld a,b
        or c
        jr nz,rested
        ld hl,316                       ; changes to make
        xor a
change: xor 01h                         ;  7
        ld (0E002h),a                   ; 13  the line takes bit 0
        ld b,255                        ;  7
hold:   djnz hold                       ; 254 x 13 + 8
        dec hl                          ;  6
        ld c,a                          ;  4
        ld a,h                          ;  4
        or l                            ;  4
        ld a,c                          ;  4
        jr nz,change                    ; 12  3371 T-states a change
rest:   halt
        jr rest
