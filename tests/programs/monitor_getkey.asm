; Stores every key that the monitor's GETKY reports, from 2000h on. Started at 1300h.

GETKY   equ 001Bh

        org 1300h
        ld hl,2000h
next:   call GETKY
        or a
        jr z,next
        ld (hl),a
        inc hl
        jr next
